#pragma once

#include <cstddef>
#include <string>

// The memory a plug-in writes a text into. Hosts conventionally hand 256 bytes; a plug-in that
// writes more lands in the rest of this thread's room (8 KB, zeroed before every call) rather
// than in anything of the host's, and one that writes past the room meets a page it may not
// touch. The text is read from the conventional 256 bytes with the last one forced to 0.
class TVstTextBuffer {
public:
    TVstTextBuffer();
    TVstTextBuffer(const TVstTextBuffer&) = delete;
    TVstTextBuffer& operator=(const TVstTextBuffer&) = delete;

    char* Data() { return data_; }
    // The bytes the plug-in wrote, up to the last one that is not 0.
    std::size_t Written() const;
    // At most 255 characters: what a 256-byte buffer holds with its terminator.
    std::string Text();

private:
    char* data_;
};

// The room of every thread's text buffer.
inline constexpr std::size_t kVstTextRoom = 8192;
