#include "support/folder_remover.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

namespace sw::test {

void RemoveWhenThisProcessEnds(const std::filesystem::path& folder) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return;
    const pid_t first = fork();
    if (first == 0) {
        // The remover is this child's child, which init or the nearest subreaper takes over once
        // this child ends at once.
        if (fork() == 0) {
            setsid();
            // It holds nothing of this process's but the read end, as descriptor 3: not the output
            // another program reads until every writer has gone.
            const int reader = fcntl(ends[0], F_DUPFD, 3);
            const int devNull = open("/dev/null", O_RDWR);
            for (const int standard : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
                dup2(devNull, standard);
            dup2(reader, 3);
            syscall(SYS_close_range, 4, ~0U, 0);
            char byte = 0;
            while (read(3, &byte, 1) < 0 && errno == EINTR) {
            }
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
        _exit(0);
    }
    close(ends[0]);
    if (first > 0)
        waitpid(first, nullptr, 0);
    else
        close(ends[1]);
    // The write end stays open until this process ends.
}

} // namespace sw::test
