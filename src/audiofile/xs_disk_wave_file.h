#pragma once

#include "audiofile/xs_wave_file.h"

// The take as a file on disk.
class TXSCustomDiskWaveFile : public TXSWaveFile {
public:
    TXSCustomDiskWaveFile();
    ~TXSCustomDiskWaveFile() override;

    // True when the file exists; then it is opened for reading and writing, unshared.
    bool Open(const std::string& name) override;
    // When the take cannot be renamed to name, it stays under its own name and the answer is
    // false.
    bool Finish(const std::string& name) override;
    bool WriteSamples(TXSWaveBlock& block) override;
    bool ReadBlock(TXSWaveBlock& block) override;
    void Close() override;
    void StartNew() override;
};

// The take the documents record into.
class TXSDiskWaveFile : public TXSCustomDiskWaveFile {};
