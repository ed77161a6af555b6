#pragma once

// The document module's start-up: from here on, recording is offered the engine's audio inputs as
// record sources. Run once by the program's module start-up table.
void InitWaveFileClass();
// Its shut-down: forgets the record-source handlers. Harmless when run again.
void DoneWaveFileClass();
