#include "platform/atomic_file.h"

#include "support/test_env.h"

#include <atomic>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// The umask is one setting of the whole process: a thread that sets it, even for a moment, gives
// the files that other threads create meanwhile the wrong mode. Every call is counted here (and
// passed on) so that a test can see which code sets it.
std::atomic<int> gUmaskCalls{0};

} // namespace

extern "C" mode_t umask(mode_t mask) {
    ++gUmaskCalls;
    static const auto real = reinterpret_cast<mode_t (*)(mode_t)>(dlsym(RTLD_NEXT, "umask"));
    return real(mask);
}

namespace {

TEST(AtomicFile, NewFileTakesTheUmaskWithoutSettingIt) {
    const auto folder = sw::test::ScratchDir();
    for (const mode_t mask : {mode_t(022), mode_t(077), mode_t(002)}) {
        const mode_t before = ::umask(mask);
        const auto file = folder / ("new-" + std::to_string(mask));
        const int callsBefore = gUmaskCalls.load();
        ASSERT_TRUE(WriteFileAtomically(file, "contents"));
        EXPECT_EQ(gUmaskCalls.load(), callsBefore) << "the write set the process's umask";
        ::umask(before);
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask) << "umask " << std::oct << mask;
    }
}

} // namespace
