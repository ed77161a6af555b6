/*
 * Starts child programs with fork and exec, waits for them with a deadline and ends them.
 * SpawnChild builds the argument, environment and id map strings before the fork, because the
 * child must not allocate between fork and exec. A child that fails in its own set-up can tell the
 * parent only by its exit code, 126 or 127, which arrives through WaitChild; -1 from SpawnChild
 * means that the fork itself failed.
 */
#include "support/child_process.h"

#include "support/private_namespaces.h"

#include <csignal>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace sw::test {

pid_t SpawnChild(const std::vector<std::string>& args, int output, const ChildSetup& setup) {
    const std::vector<std::string>& environment = setup.Environment;
    std::vector<char*> argv;
    for (const auto& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const auto sameName = [](const std::string& entry, const std::string& added) {
        // The '=' is part of the comparison, so that an added "PATH=x" replaces "PATH=y" but
        // leaves "PATHS=z" alone.
        const size_t name = added.find('=') + 1;
        return entry.compare(0, name, added, 0, name) == 0;
    };
    std::vector<char*> envp;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        bool replaced = false;
        for (const auto& added : environment)
            replaced = replaced || sameName(*variable, added);
        if (!replaced)
            envp.push_back(*variable);
    }
    for (const auto& added : environment)
        envp.push_back(const_cast<char*>(added.c_str()));
    envp.push_back(nullptr);
    // Id inside the namespace, id outside, length of the range: user 1000 in there is this
    // process's user out here.
    const std::string userMap = "1000 " + std::to_string(getuid()) + " 1";
    const std::string groupMap = "1000 " + std::to_string(getgid()) + " 1";
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        if (setup.DeathSignal != 0) {
            prctl(PR_SET_PDEATHSIG, setup.DeathSignal);
            // The parent may have ended before prctl took effect, and then no signal would come; a
            // changed parent id shows it.
            if (getppid() != parent)
                _exit(127);
        }
        if (output >= 0) {
            dup2(output, STDOUT_FILENO);
            dup2(output, STDERR_FILENO);
        }
        // The namespace's creator may set its limits before it runs the program, which, as a user
        // other than root, keeps none of the capabilities that came with the namespace.
        if (setup.WithoutUserNamespaces &&
            (unshare(CLONE_NEWUSER) != 0 || !WriteProcFile("/proc/self/uid_map", userMap) ||
             !WriteProcFile("/proc/self/setgroups", "deny") ||
             !WriteProcFile("/proc/self/gid_map", groupMap) ||
             !WriteProcFile("/proc/sys/user/max_user_namespaces", "0"))) {
            constexpr char kRefused[] = "cannot make the child's user namespace\n";
            (void)!write(STDERR_FILENO, kRefused, sizeof kRefused - 1);
            _exit(126);
        }
        // Clears close-on-exec. Descriptor flags belong to the process, so the parent's copies
        // keep theirs.
        for (const int kept : setup.Kept)
            fcntl(kept, F_SETFD, 0);
        execvpe(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    return pid;
}

pid_t SpawnChild(const std::vector<std::string>& args, int output,
                 const std::vector<std::string>& environment) {
    ChildSetup setup;
    setup.Environment = environment;
    return SpawnChild(args, output, setup);
}

bool WaitChild(pid_t pid, std::chrono::seconds limit, int& status) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // waitpid gives 0 while the child runs. Once it gives pid the child is reaped, so a pid can be
    // waited for successfully only once.
    while (waitpid(pid, &status, WNOHANG) != pid) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

void StopChild(pid_t pid) {
    // kill takes 0 and negative numbers as process groups, and -1 as every process it may signal,
    // so the -1 of a failed SpawnChild must stop here.
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    int status = 0;
    if (!WaitChild(pid, std::chrono::seconds(10), status)) {
        kill(pid, SIGKILL);
        // SIGKILL cannot be caught or ignored, so this wait needs no deadline; it also keeps the
        // child from staying a zombie.
        waitpid(pid, nullptr, 0);
    }
}

} // namespace sw::test
