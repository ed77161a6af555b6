/*
 * Adds the audio-input record sources at start-up; clears handlers at shut-down.
 */
#include "document/wave_file_class.h"

#include "engine/record_sources.h"

void InitWaveFileClass() {
    AddRecordSourceHandler(&AddAudioInRecordSources, nullptr);
}

void DoneWaveFileClass() {
    ClearRecordSourceHandlers();
}
