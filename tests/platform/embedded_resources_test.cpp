#include "platform/embedded_resources.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(EmbeddedResources, FindsTheBytesByName) {
    const auto bytes = FindEmbeddedResource("TEST_SAMPLE");
    ASSERT_FALSE(bytes.empty());
    const std::string text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    EXPECT_EQ(text, "Embedded resources carry their bytes exactly.\n");
}

TEST(EmbeddedResources, MissingOrDifferentlySpelledNamesFindNothing) {
    EXPECT_TRUE(FindEmbeddedResource("NO_SUCH_RESOURCE").empty());
    EXPECT_TRUE(FindEmbeddedResource("test_sample").empty());
    EXPECT_TRUE(FindEmbeddedResource("").empty());
}

} // namespace
