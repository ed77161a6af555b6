#include "options/pc_keyboard_channel.h"
#include "plugin/pc_key_map.h"
#include "plugin/pc_keyboard_player.h"
#include "plugin_x_fixture.h"

#include <string>
#include <vector>

namespace {

using Notes = std::vector<std::string>;

constexpr uint16_t kZ = 90, kS = 83, kQ = 81, kI = 73, kLeft = 37, kUp = 38, kRight = 39, kDown = 40;

class PCKeyboardPlayerTest : public PluginXTest {
protected:
    PCKeyboardPlayerTest() { SetDefaultPCKeyMap(gPCKeyMap); }
    ~PCKeyboardPlayerTest() override {
        SetPCKeyboardChannel(0);
        SetDefaultPCKeyMap(gPCKeyMap);
    }

    sw::test::TEditorUnit unit;
    TPCKeyboardPlayer player{unit};
};

TEST_F(PCKeyboardPlayerTest, AKeyPlaysItsNoteUntilReleasedOnTheChannelItStartedOn) {
    EXPECT_TRUE(player.KeyDown(kZ));
    EXPECT_TRUE(player.KeyDown(kS));
    EXPECT_TRUE(player.KeyDown(kZ)); // still held: no second note
    EXPECT_EQ(unit.TakeNotes(), (Notes{"on 60 100 0", "on 61 100 0"}));
    SetPCKeyboardChannel(9);
    EXPECT_TRUE(player.KeyUp(kZ));
    EXPECT_TRUE(player.KeyDown(kI));
    EXPECT_EQ(unit.TakeNotes(), (Notes{"off 60 0", "on 84 100 9"}));
    player.ReleaseAll();
    EXPECT_EQ(unit.TakeNotes(), (Notes{"off 61 0", "off 84 9"}));
    EXPECT_TRUE(player.KeyUp(kS)); // a key of the map, though its note already ended
    EXPECT_EQ(unit.TakeNotes(), Notes{});

    // Keys the map does not hold, and code 0 of its unused entries, play nothing and are not used.
    for (const uint16_t other : {uint16_t{65}, uint16_t{0}, uint16_t{97}}) {
        SCOPED_TRACE(other);
        EXPECT_FALSE(player.KeyDown(other));
        EXPECT_FALSE(player.KeyUp(other));
    }
    EXPECT_EQ(unit.TakeNotes(), Notes{});

    // A lowercase letter typed into the map stores the code of the numeric pad's 1, whose key then
    // plays that entry.
    gPCKeyMap[4] = PCKeyCodeOf(U'a');
    EXPECT_TRUE(player.KeyDown(97));
    EXPECT_FALSE(player.KeyDown(67)); // "C" left entry 4
    EXPECT_EQ(unit.TakeNotes(), (Notes{"on 64 100 9"}));
}

TEST_F(PCKeyboardPlayerTest, TheArrowsTransposeWithinTheMidiRange) {
    struct Case {
        std::vector<uint16_t> Keys;
        uint16_t Played;
        Notes Expected;
    };
    const std::vector<Case> cases = {
        {{kRight}, kZ, {"on 61 100 0"}},
        {{kLeft, kLeft}, kZ, {"on 58 100 0"}},
        {{kUp, kDown, kDown}, kQ, {"on 60 100 0"}},
        {std::vector<uint16_t>(8, kDown), kZ, {"on 0 100 0"}},
        {std::vector<uint16_t>(8, kUp), kZ, {"on 127 100 0"}},
        {std::vector<uint16_t>(8, kUp), kS, {}}, // above note 127: nothing sounds
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Keys));
        TPCKeyboardPlayer fresh(unit);
        for (const uint16_t key : c.Keys) {
            EXPECT_TRUE(fresh.KeyDown(key));
            EXPECT_TRUE(fresh.KeyUp(key));
        }
        EXPECT_TRUE(fresh.KeyDown(c.Played));
        EXPECT_EQ(unit.TakeNotes(), c.Expected);
        fresh.ReleaseAll();
        unit.TakeNotes();
    }
}

} // namespace
