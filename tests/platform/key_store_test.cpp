/*
 * Stores a string and reads it back, checking that it lands in keys.ini under XDG_CONFIG_HOME,
 * that an absent value gives the default, and that lookup ignores case.
 */
#include "platform/key_store.h"

#include <cstdlib>
#include <gtest/gtest.h>

TEST(KeyStore, ValuesLiveInTheUsersSettingsFolder) {
    const std::filesystem::path config = std::getenv("XDG_CONFIG_HOME");
    EXPECT_EQ(KeyStoreFileName(), config / "sonwick" / "keys.ini");
    EXPECT_EQ(KeyStoreReadString("SOFTWARE/Morvane/1", "AudioPath", "none"), "none");
    ASSERT_TRUE(KeyStoreWriteString("SOFTWARE/Morvane/1", "AudioPath", "/data/audio"));
    EXPECT_TRUE(std::filesystem::exists(KeyStoreFileName()));
    EXPECT_EQ(KeyStoreReadString("software/morvane/1", "audiopath", "none"), "/data/audio");
}
