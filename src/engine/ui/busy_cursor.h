#pragma once

// Lets the engine show the busy cursor as the application's override cursor while a driver
// changes. Asked for on another thread than the window thread, the cursor stays as it is.
void InstallBusyCursor();
