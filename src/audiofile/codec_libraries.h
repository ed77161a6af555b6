#pragma once

// Start-up and shut-down of the codec libraries. Each Init step loads its library (by its Linux
// soname) and installs the readers of every library that is loaded; the ACM reader, which needs
// no outside library, is always installed.
bool InitVorbisDll();
bool InitMpgLib();
bool InitLibSndFile();
// Loads both MP3 encoder styles (no reader).
bool InitMp3Encoders();
void InstallCodecReaders();
// Removes the readers and unloads every codec library.
void FreeCodecLibraries();

// Tells the user, in one message, which of the MP3 decoder, Vorbis and LAME libraries are missing.
// Answers bit 0 when the MP3 decoder is loaded, bit 1 for Vorbis, bit 2 for LAME.
int ReportMissingAudioDlls();
