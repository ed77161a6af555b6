/*
 * Gives a plug-in call zeroed memory that ends at a forbidden page, then measures and reads what
 * was written there. Buffers on one thread share one room, so constructing another wipes the text
 * of the one before.
 */
#include "vsthost/vst_text_buffer.h"

#include "vsthost/vst_limits.h"

#include <cstring>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The room and, right after it, one page that may be neither read nor written.
class TGuardedRoom {
public:
    TGuardedRoom() {
        const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        // Rounded up to whole pages: 8192 bytes take two pages of 4096, but one of 16384, where
        // the room starts 8192 bytes in.
        roomPages_ = (kVstTextRoom + page - 1) / page * page;
        mapped_ = roomPages_ + page;
        void* memory = mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED)
            throw std::bad_alloc();
        base_ = static_cast<char*>(memory);
        mprotect(base_ + roomPages_, page, PROT_NONE);
    }
    ~TGuardedRoom() { munmap(base_, mapped_); }
    TGuardedRoom(const TGuardedRoom&) = delete;
    TGuardedRoom& operator=(const TGuardedRoom&) = delete;

    // The room ends where the guard page begins.
    char* Room() const { return base_ + roomPages_ - kVstTextRoom; }

private:
    char* base_ = nullptr;
    std::size_t roomPages_ = 0;
    std::size_t mapped_ = 0;
};

char* ThisThreadsRoom() {
    thread_local TGuardedRoom room;
    return room.Room();
}

} // namespace

TVstTextBuffer::TVstTextBuffer() : data_(ThisThreadsRoom()) {
    std::memset(data_, 0, kVstTextRoom);
}

// Ask before Text, which zeroes byte 255: 256 bytes written without a zero count as 256 before it
// and 255 after.
std::size_t TVstTextBuffer::Written() const {
    std::size_t end = kVstTextRoom;
    while (end > 0 && data_[end - 1] == 0)
        --end;
    return end;
}

std::string TVstTextBuffer::Text() {
    data_[kVstTextBytes - 1] = 0;
    return std::string(data_, strnlen(data_, kVstTextBytes - 1));
}
