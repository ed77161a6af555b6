#pragma once

#include "support/effect_render.h"
#include "universalfx/gfx_synth.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

// The engine with its parameter map filled as a unit fills it (engine parameter n at plug-in
// parameter n + 10), its input block fed straight into the engine.
class TTestGfxEngine : public TSynthcardGFXSynth {
public:
    TTestGfxEngine() { SetNumParams(kFrameworkParams + kGfxEngineParams); }

    void CreateSPGUIExtras() override {
        EngineReady = true;
        for (int32_t id = 0; id < kGfxEngineParams; ++id) {
            ParamOfId[static_cast<std::size_t>(id)] = static_cast<int16_t>(id + kFrameworkParams);
        }
        BuildModulationTargets();
    }
    using TSynthcardGFXSynth::ParameterChanged;
};

class GfxParamsTest : public testing::Test {
protected:
    GfxParamsTest() {
        engine = std::make_unique<TTestGfxEngine>();
        engine->SetSampleRate(44100, -1);
        engine->InitPlugin();
        engine->UpdateAllParams();
    }

    int32_t Param(const std::string& Name) const {
        for (int32_t i = 0; i < engine->NumParams; ++i) {
            if (engine->ParamInfo(i).Name == Name) {
                return i;
            }
        }
        throw std::out_of_range("No parameter " + Name);
    }
    void Set(const std::string& Name, float Value) { engine->SetParamValue(Param(Name), Value); }
    float Get(const std::string& Name) { return engine->GetParamFloat(Param(Name)); }
    std::string Text(const std::string& Name, double Value) {
        std::string text;
        engine->GetControllerDisplay(2, Param(Name), text, Value);
        return text;
    }
    // One block of a steady level through the engine as the unit runs it; answers the output.
    const double* Block(double Level = 0.25) {
        const auto frames = static_cast<std::size_t>(engine->Context->MsLength);
        std::fill_n(engine->LeftBlock.begin(), frames, Level);
        std::fill_n(engine->RightBlock.begin(), frames, Level);
        engine->OutputActive = Level != 0.0;
        engine->ProcessBlock();
        engine->ProcessOutput();
        return engine->Outputs[0].Output->OutputBuffer.data();
    }

    sw::test::TEffectEnvironment environment;
    std::unique_ptr<TTestGfxEngine> engine;
};
