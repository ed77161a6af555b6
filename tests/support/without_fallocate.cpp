// Runs a test program as on a file system that cannot reserve room: the fallocate system call
// answers EOPNOTSUPP for the program and every process it starts. The program (SW_PROGRAM, built
// in) gets this launcher's arguments, so that the launcher stands for it wherever the program is
// run by name: test discovery lists its tests through it, ctest and the shuffled pass run them.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "support/refuse_fallocate.h"

int main(int, char** argv) {
    if (const int error = sw::test::RefuseFallocate()) {
        std::fprintf(stderr, "cannot refuse fallocate to %s: %s\n", SW_PROGRAM, std::strerror(error));
        return 127;
    }
    argv[0] = const_cast<char*>(SW_PROGRAM);
    ::execv(SW_PROGRAM, argv);
    std::fprintf(stderr, "cannot run %s: %s\n", SW_PROGRAM, std::strerror(errno));
    return 127;
}
