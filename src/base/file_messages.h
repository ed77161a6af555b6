#pragma once

#include <exception>
#include <functional>
#include <string>

// The file layer raises its errors; the layer that talks to the user tells them through these.

// Shows error and every error it was raised on top of, the innermost first: an EUnreadableFile in
// an information box, any other in an error box.
void ShowFileError(const std::exception& error);

// Shows only the errors that error was raised on top of, the innermost first: for a caller that
// tells error itself in its own words.
void ShowFileErrorCauses(const std::exception& error);

// Runs work for the user: an error it raises is shown through ShowFileError and answers false.
bool TellFileErrors(const std::function<bool()>& work);

// Tells the exception being handled as the failure of a command: an exception through
// ShowFileError, anything else as an unknown error. Only for use inside a catch block.
void TellCommandFailure();

// Runs a command the window system started (a menu item, a shortcut, a button) and tells what it
// raises here. An error must not unwind into the window system: its frames are built without
// exception support, so their clean-up would be skipped, leaking the event being delivered and
// leaving the menu or button half-way through its click.
void RunCommand(const std::function<void()>& command);

// Why a write of a user's file failed (an errno value; EROFS for a file the user protected against
// writing), in the words the user is told after a colon: a full disk, a read-only file, a folder
// that cannot be written, else the system's own words.
std::string WriteFailureCause(int error);

// The message of a new version of a user's file that stopped part-way while it was written within
// the file (error): the rest is written when the file is next opened.
std::string PartlyWrittenText(const std::string& fileName, int error);
