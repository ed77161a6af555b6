#include "platform/service_slot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace {

// A handler type of this test alone, so its slot starts empty in every order of the tests.
struct Greeter {
    std::function<std::string(const std::string&)> greet;
};
using Slot = ServiceSlot<Greeter>;

std::string Greet(const std::string& name) {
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
    EXPECT_EQ(Greet("call"), "first call");
    EXPECT_EQ(Greet("call"), "second call");
    Slot::Instance().Install({});
}

TEST(ServiceSlot, CallsWhileAnotherThreadReplacesTheHandlerSeeOneWholeHandler) {
    std::atomic<bool> done{false};
    std::thread installer([&] {
        for (int i = 0; i < 2000; ++i)
            Slot::Instance().Install({[i](const std::string& n) { return n + std::to_string(i % 2); }});
        done = true;
    });
    int calls = 0;
    while (!done || calls == 0) {
        const std::string answer = Greet("x");
        ASSERT_TRUE(answer.empty() || answer == "x0" || answer == "x1") << answer;
        ++calls;
    }
    installer.join();
    Slot::Instance().Install({});
}

} // namespace
