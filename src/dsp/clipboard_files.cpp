/*
 * Composes the clipboard file paths under the temp folder of gWindowsDir. The start-up steps fill
 * the shared strings separately, and the exit step empties them, the two editor folders included.
 */
#include "dsp/clipboard_files.h"

#include "base/file_helpers.h"
#include "base/folders.h"

std::string EnvelopeClipboardFile;
std::string ValueMapClipboardFile;
std::string EnvelopeFolder;
std::string ValueMapFolder;
std::string MidiTrackClipboardFormat;

namespace {

// The shared folder's "temp" folder, created; whether it exists now.
bool SharedTempFolder(std::string& folder) {
    folder = gWindowsDir;
    // Both "/a" and "/a/" become "/a/temp/"; the empty test comes first because back() needs at
    // least one character.
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    folder += "temp/";
    return ForceDirs(folder);
}

} // namespace

bool InitEnvelopeClipboardFile() {
    if (gWindowsDir.empty())
        return false;
    std::string folder;
    const bool created = SharedTempFolder(folder);
    // The path is set even if the folder could not be created; only the result tells.
    EnvelopeClipboardFile = folder + "MPEnvClipboard.mnv";
    return created;
}

void InitValueMapClipboardFile() {
    std::string folder;
    SharedTempFolder(folder);
    ValueMapClipboardFile = folder + "DSPValueMapClipboard.map";
}

void RegisterMidiTrackClipboardFormat() {
    MidiTrackClipboardFormat = "application/x-TarveskoMidiTrackData";
}

void DoneClipboardFiles() {
    EnvelopeClipboardFile.clear();
    ValueMapClipboardFile.clear();
    EnvelopeFolder.clear();
    ValueMapFolder.clear();
    MidiTrackClipboardFormat.clear();
}
