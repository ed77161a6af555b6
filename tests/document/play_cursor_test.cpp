#include <gtest/gtest.h>

#include <algorithm>

#include "document/play_cursor.h"

namespace {

constexpr int64_t kTenSeconds = 441000; // output frames at 44100 Hz, file and device alike

struct CursorCase {
    uint8_t mode;
    double speed;
    int64_t length;
    int64_t loopStart;
    int64_t loopEnd;
    double position;   // after ten seconds
    int64_t stopFrame; // output frames played when the stop was first requested, -1: never
};

void PrintTo(const CursorCase& c, std::ostream* os) {
    *os << "mode " << int(c.mode) << ", speed " << c.speed << ", length " << c.length << ", loop "
        << c.loopStart << ".." << c.loopEnd;
}

// Plays ten seconds with the step taken anew for every frame, as a render of one-frame blocks.
void PlayTenSeconds(TPlayCursor& cursor, double speed, int64_t& stopFrame) {
    stopFrame = -1;
    for (int64_t frame = 1; frame <= kTenSeconds; ++frame) {
        cursor.Advance(cursor.BlockStep(speed, false, false));
        if (cursor.StopRequested && stopFrame < 0) {
            stopFrame = frame;
        }
    }
}

class PlayCursorModes : public ::testing::TestWithParam<CursorCase> {};

TEST_P(PlayCursorModes, PositionAfterTenSecondsAndStop) {
    const CursorCase c = GetParam();
    TPlayCursor cursor;
    cursor.Start(c.mode, c.length, c.loopStart, c.loopEnd);
    int64_t stopFrame = 0;
    PlayTenSeconds(cursor, c.speed, stopFrame);
    EXPECT_DOUBLE_EQ(cursor.Position, c.position);
    EXPECT_EQ(stopFrame, c.stopFrame);
}

INSTANTIATE_TEST_SUITE_P(
    EveryModeAndSpeed, PlayCursorModes,
    ::testing::Values(
        // Normal plays on (the render keeps producing blocks until the stop request is handled).
        CursorCase{playNormal, 0.5, 300000, 1000, 2000, 220500, -1},
        CursorCase{playNormal, 1, 300000, 1000, 2000, 441000, 300000},
        CursorCase{playNormal, 2, 300000, 1000, 2000, 882000, 150000},
        // Loop Once starts at the loop start and asks to stop at its end.
        CursorCase{playLoopOnce, 0.5, 300000, 1000, 2000, 221500, 2000},
        CursorCase{playLoopOnce, 1, 300000, 1000, 2000, 442000, 1000},
        CursorCase{playLoopOnce, 2, 300000, 1000, 2000, 883000, 500},
        // Looped jumps back to the loop start on reaching its end.
        CursorCase{playLooped, 0.5, 300000, 1000, 2000, 1500, -1},
        CursorCase{playLooped, 1, 300000, 1000, 2000, 1000, -1},
        CursorCase{playLooped, 2, 300000, 1000, 2000, 1000, -1},
        // Ping-pong: from 0 up to the loop end, then between its ends.
        CursorCase{playPingPong, 0.5, 300000, 0, 1000, 500, -1},
        CursorCase{playPingPong, 1, 300000, 0, 1000, 1000, -1},
        CursorCase{playPingPong, 2, 300000, 0, 1000, 0, -1},
        // Loop Reverse: forwards to the loop end once, then backwards, jumping from start to end.
        CursorCase{playLoopReverse, 0.5, 300000, 0, 1000, 500, -1},
        CursorCase{playLoopReverse, 1, 300000, 0, 1000, 1000, -1},
        CursorCase{playLoopReverse, 2, 300000, 0, 1000, 1000, -1},
        // An empty selection loops the whole document.
        CursorCase{playLooped, 0.5, 3000, 500, 500, 1500, -1}, CursorCase{playLooped, 2, 3000, 0, 0, 0, -1},
        CursorCase{playPingPong, 1, 3000, 700, 700, 3000, -1},
        CursorCase{playLoopOnce, 1, 3000, 900, 900, 441000, 3000}));

TEST(PlayCursor, LoopModesStayInTheirRangeWithEngineSizedBlocks) {
    constexpr int64_t kBlock = 441;
    for (const uint8_t mode : {playLooped, playPingPong, playLoopReverse}) {
        for (const double speed : {0.5, 1.0, 2.0}) {
            TPlayCursor cursor;
            cursor.Position = 1500;
            cursor.Start(mode, 300000, 1000, 2000);
            double low = cursor.Position;
            double high = cursor.Position;
            int turns = 0;
            for (int64_t block = 0; block < kTenSeconds / kBlock; ++block) {
                const double step = cursor.BlockStep(speed, false, false);
                const double before = cursor.Direction;
                for (int64_t i = 0; i < kBlock; ++i) {
                    cursor.Advance(step);
                    low = std::min(low, cursor.Position);
                    high = std::max(high, cursor.Position);
                }
                turns += cursor.Direction != before ? 1 : 0;
            }
            SCOPED_TRACE(::testing::Message() << "mode " << int{mode} << " speed " << speed);
            // A turn takes effect with the next block: the position may overshoot by one block.
            EXPECT_GE(low, 1000 - kBlock * speed);
            EXPECT_LE(high, 2000 + kBlock * speed);
            EXPECT_FALSE(cursor.StopRequested);
            if (mode == playPingPong) {
                // Ten seconds of a loop of 1000 frames turn at least every 2 × (1000 + block) frames.
                EXPECT_GE(turns, static_cast<int>(kTenSeconds * speed / (2 * (1000 + kBlock * speed))));
            }
        }
    }
}

TEST(PlayCursor, StartsFromZeroAtTheLastFrameAndFromTheLoopStartInLoopOnce) {
    TPlayCursor cursor;
    cursor.Position = 999;
    cursor.Direction = -1.0;
    cursor.Start(playNormal, 1000, 100, 200);
    EXPECT_EQ(cursor.Position, 0);
    EXPECT_EQ(cursor.Direction, 1.0);
    cursor.Position = 500;
    cursor.Start(playNormal, 1000, 100, 200);
    EXPECT_EQ(cursor.Position, 500);
    cursor.Start(playLoopOnce, 1000, 100, 200);
    EXPECT_EQ(cursor.Position, 100);
}

TEST(PlayCursor, RewindMovesBackEightTimesAsFastAndStopsAtZero) {
    TPlayCursor cursor;
    cursor.Start(playNormal, 100000, 0, 0);
    cursor.Position = 1000;
    const double rate = 44100.0 / 48000.0;
    EXPECT_DOUBLE_EQ(cursor.BlockStep(rate, false, false), rate);
    EXPECT_DOUBLE_EQ(cursor.BlockStep(rate, false, true), 8 * rate);
    const double back = cursor.BlockStep(rate, true, true);
    EXPECT_DOUBLE_EQ(back, -8 * rate);
    for (int i = 0; i < 200; ++i) {
        cursor.Advance(back);
        EXPECT_GE(cursor.Position, 0);
    }
    EXPECT_EQ(cursor.Position, 0);
    EXPECT_FALSE(cursor.StopRequested);
}

} // namespace
