/*
 * Drives TellFileErrors and RunCommand with callbacks that throw, and compares the message boxes
 * caught by a MessageRecorder with the expected texts. TellFileErrors turns an error into a false
 * result, while RunCommand returns nothing, so the boxes are its whole outcome here. The recorder
 * has to exist before the call under test, because the boxes are read back from it.
 */
#include "base/file_messages.h"

#include <gtest/gtest.h>

#include "base/stream_errors.h"
#include "support/message_recorder.h"

// Each error goes to the box its kind names, the errors it was raised on top of first.
TEST(FileMessages, EachErrorIsShownInItsBoxCausesFirst) {
    struct Case {
        const char* name;
        std::function<void()> raise;
        std::vector<std::string> boxes;
    };
    const std::vector<Case> cases = {
        {"stream error", [] { throw EReadError("Error reading a.flac"); }, {"error: Error reading a.flac"}},
        {"unreadable file", [] { throw EUnreadableFile("Can't load a.wav"); }, {"info: Can't load a.wav"}},
        {"other error", [] { throw std::runtime_error("rename a.wav"); }, {"error: rename a.wav"}},
        {"refusal on top of a stream error",
         [] {
             try {
                 throw EFOpenError("IOError 13 while loading file a.wav");
             } catch (const EStreamError&) {
                 // This has to run inside the handler: std::throw_with_nested attaches the
                 // exception being handled as the cause. Outside a handler there would be no
                 // EFOpenError to attach, and the first box would be missing.
                 std::throw_with_nested(EUnreadableFile("Can't load a.wav"));
             }
         },
         {"error: IOError 13 while loading file a.wav", "info: Can't load a.wav"}},
    };
    for (const Case& c : cases) {
        MessageRecorder shown;
        EXPECT_FALSE(TellFileErrors([&] {
            c.raise();
            // Not reached, since each case throws; the false result therefore comes from the
            // caught error and not from the callback.
            return true;
        })) << c.name;
        EXPECT_EQ(c.boxes, shown.boxes) << c.name;
        MessageRecorder command;
        RunCommand(c.raise);
        EXPECT_EQ(c.boxes, command.boxes) << "command, " << c.name;
    }
    MessageRecorder none;
    EXPECT_TRUE(TellFileErrors([] { return true; }));
    // A callback that returns false without throwing passes its result on and shows no box.
    EXPECT_FALSE(TellFileErrors([] { return false; }));
    RunCommand([] {});
    EXPECT_TRUE(none.boxes.empty());
}

// A command tells anything it raises, so nothing of it unwinds into the window system.
TEST(FileMessages, ACommandTellsWhatItRaisesThatIsNoError) {
    MessageRecorder shown;
    EXPECT_NO_THROW(RunCommand([] { throw 42; }));
    EXPECT_EQ(shown.boxes, std::vector<std::string>{"error: An unknown error stopped the command."});
}
