/*
 * Exercises the TWaveFileObject model: its views, play position, selection, edit requests and file
 * lock. Messages to views are kept by RecordingView, while edit requests are posted and take
 * effect when a test calls ProcessPostedMessages, whose result is the number handled. Tests that
 * count posted messages therefore drain the queue after opening a file. Refusals arrive in the
 * infos and errors lists of the fixture.
 */
#include "support/document_fixture.h"

namespace {

using WaveFileModelTest = DocumentTest;

TEST_F(WaveFileModelTest, ViewsGetDocumentMessagesInOrderOfRegistration) {
    TWaveFileObject document;
    RecordingView a, b;
    document.AddView(&a);
    document.AddView(&b);
    document.AddView(&a);
    // SetLoop sorts its ends, so (500, 100) is stored as 100..500. The call with (100, 500)
    // further down is then the same selection and sends nothing.
    document.SetLoop(500, 100);
    EXPECT_EQ(100, document.LoopStart);
    EXPECT_EQ(500, document.LoopEnd);
    // One change reaches a view once per registration: a was added twice and gets two messages, b
    // gets one.
    ASSERT_EQ(2u, a.messages.size());
    EXPECT_EQ(1u, b.messages.size());
    EXPECT_EQ(WM_WAVEFILE_SELCHANGE, b.messages[0].Msg);
    EXPECT_EQ(11, b.messages[0].WParam);
    EXPECT_EQ(12, b.messages[0].LParam);

    document.SetLoop(100, 500);
    EXPECT_EQ(1u, b.messages.size()) << "an unchanged selection sends nothing";

    document.RemoveView(&a);
    document.Changed();
    EXPECT_EQ(3u, a.messages.size()) << "a view registered twice needs two removals";
    document.RemoveView(&a);
    document.Changed();
    EXPECT_EQ(3u, a.messages.size());
    EXPECT_EQ(3u, b.messages.size());
}

TEST_F(WaveFileModelTest, PlayPositionIsClampedToTheDocument) {
    auto document = Open(WriteWav("a.wav", Format(2, 44100, 16), Pcm16(1000, 2)));
    RecordingView view;
    document->AddView(&view);
    document->SetPlayPosition(-5);
    EXPECT_EQ(0, document->PlayPosition);
    document->SetPlayPosition(5000);
    EXPECT_EQ(1000, document->PlayPosition);
    // Both calls send a change message, also when the position had to be clamped.
    EXPECT_EQ(2u, view.Count(WM_WAVEFILE_CHANGE));
    // The view is declared after the document and so is destroyed before it. It has to leave the
    // list first, or the document would keep a pointer to a dead view.
    document->RemoveView(&view);
}

TEST_F(WaveFileModelTest, PlaybackAndRecordingExcludeEachOther) {
    TWaveFileObject document;
    document.SetRecording(true);
    document.SetPlaying(true);
    EXPECT_FALSE(document.Playing);
    // The two refusals are reported differently: playback during recording gives an info,
    // recording during playback an error.
    ASSERT_EQ(1u, infos.size());
    EXPECT_EQ("Cannot start playback during recording .", infos[0]);
    document.SetRecording(false);
    document.SetPlaying(true);
    document.SetRecording(true);
    EXPECT_FALSE(document.Recording);
    ASSERT_EQ(1u, errors.size());
    EXPECT_EQ("Cannot start recording during playback .", errors[0]);
    EXPECT_FALSE(document.CanEdit());
}

TEST_F(WaveFileModelTest, NestedUpdatesRebuildAndRefreshOnceAtTheEnd) {
    auto document = Open(WriteWav("a.wav", Format(2, 44100, 16), Pcm16(1000, 2)));
    // Opening may leave messages in the queue. They are handled here so that the count of one
    // below belongs to the edits alone.
    ProcessPostedMessages();
    RecordingView view;
    document->AddView(&view);
    document->BeginUpdate();
    document->DeleteRange(0, 10, false);
    document->InsertSpace(0, 10, true);
    document->Silence(0, 5);
    EXPECT_TRUE(document->GraphicInvalid);
    document->EndUpdate(false);
    EXPECT_FALSE(document->GraphicInvalid);
    // Drops what the view received directly during the edits, so that the count below covers the
    // posted refresh only.
    view.messages.clear();
    EXPECT_EQ(1u, ProcessPostedMessages()) << "one refresh request";
    EXPECT_EQ(1u, view.Count(WM_WAVEFILE_CHANGE));
    document->RemoveView(&view);
}

TEST_F(WaveFileModelTest, EditRequestsWaitForTheRunningCommand) {
    auto document = Open(WriteWav("a.wav", Format(2, 44100, 16), Pcm16(1000, 2)));
    ProcessPostedMessages();
    document->SetLoop(100, 200);
    document->BeginUpdate();
    document->DeleteRequest();
    ProcessPostedMessages();
    EXPECT_EQ(1000, document->LengthInFrames()) << "refused while a command runs";
    document->EndUpdate(false);
    // The request has to be made again after the refusal. The selection's end is exclusive, so
    // 1000 - (200 - 100) leaves 900 frames.
    document->DeleteRequest();
    ProcessPostedMessages();
    EXPECT_EQ(900, document->LengthInFrames());
    EXPECT_TRUE(document->UndoManager->CanUndo());
}

TEST_F(WaveFileModelTest, UndoRequestWithNothingToUndoDoesNothing) {
    TWaveFileObject document;
    int states = 0;
    document.OnStateChange = [&](TWaveFileObject&) { ++states; };
    document.UndoRequest();
    document.RedoRequest();
    ProcessPostedMessages();
    EXPECT_EQ(0, states);
}

TEST_F(WaveFileModelTest, EndOfPlayRewindsOnlyAtTheLastFrame) {
    auto document = Open(WriteWav("a.wav", Format(2, 44100, 16), Pcm16(1000, 2)));
    // With 1000 frames the last index is 999: ending there rewinds to 0, while ending at 500
    // leaves the position alone. Playback is started anew in each round because the handled
    // request stops it.
    for (const auto& [position, expected] : {std::pair{999.0, 0.0}, std::pair{500.0, 500.0}}) {
        document->SetPlaying(true);
        document->SetPlayPosition(position);
        document->PostRequest(rqEndOfPlay);
        ProcessPostedMessages();
        EXPECT_FALSE(document->Playing);
        EXPECT_EQ(expected, document->PlayPosition);
    }
}

TEST_F(WaveFileModelTest, CommandsByNameRespectPlayback) {
    auto document = Open(WriteWav("a.wav", Format(2, 44100, 16), Pcm16(1000, 2)));
    ProcessPostedMessages();
    document->SetLoop(0, 100);
    document->SetPlaying(true);
    document->ExecuteCommand("cut");
    // Zero handled messages means that the cut was turned down before anything was posted, not
    // when it was run.
    EXPECT_EQ(0u, ProcessPostedMessages());
    document->SetPlaying(false);
    document->ExecuteCommand("SelectAll");
    EXPECT_EQ(1000, document->LoopEnd);
    // Command names ignore case. SelectAll works at once, while the cut is posted and needs the
    // queue to be processed.
    document->ExecuteCommand("CUT");
    ProcessPostedMessages();
    EXPECT_EQ(0, document->LengthInFrames());
}

TEST_F(WaveFileModelTest, BusyLockMakesReadersBackOffWithSilence) {
    auto document = Open(WriteWav("a.wav", Format(2, 44100, 16), Pcm16(1000, 2)));
    std::vector<float> buffer(200, 1.0f);
    std::vector<uint8_t> raw(400);
    document->LockFile();
    EXPECT_TRUE(document->FileBusy());
    // The arguments are 100 frames starting at frame 10: 200 floats and 400 raw bytes hold 100
    // stereo 16-bit frames. The buffer starts as 1.0, so a zero proves that silence was written.
    document->ReadStereoFrames(buffer.data(), raw.data(), 100, 10);
    EXPECT_EQ(0.0f, buffer[3]);
    EXPECT_EQ(0.0f, document->ReadSample(21));
    document->UnlockFile();
    EXPECT_FALSE(document->FileBusy());
    document->ReadStereoFrames(buffer.data(), raw.data(), 100, 10);
    // Both reads hit the right sample of frame 10, which is value 10 * 2 + 1 = 21 in the
    // interleaved data: 1370 - 30000 = -28630. ReadStereoFrames divides it by 32768 and ReadSample
    // by 32767, a difference that the float comparison notices.
    EXPECT_FLOAT_EQ(((10 * 37 + 1000) % 60000 - 30000) / 32768.0f, buffer[1]);
    EXPECT_FLOAT_EQ(((10 * 37 + 1000) % 60000 - 30000) / 32767.0f, document->ReadSample(21));
}

TEST_F(WaveFileModelTest, RequestClipNeedsASelectionAndASavedFile) {
    TWaveFileObject document;
    int clips = 0;
    document.OnClipRequest = [&](TWaveFileObject&) { ++clips; };
    // The first call fails for want of a selection and the second because the file is new, which
    // gives two infos. Only the third reaches the handler.
    document.RequestClip();
    document.SetLoop(10, 20);
    document.SetIsNewFile(true);
    document.RequestClip();
    document.SetIsNewFile(false);
    document.RequestClip();
    EXPECT_EQ(2u, infos.size());
    EXPECT_EQ(1, clips);
}

} // namespace
