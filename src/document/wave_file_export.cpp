/*
 * Saves or exports the document's audio. A plain save of a PCM wave goes through Save; anything
 * else takes its options from a dialog, gets an encoder for them and runs ExportDocument. Until
 * the audio is written, a refusal, a cancelled dialog or a failure returns false; opening the
 * result afterwards does not change the outcome.
 */
#include <sys/stat.h>

#include "audiofile/export_encoders.h"
#include "audiofile/vorbis_tags.h"
#include "base/audio_files_history.h"
#include "base/message_boxes.h"
#include "document/document_dialogs.h"
#include "document/document_export.h"
#include "document/wave_file_object.h"

namespace {

// Whether both names lead to one file (another spelling, a link), by device and inode.
bool SameFile(const std::string& a, const std::string& b) {
    // A name that cannot be looked up counts as a different file, as with an export to a name that
    // does not exist yet.
    struct stat sa {};
    struct stat sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

bool FileExists(const std::string& name) {
    struct stat s {};
    return ::stat(name.c_str(), &s) == 0;
}

// The tag dialog's texts, with those of an Ogg file the document was read from.
TVorbisComment AskVorbisTags(const TAudioFileInfo& info) {
    TVorbisComment tags = LoadVorbisTags();
    if (info.ReaderKind == TReaderKind::Ogg && info.Reader) {
        // The file's own tags replace the stored texts before the dialog opens; what the dialog
        // leaves is stored in turn.
        tags.Title = info.Reader->Info.Title;
        tags.Artist = info.Reader->Info.Artist;
        tags.Album = info.Reader->Info.Album;
        tags.Genre = info.Reader->Info.Genre;
    }
    ShowVorbisTagsDialog(tags);
    StoreVorbisTags(tags);
    return tags;
}

} // namespace

bool TWaveFileObject::SaveAudio(bool asExport) {
    if (Playing) {
        ShowInfo("Cannot save audio during playback. Stop first.");
        return false;
    }
    if (!asExport && Info->IsPCMWave()) {
        if (!Save()) {
            return false;
        }
        if (OnSaved) {
            OnSaved(*this);
        }
        return true;
    }
    RExportOptions options;
    // A save keeps the preset format only when it matches the file's; an export takes the preset
    // as it is.
    if (!asExport && !options.Format.MatchFileFormat(*Info)) {
        options.Format = TAudioFormat();
    }
    options.FileName = GetDefaultSaveName();
    if (!ShowSaveAudioFileDialog(options, !asExport)) {
        return false;
    }
    if (Info->DirectEdit && SameFile(options.FileName, Filename)) {
        ShowInfo("This file is being edited directly. You cannot export it onto itself. Choose a different "
                 "filename and try again.");
        return false;
    }
    const TVorbisComment tags =
        options.Format.Style == kStyleOggVorbis ? AskVorbisTags(*Info) : TVorbisComment{};
    const auto encoder = MakeExportEncoder(options, int(Info->WorkFormat.nSamplesPerSec), tags);
    if (!encoder || !ExportDocument(*this, *encoder, options.FileName, options.Normalize)) {
        return false;
    }
    if (OnSaved) {
        OnSaved(*this);
    }
    // The question comes last, so it is asked only when the file exists and an editor window is
    // there. Without AskOpenExported an existing file is opened unasked.
    const bool open = AskOpenExported ? FileExists(options.FileName) && ::HasEditorWindow(*this) &&
                                            AskYesNo("Open the saved file in the editor now?")
                                      : FileExists(options.FileName);
    if (open && OpenFile(options.FileName)) {
        InvalidateGraphicData();
        if (gAudioFilesHistory) {
            gAudioFilesHistory->Add(options.FileName);
        }
        Changed();
    }
    return true;
}
