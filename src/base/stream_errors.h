#pragma once

#include <stdexcept>
#include <string>

// Errors of the stream layer and of the file helpers. Callers catch EStreamError for all of them.
class EStreamError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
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
