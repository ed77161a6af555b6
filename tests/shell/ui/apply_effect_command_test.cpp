// Applying the loaded effect to the selection, chosen from the frame's Effects menu and answered
// in the program's own dialogs.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "controls/ui/quick_button_x.h"
#include "document/wave_file_object.h"
#include "program_fixture.h"
#include "shell/ui/audio_file_fx_dialog.h"
#include "shell/ui/main_form.h"
#include "support/modal_dialog.h"

namespace {

// Runs the whole path from menu to rendered samples: load an effect, select a part, apply, then
// compare every sample with a copy taken before.
TEST_F(ProgramTest, ApplyEffectRendersTheSelectionThroughTheLoadedEffectInOneUndoStep) {
    ASSERT_TRUE(StartAsProgram());
    TAAForm_WaveEditorMainForm& frame = Frame();
    frame.show();
    ASSERT_TRUE(frame.OpenFile(Wav("a.wav", 44100)));
    TWaveFileObject* document = frame.ActiveDocument();
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->Info->WorkFormat.wBitsPerSample, 32) << "the work copy holds floats: no question";
    const std::vector<float> original = Samples(*document);
    Choose(*frame.miFX, "ChorusX");
    ASSERT_TRUE(document->EffectLoaded());
    // The end is exclusive: frames 10000 to 29999 are selected, as the comparison below expects.
    document->SetLoop(10000, 30000);

    // The answer is set up before the command, because Choose does not come back until the modal
    // dialog it opens has been closed.
    WhenModalShown<TModalDialog_AudioFileFX>([](TModalDialog_AudioFileFX& dialog) {
        SavePicture(dialog, "apply-effect-dialog");
        dialog.btnOk->Click();
    });
    Choose(*frame.miFX, "Apply Effect...");
    EXPECT_EQ(sw::test::StopPendingModalWatches(), 0) << "a dialog never appeared";

    EXPECT_FALSE(document->EffectLoaded()) << "the applied effect is unloaded";
    EXPECT_EQ(UndoSteps(*document), std::vector<std::string>{"Effects"});
    const std::vector<float> result = Samples(*document);
    ASSERT_EQ(result.size(), original.size());
    bool changed = false;
    for (size_t i = 0; i < result.size(); ++i) {
        // The samples are interleaved stereo, so samples 20000 and 20001 both belong to frame
        // 10000.
        const size_t frameIndex = i / 2;
        if (frameIndex < 10000 || frameIndex >= 30000) {
            // Compared exactly, not within a tolerance: frames outside the selection must keep
            // their very bits of sound.
            ASSERT_EQ(result[i], original[i]) << "frame " << frameIndex << " outside the selection";
        } else {
            // One differing sample is enough, since an effect may leave single samples as they
            // were.
            changed = changed || result[i] != original[i];
        }
    }
    EXPECT_TRUE(changed) << "the chorus was applied";
    EXPECT_TRUE(messages.boxes.empty());
}

} // namespace
