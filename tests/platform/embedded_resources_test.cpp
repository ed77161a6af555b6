#include "platform/embedded_resources.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace {

TEST(EmbeddedResources, FindsTheBytesByName) {
    const auto bytes = FindEmbeddedResource("TEST_SAMPLE");
    ASSERT_FALSE(bytes.empty());
    const std::string text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    EXPECT_EQ(text, "Embedded resources carry their bytes exactly.\n");
}

// The resources of one program share a generated source: each name must find its own bytes,
// every byte value carried as it is.
TEST(EmbeddedResources, ResourcesOfOneProgramKeepTheirOwnBytes) {
    const auto bytes = FindEmbeddedResource("TEST_ALL_BYTES");
    ASSERT_EQ(bytes.size(), 256u);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        EXPECT_EQ(std::to_integer<int>(bytes[i]), 255 - static_cast<int>(i)) << "byte " << i;
    }
}

TEST(EmbeddedResources, MissingOrDifferentlySpelledNamesFindNothing) {
    EXPECT_TRUE(FindEmbeddedResource("NO_SUCH_RESOURCE").empty());
    EXPECT_TRUE(FindEmbeddedResource("test_sample").empty());
    EXPECT_TRUE(FindEmbeddedResource("").empty());
}

} // namespace
