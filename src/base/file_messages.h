#pragma once

#include <exception>
#include <functional>

// The file layer raises its errors; the layer that talks to the user tells them through these.

// Shows error and every error it was raised on top of, the innermost first: an EUnreadableFile in
// an information box, any other in an error box.
void ShowFileError(const std::exception& error);

// Shows only the errors that error was raised on top of, the innermost first: for a caller that
// tells error itself in its own words.
void ShowFileErrorCauses(const std::exception& error);

// Runs work for the user: an error it raises is shown through ShowFileError and answers false.
bool TellFileErrors(const std::function<bool()>& work);
