#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "document/document_effect.h"
#include "platform/dsp_lock.h"

// What the scripted loaders of a test did, in order ("load <name>", "rate <rate>", "show",
// "idle", "idle unlocked", "free"), and what the audio thread saw of them.
struct EffectLog {
    void Add(const std::string& event) {
        std::lock_guard guard(lock);
        events.push_back(event);
    }
    std::vector<std::string> Events() {
        std::lock_guard guard(lock);
        return events;
    }
    std::mutex lock;
    std::vector<std::string> events;
    std::atomic<int64_t> processed{0};
    // Blocks rendered through a loader whose effect was not (or not yet) loaded.
    std::atomic<int> unloadedRenders{0};
};

// Which names give an effect, and what loading one does besides.
struct EffectScript {
    std::set<std::string> withEditor;
    std::set<std::string> withoutEditor;
    // Runs inside LoadEffect before the effect is there (a slow plug-in, a message it shows).
    std::function<void()> whileLoading;
};

// A loader as the document sees it, doing what the script says and logging every call.
class ScriptedEffect : public TDocumentEffect {
public:
    ScriptedEffect(const EffectScript& script, EffectLog& log) : script_(script), log_(log) {}
    ~ScriptedEffect() override { log_.Add("free"); }

    void LoadEffect(const std::string& name) override {
        log_.Add("load " + name);
        if (script_.whileLoading) {
            script_.whileLoading();
        }
        editor_ = script_.withEditor.count(name) > 0;
        loaded_ = editor_ || script_.withoutEditor.count(name) > 0;
    }
    bool HasEffect() const override { return loaded_; }
    bool HasEditor() const override { return loaded_ && editor_; }
    bool ShowWindow() override {
        log_.Add("show");
        return HasEditor();
    }
    void SetOnClosed(std::function<void()> onClosed) override { OnClosed = std::move(onClosed); }
    void RestoreProgram() override {}
    void Idle() override { log_.Add(DspLockHeldByThisThread() ? "idle" : "idle unlocked"); }
    int32_t SampleRate() const override { return rate_; }
    bool SetSampleRate(int32_t rate) override {
        rate_ = rate;
        log_.Add("rate " + std::to_string(rate));
        return true;
    }
    int32_t BlockLength() const override { return rate_ / 1000; }
    void RenewSampleRate() override {}
    int32_t Latency() override { return 0; }
    bool ProcessBuffer(float*, int32_t count) override {
        if (!loaded_) {
            ++log_.unloadedRenders;
        }
        log_.processed += count;
        return true;
    }

    // The user closing the effect's window.
    std::function<void()> OnClosed;

private:
    EffectScript script_;
    EffectLog& log_;
    std::atomic<bool> loaded_{false};
    bool editor_ = false;
    int32_t rate_ = 44100;
};

// Installs a factory of scripted loaders while it lives.
class ScriptedEffects {
public:
    ScriptedEffects() {
        previous_ =
            SetDocumentEffectFactory([this] { return std::make_unique<ScriptedEffect>(script, log); });
    }
    ~ScriptedEffects() { SetDocumentEffectFactory(previous_); }
    ScriptedEffects(const ScriptedEffects&) = delete;
    ScriptedEffects& operator=(const ScriptedEffects&) = delete;

    EffectScript script;
    EffectLog log;

private:
    TDocumentEffectFactory previous_;
};
