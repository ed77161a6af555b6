#pragma once

#include <string>

namespace sw::test {

// Plug-in editors that draw with OpenGL make Mesa load its software driver under Xvfb, and Mesa
// unloads it again when the last context goes, with allocations still held in the driver's own
// globals. Held loaded for the rest of the process, those stay reachable instead of being reported
// as the host's leaks. Empty when it is loaded or the machine has no such driver, else why not.
std::string KeepGlDriverLoaded();

} // namespace sw::test
