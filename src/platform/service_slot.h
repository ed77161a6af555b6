#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// The slot behind one service seam. Headless code (files, documents, processing) asks for a
// service that only a higher layer can give: message boxes, progress, codec readers, document
// dialogs. That layer (the windows, a codec binding, a test's scripted answers) installs a
// handler: a record of std::function members, where an empty member means the service is not
// there and the caller falls back to a quiet default.
//
// A seam is its handler record, a Set...Handler that returns Install's answer (the handler it
// replaced, so that a test can put it back), and free functions that call Current()'s members.
// There is one slot per handler type in the program (Instance), made on first use, so a seam
// may be called from any static initialiser.
//
// Install and Current hold the slot's mutex, as a handler may be replaced while another thread
// calls through it. A call runs on Current()'s copy, outside the lock, so a handler may itself
// call other seams or install a handler.
//
// A quiet default hides a service the program forgot to install, so every slot registers itself
// before main runs, and ServiceSeams tells which members are filled. The seam's own file says
// what its record holds: a specialisation of DescribeSeam naming every member in the record's
// order, through SeamMember, or OptionalSeamMember with one comment saying why the program may
// leave that member empty. A description that misses a member does not compile.

// One member of a seam's handler record as it stands.
struct TSeamMemberState {
    std::string Name;
    bool Filled = false;
    bool Optional = false;
};

// One seam: its name and the members of its handler record, in the record's order.
struct TSeamState {
    std::string Name;
    std::vector<TSeamMemberState> Members;
};

// Every seam linked into the program, as it stands now.
std::vector<TSeamState> ServiceSeams();

// Notes the handler of every seam and installs each one again when it goes: for tests that
// install the program's own services and must leave the process as they found it.
class TServiceSeamsSnapshot {
public:
    TServiceSeamsSnapshot();
    ~TServiceSeamsSnapshot();
    TServiceSeamsSnapshot(const TServiceSeamsSnapshot&) = delete;
    TServiceSeamsSnapshot& operator=(const TServiceSeamsSnapshot&) = delete;

private:
    std::vector<std::function<void()>> restores_;
};

// One member of a handler record as its seam describes it; made by SeamMember and
// OptionalSeamMember. There is no default, so a description with too few members fails to build.
template <class Handler> class TSeamMember {
public:
    using Probe = bool (*)(const Handler& handler);
    using Locate = const void* (*)(const Handler& handler);
    TSeamMember(const char* name, bool optional, Probe filled, Locate address)
        : Name(name), Optional(optional), Filled(filled), Address(address) {}

    const char* Name;
    bool Optional;
    Probe Filled;
    Locate Address;
};

namespace service_slot_detail {

// Converts to any member type: a record is built from as many of these as it has members.
struct AnyMember {
    template <class T> operator T() const;
};

template <class Handler, class... Members>
concept BuiltFrom = requires {
    Handler{std::declval<Members>()...};
};

template <class Handler, class... Members> constexpr std::size_t CountMembers() {
    if constexpr (BuiltFrom<Handler, Members..., AnyMember>)
        return CountMembers<Handler, Members..., AnyMember>();
    else
        return sizeof...(Members);
}

template <class Handler, class Member> Handler RecordOf(Member Handler::*);

template <auto Member> auto Describe(const char* name, bool optional) {
    using Handler = decltype(RecordOf(Member));
    return TSeamMember<Handler>(
        name, optional, [](const Handler& h) { return static_cast<bool>(h.*Member); },
        [](const Handler& h) -> const void* { return &(h.*Member); });
}

struct TSeamEntry {
    std::function<TSeamState()> State;
    // Answers a call that installs the handler of this moment again.
    std::function<std::function<void()>()> Save;
};
bool RegisterSeam(TSeamEntry entry);

} // namespace service_slot_detail

template <class Handler>
inline constexpr std::size_t kHandlerMembers = service_slot_detail::CountMembers<Handler>();

template <auto Member> auto SeamMember(const char* name) {
    return service_slot_detail::Describe<Member>(name, false);
}

template <auto Member> auto OptionalSeamMember(const char* name) {
    return service_slot_detail::Describe<Member>(name, true);
}

template <class Handler> struct TSeamDescription {
    const char* Name;
    std::array<TSeamMember<Handler>, kHandlerMembers<Handler>> Members;
};

// Specialised by each seam beside its slot.
template <class Handler> TSeamDescription<Handler> DescribeSeam();

template <class Handler> class ServiceSlot {
public:
    static ServiceSlot& Instance() {
        static_cast<void>(registered_);
        static ServiceSlot slot;
        return slot;
    }

    // Replaces the handler; returns the one that was installed before.
    Handler Install(Handler handler) {
        std::lock_guard lock(mutex_);
        return std::exchange(handler_, std::move(handler));
    }

    Handler Current() const {
        std::lock_guard lock(mutex_);
        return handler_;
    }

    // A member listed out of the record's order, or twice, shows as an empty required member:
    // with as many entries as members, entries in strictly rising places are every member once.
    TSeamState State() const {
        const Handler handler = Current();
        const TSeamDescription<Handler> description = DescribeSeam<Handler>();
        TSeamState state{description.Name, {}};
        const void* previous = nullptr;
        for (const TSeamMember<Handler>& member : description.Members) {
            const void* address = member.Address(handler);
            const bool inOrder = previous == nullptr || std::less<const void*>()(previous, address);
            previous = address;
            if (inOrder)
                state.Members.push_back({member.Name, member.Filled(handler), member.Optional});
            else
                state.Members.push_back(
                    {std::string(member.Name) + " (out of the record's order)", false, false});
        }
        return state;
    }

private:
    ServiceSlot() = default;

    static inline const bool registered_ = service_slot_detail::RegisterSeam({
        [] { return Instance().State(); },
        [] {
            return std::function<void()>([handler = Instance().Current()] { Instance().Install(handler); });
        },
    });

    mutable std::mutex mutex_;
    Handler handler_{};
};
