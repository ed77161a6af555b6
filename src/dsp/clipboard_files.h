#pragma once

#include <string>

// Where the envelope and value-map editors keep what they copy, and the clipboard type of MIDI
// tracks. The files live in the "temp" folder of the folder shared with sibling products.
extern std::string EnvelopeClipboardFile;
extern std::string ValueMapClipboardFile;
// Set by the first built-in plug-in to its data folders for envelopes and value maps.
extern std::string EnvelopeFolder;
extern std::string ValueMapFolder;
// The MIME type under which a MIDI track goes to the clipboard; empty until registered.
extern std::string MidiTrackClipboardFormat;

// Start-up step: sets EnvelopeClipboardFile and creates its folder. False, setting nothing,
// while the shared folder is unknown; otherwise whether the folder exists now.
bool InitEnvelopeClipboardFile();
// Start-up step: sets ValueMapClipboardFile and creates its folder.
void InitValueMapClipboardFile();
// Start-up step: names the MIDI track clipboard type "TarveskoMidiTrackData" as a MIME type.
void RegisterMidiTrackClipboardFormat();
// Exit step: forgets the paths and the clipboard type.
void DoneClipboardFiles();
