/*
 * Checks that a registered embedded resource can be read as a stream, and that start-up records
 * the floating-point control words.
 */
#include "base/resource_stream.h"
#include "base/xs_system.h"
#include "platform/embedded_resources.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>

TEST(ResourceStream, NamedResourceBecomesAStreamAtItsStart) {
    // Static storage keeps the bytes valid after the test ends, while the registration may still
    // refer to them.
    static const std::array<std::byte, 3> bytes = {std::byte{1}, std::byte{2}, std::byte{3}};
    RegisterEmbeddedResource("TEST_RCDATA", bytes);
    const auto stream = LoadRCDataStream("TEST_RCDATA");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->Position(), 0);
    EXPECT_EQ(stream->Size(), 3);
    EXPECT_EQ(static_cast<const unsigned char*>(stream->Memory())[2], 3);
    EXPECT_EQ(LoadRCDataStream("NO_SUCH_RESOURCE"), nullptr);
    RegisterEmbeddedResource("EMPTY_RCDATA", {});
    // An empty resource gives nullptr just like an unknown name, so callers need a single check.
    EXPECT_EQ(LoadRCDataStream("EMPTY_RCDATA"), nullptr);
}

TEST(XsSystem, StartUpSetsTheSafeControlWord) {
    InitXsSystem();
    EXPECT_EQ(gSafeFPUControlWord, 0x033F);
    // The default word must equal the one in force after the call, so InitXsSystem may not leave
    // the unit in a changed mode.
    EXPECT_EQ(gDefaultFPUControlWord, GetFpuControlWord());
}
