#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "audiofile/export_options.h"
#include "audiofile/vorbis_lib.h"
#include "audiofile/wave_format.h"

class TWaveFileObject;

// What the media save dialog is asked to show.
struct TMediaSaveRequest {
    std::string Title;
    std::string FileName;
    std::string DefaultExt;
    std::string Filter; // "Wave Files(*.wav)|*.wav"
    std::string InitialDir;
    bool OverwritePrompt = true;
    // Why a chosen name does not fit, or empty when it does: the dialog says why and stays open.
    std::function<std::string(const std::string& fileName)> RefuseName;
};

// Choices of the paste options dialog.
struct TPasteOptions {
    int Mode = 0; // 0 insert, 1 replace, 2 mix
    bool Normalize = false;
};

enum class TYesNoCancel { Yes, No, Cancel };

// The four levels of the fade dialog (1.0 unchanged, at most 10.0).
struct TFadeChoice {
    float LeftStart = 1.0f;
    float LeftEnd = 0.0f;
    float RightStart = 1.0f;
    float RightEnd = 0.0f;
};

// What the scale dialog serves: the dialog keeps its values per mode.
enum class TScaleMode : uint8_t { Quantize = 0, Scale = 1, AddNoise = 2 };

// The scale dialog's question (mode, the document's channel count) and answer (the two
// strengths, 1.0 at track bar position 1000, and the channel choice: 0 both, 1 left, 2 right).
struct TScaleChoice {
    TScaleMode Mode = TScaleMode::Scale;
    int DocumentChannels = 2;
    float Left = 1.0f;
    float Right = 1.0f;
    int ChannelChoice = 0;
};

// The effect-apply dialog's answer: fade lengths in per cent of the selection length.
struct TEffectApplyChoice {
    bool MatchAmplitude = false;
    bool Fade = false;
    int FadeIn = 0;
    int FadeOut = 0;
};

// The dialogs a document opens. Documents are headless: the window layer installs the real
// dialogs, tests install scripted answers. Without a handler every dialog is cancelled, a
// Yes/No/Cancel question answers Cancel, and a new document is closed again.
struct DocumentDialogHandler {
    std::function<bool(const TMediaSaveRequest& request, std::string& chosen)> mediaSave;
    std::function<bool(TPasteOptions& options)> pasteOptions;
    std::function<bool(WAVEFORMATEX& format)> convertFormat;
    std::function<bool(TFadeChoice& choice)> fade;
    std::function<bool(TScaleChoice& choice)> scale;
    std::function<bool(TEffectApplyChoice& choice)> effectApply;
    // The format of new files; the help context names the command that asks.
    std::function<bool(WAVEFORMATEX& format, int helpContext)> getFormat;
    // The record dialog: true on "Record...", which stores the source, channel and bit choices.
    std::function<bool()> waveRecording;
    // The recording-complete dialog: true on OK, with its normalize choice; OK also stores the
    // record mode in the options.
    std::function<bool(bool& normalize)> stopRecord;
    // Lets the user pick another audio work folder (the Options menu's "Change Audio Work Folder").
    std::function<void()> chooseAudioWorkFolder;
    std::function<TYesNoCancel(const std::string& text)> askYesNoCancel;
    std::function<void(std::unique_ptr<TWaveFileObject> document)> showNewDocument;
    // The Save Audio File dialog of a save through an encoder (saveMode) or an export.
    std::function<bool(RExportOptions& options, bool saveMode)> saveAudioFile;
    // The Vorbis tag dialog of an Ogg export; its texts count however it is closed.
    std::function<void(TVorbisComment& tags)> vorbisTags;
    // Whether the document is shown in an editor window: only then is the user asked to open an
    // exported file in it. Without an answer here the document's own window decides.
    std::function<bool(const TWaveFileObject& document)> hasEditorWindow;
};

// Replaces the handler; returns the one that was installed before.
DocumentDialogHandler SetDocumentDialogHandler(DocumentDialogHandler handler);

bool ShowMediaSaveDialog(const TMediaSaveRequest& request, std::string& chosen);
bool ShowPasteOptionsDialog(TPasteOptions& options);
bool ShowConvertFormatDialog(WAVEFORMATEX& format);
bool ShowFadeDialog(TFadeChoice& choice);
bool ShowScaleDialog(TScaleChoice& choice);
bool ShowEffectApplyDialog(TEffectApplyChoice& choice);
bool ShowGetFormatDialog(WAVEFORMATEX& format, int helpContext);
bool ShowWaveRecordingDialog();
bool ShowStopRecordDialog(bool& normalize);
void ChooseAudioWorkFolderDialog();
TYesNoCancel AskYesNoCancel(const std::string& text);
bool ShowSaveAudioFileDialog(RExportOptions& options, bool saveMode);
void ShowVorbisTagsDialog(TVorbisComment& tags);
bool HasEditorWindow(const TWaveFileObject& document);
// Hands a document made by a command (Copy To New) to the window layer, which shows it.
void ShowNewDocument(std::unique_ptr<TWaveFileObject> document);
