#pragma once

#include <stdexcept>
#include <string>

// Errors of the stream layer and of the file helpers. Callers catch EStreamError for all of them.
// Code is the system's error number behind it where there was one (ENOSPC for a full disk), so
// that a caller can tell the cause in its own words; 0 otherwise.
class EStreamError : public std::runtime_error {
public:
    explicit EStreamError(const std::string& text, int code = 0) : std::runtime_error(text), Code(code) {}
    int Code;
};

// A file could not be created (also a folder that a new file needed).
class EFCreateError : public EStreamError {
public:
    using EStreamError::EStreamError;
};

// An existing file could not be opened.
class EFOpenError : public EStreamError {
public:
    using EStreamError::EStreamError;
};

// A read ended early, or the bytes read do not form what was expected (a damaged block).
class EReadError : public EStreamError {
public:
    using EStreamError::EStreamError;
};

// A write could not store all of its bytes.
class EWriteError : public EStreamError {
public:
    using EStreamError::EStreamError;
};

// A file that cannot be read as audio, told with the words the user sees in an information box
// (the errors above go to an error box). It may be raised on top of the stream error that caused
// it (std::throw_with_nested); the user is then told the cause first.
class EUnreadableFile : public EStreamError {
public:
    using EStreamError::EStreamError;
};

// A change of a user's file that was refused, the file left as it was: its text is the whole
// message (the file, why, and that it was not changed); Cause the words for why, for a caller that
// tells it in a sentence of its own.
class EFileNotChanged : public EWriteError {
public:
    EFileNotChanged(const std::string& fileName, const std::string& cause, int code)
        : EWriteError("Cannot change \"" + fileName + "\": " + cause + ". The file was not changed.", code),
          Cause(cause) {}
    std::string Cause;
};
