#pragma once

#include "audiofile/wave_format.h"
#include "document/document_effect.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TDSPPLuginX;

// A document's effect loader: makes a built-in effect unit by its module file name, or wraps a
// hosted VST effect named by its file, prepares it for the document (its rate, host flags,
// factory bank, all parameters applied) and brings back the program number and preset the user
// last applied it with. It owns the effect it holds.
class TAudioFilePlugin : public TDocumentEffect {
public:
    TAudioFilePlugin();
    ~TAudioFilePlugin() override;
    TAudioFilePlugin(const TAudioFilePlugin&) = delete;
    TAudioFilePlugin& operator=(const TAudioFilePlugin&) = delete;

    // The new effect is made and prepared completely before it replaces the one held, so an
    // effect that fails on the way leaves the loader as it was and an effect being processed is
    // never half-prepared.
    void LoadEffect(const std::string& moduleFileName) override;
    bool HasEffect() const override;
    bool HasEditor() const override;
    bool ShowWindow() override;
    void SetOnClosed(std::function<void()> onClosed) override;
    // Raises EFCreateError when the folder of the remembered settings cannot be made, and
    // EStreamError when the program number or the preset cannot be written.
    void RestoreProgram() override;
    void Idle() override;
    int32_t SampleRate() const override;
    // A negative rate is refused (std::range_error) before anything changes. A plug-in file is
    // checked at the new rate before it is told it.
    bool SetSampleRate(int32_t rate) override;
    bool ProcessBuffer(float* buffer, int32_t count) override;
    int32_t BlockLength() const override;
    void RenewSampleRate() override;
    int32_t Latency() override;

    void FreeEffect();
    // Tells the document that the user closed the effect's window.
    void DoChange();

    TDSPPLuginX* Effect() const { return fEffect.get(); }
    // "<remembered-effects folder><module title>.fxp"; empty while no effect is held.
    const std::string& PresetFileName() const { return fPresetFileName; }

private:
    void LoadRememberedProgram(TDSPPLuginX& effect, const std::string& title, const std::string& presetFile);

    int32_t fSampleRate = 44100;
    // Stereo 16-bit PCM at fSampleRate once an effect was loaded; the effect refers to it.
    WAVEFORMATEX fWaveFormat{};
    std::unique_ptr<TDSPPLuginX> fEffect;
    std::string fTitle;
    std::string fPresetFileName;
    std::function<void()> fOnClosed;
};

// Lets every new document make its effect loader as a TAudioFilePlugin.
void InstallAudioFilePlugins();
