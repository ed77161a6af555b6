#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// What a document needs of its effect loader: the effect it holds runs on the document's own
// playback block, so that the user hears the effect while adjusting it. The plug-in layer's
// loader implements it.
class TDocumentEffect {
public:
    virtual ~TDocumentEffect() = default;

    // Makes the effect of a built-in module file name ("UNIT02.DLL", without regard to case, a
    // folder in front ignored) or of a plug-in file's full path, and prepares it at the loader's
    // rate with its remembered program and preset. An effect held before is replaced. When
    // nothing could be made (a name the loader does not know, a file that is no effect plug-in)
    // the loader keeps what it held; the loader itself tells the user where that needs telling.
    virtual void LoadEffect(const std::string& moduleFileName) = 0;
    // The loader holds an effect.
    virtual bool HasEffect() const = 0;
    // The held effect has an editor window.
    virtual bool HasEditor() const = 0;
    // Opens the held effect's window (made on first use, at its remembered place); false without
    // an effect, an editor or a window layer. Freeing the loader closes the window.
    virtual bool ShowWindow() = 0;
    // Called on the window thread when the user has closed the effect's window: the user is done
    // with the effect. The call may free the loader.
    virtual void SetOnClosed(std::function<void()> onClosed) = 0;
    // Stores the effect's current program number and preset, as the user's switches say, so that
    // the next load of the same module brings them back; nothing without an effect. Raises
    // EStreamError when they cannot be stored.
    virtual void RestoreProgram() = 0;
    // The effect's periodic work while the document does not drive it by playing; the caller
    // holds the DSP lock.
    virtual void Idle() = 0;

    virtual int32_t SampleRate() const = 0;
    // Gives the effect a new rate; nothing when the rate is the one it has. False, and the rate
    // unchanged, when the held effect cannot be opened at that rate (a plug-in file found to crash
    // there): the loader has told the user why.
    virtual bool SetSampleRate(int32_t rate) = 0;
    // Runs the effect over count values of interleaved stereo floats in place (one block of the
    // engine); false, and the values unchanged, when the effect did not process them: a silent
    // or bypassed block, or a count that is not two values per frame of BlockLength.
    virtual bool ProcessBuffer(float* buffer, int32_t count) = 0;
    // The frames of one block at the rate the effect runs at now (one millisecond of it); 0
    // without an effect.
    virtual int32_t BlockLength() const = 0;
    // Sets the effect to the loader's rate again when it runs at another: the built-in effects
    // share one processing context, which another document's effect may have set to its rate.
    virtual void RenewSampleRate() = 0;
    // The frames by which the effect's output lags its input; 0 without an effect.
    virtual int32_t Latency() = 0;
};

// Makes a new, empty effect loader for a document. The plug-in layer lies above the documents,
// so the program installs its loader's factory at start-up; tests install their own.
using TDocumentEffectFactory = std::function<std::unique_ptr<TDocumentEffect>()>;

// Replaces the factory; returns the one installed before.
TDocumentEffectFactory SetDocumentEffectFactory(TDocumentEffectFactory factory);
// A new loader from the installed factory; null when none is installed.
std::unique_ptr<TDocumentEffect> CreateDocumentEffect();
