#include "support/refuse_fallocate.h"

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <system_error>
#include <thread>

namespace sw::test {

namespace {

#if defined(__x86_64__)
constexpr uint32_t kArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr uint32_t kArchitecture = AUDIT_ARCH_AARCH64;
#else
#error "the audit number of this architecture is not known here"
#endif

} // namespace

int RefuseFallocate() {
    sock_filter rules[] = {
        // A call of another architecture's ABI is let through: its numbers mean other calls.
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArchitecture, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_fallocate, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog filter = {static_cast<unsigned short>(sizeof rules / sizeof rules[0]), rules};
    // Without new privileges a process may install a filter without being root. Both hold for
    // the calling thread alone: the filter is not synchronised to the process's other threads.
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) != 0)
        return errno;
    return 0;
}

void RunWithoutFallocate(const std::function<void()>& work) {
    std::exception_ptr raised;
    std::thread([&] {
        try {
            if (const int error = RefuseFallocate())
                throw std::system_error(error, std::generic_category(), "cannot refuse fallocate");
            work();
        } catch (...) {
            raised = std::current_exception();
        }
    }).join();
    if (raised)
        std::rethrow_exception(raised);
}

} // namespace sw::test
