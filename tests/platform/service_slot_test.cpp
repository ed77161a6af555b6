/*
 * Tests the process-wide slot that holds one handler record per type. Install swaps in a record
 * and returns the previous one, and Current gives the record to call. A DescribeSeam
 * specialisation names a record's members, and ServiceSeams reports whether each is filled; a
 * TServiceSeamsSnapshot restores the slots at the end of its scope. Slots outlive each test, so
 * the tests put them back empty for those that follow.
 */
#include "platform/service_slot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Handler types of this test alone, so their slots start empty in every order of the tests.
struct Greeter {
    std::function<std::string(const std::string&)> greet;
    std::function<void()> wave = {};
};

// A description that names one member twice and so misses the other.
struct Misdescribed {
    std::function<void()> first;
    std::function<void()> second;
};

} // namespace

// The specialisations stand outside the unnamed namespace because they must be declared in the
// scope of the template itself, and before a use that would instantiate it.
template <> TSeamDescription<Greeter> DescribeSeam() {
    return {"greeter",
            {
                SeamMember<&Greeter::greet>("greet"),
                // A greeting goes without a wave.
                OptionalSeamMember<&Greeter::wave>("wave"),
            }};
}

template <> TSeamDescription<Misdescribed> DescribeSeam() {
    return {"misdescribed",
            {
                SeamMember<&Misdescribed::first>("first"),
                SeamMember<&Misdescribed::first>("second"),
            }};
}

namespace {

using Slot = ServiceSlot<Greeter>;

// The seam of that name as it stands; empty when it did not register.
TSeamState SeamNamed(const std::string& name) {
    for (TSeamState& seam : ServiceSeams())
        if (seam.Name == name)
            return seam;
    return {};
}

std::vector<std::string> Describe(const TSeamState& seam) {
    std::vector<std::string> members;
    for (const TSeamMemberState& member : seam.Members)
        members.push_back(member.Name + (member.Filled ? " filled" : " empty") +
                          (member.Optional ? " optional" : ""));
    return members;
}

std::string Greet(const std::string& name) {
    // Works on its own copy of the record, so the call runs outside the slot's lock and a
    // replacement meanwhile cannot destroy the function being called.
    auto h = Slot::Instance().Current();
    return h.greet ? h.greet(name) : "";
}

TEST(ServiceSlot, InstallAnswersTheHandlerItReplacesSoThatItCanBePutBack) {
    ASSERT_EQ(Greet("Ann"), "");
    const Greeter before = Slot::Instance().Install({[](const std::string& n) { return "Hello " + n; }});
    EXPECT_FALSE(before.greet);
    EXPECT_EQ(Greet("Ann"), "Hello Ann");

    const Greeter replaced = Slot::Instance().Install(before);
    ASSERT_TRUE(replaced.greet);
    EXPECT_EQ(replaced.greet("Bo"), "Hello Bo");
    EXPECT_EQ(Greet("Ann"), "");
}

TEST(ServiceSlot, AHandlerMayInstallAnotherWhileItRuns) {
    // A handler that replaces itself would deadlock if the call ran under the slot's lock.
    Slot::Instance().Install({[](const std::string& n) {
        Slot::Instance().Install({[](const std::string& m) { return "second " + m; }});
        return "first " + n;
    }});
    // The running function has already replaced itself, yet finishes its answer from the copy
    // Greet holds; the next call finds the new one.
    EXPECT_EQ(Greet("call"), "first call");
    EXPECT_EQ(Greet("call"), "second call");
    Slot::Instance().Install({});
}

TEST(ServiceSlot, CallsWhileAnotherThreadReplacesTheHandlerSeeOneWholeHandler) {
    std::atomic<bool> done{false};
    std::thread installer([&] {
        // Installs alternate between the answers x0 and x1; an empty answer can come only before
        // the first install.
        for (int i = 0; i < 2000; ++i)
            Slot::Instance().Install({[i](const std::string& n) { return n + std::to_string(i % 2); }});
        done = true;
    });
    int calls = 0;
    // The second condition makes at least one call even when the installer ends first.
    while (!done || calls == 0) {
        const std::string answer = Greet("x");
        ASSERT_TRUE(answer.empty() || answer == "x0" || answer == "x1") << answer;
        ++calls;
    }
    installer.join();
    Slot::Instance().Install({});
}

TEST(ServiceSlot, EverySlotRegistersItsSeamWithTheStateOfEachMember) {
    // Registered before any call made the slot.
    EXPECT_EQ(Describe(SeamNamed("greeter")),
              (std::vector<std::string>{"greet empty", "wave empty optional"}));
    Slot::Instance().Install({[](const std::string& n) { return n; }, {}});
    EXPECT_EQ(Describe(SeamNamed("greeter")),
              (std::vector<std::string>{"greet filled", "wave empty optional"}));
    Slot::Instance().Install({});
}

TEST(ServiceSlot, AMemberDescribedTwiceShowsAsEmptyAndRequired) {
    ServiceSlot<Misdescribed>::Instance().Install({[] {}, [] {}});
    // Both functions were installed, but the second entry points at the first member again, so it
    // is reported as out of order, empty and required.
    EXPECT_EQ(Describe(SeamNamed("misdescribed")),
              (std::vector<std::string>{"first filled", "second (out of the record's order) empty"}));
    ServiceSlot<Misdescribed>::Instance().Install({});
}

TEST(ServiceSlot, ASnapshotPutsBackEveryHandler) {
    Slot::Instance().Install({[](const std::string& n) { return "before " + n; }, {}});
    {
        const TServiceSeamsSnapshot snapshot;
        Slot::Instance().Install({[](const std::string& n) { return "during " + n; }, [] {}});
        // A second slot is changed too, to show that the snapshot covers more than one type.
        ServiceSlot<Misdescribed>::Instance().Install({[] {}, {}});
    }
    EXPECT_EQ(Greet("x"), "before x");
    EXPECT_FALSE(Slot::Instance().Current().wave);
    EXPECT_FALSE(ServiceSlot<Misdescribed>::Instance().Current().first);
    Slot::Instance().Install({});
}

} // namespace
