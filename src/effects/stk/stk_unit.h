#pragma once

#include "effects/synthcard_fx.h"

#include <array>
#include <vector>

// The base of the units on the toolkit blocks: one block per channel, both set alike and run in
// step. Parameter 10 is the mix of both; the unit's other parameters only mark a change, which
// the blocks take at the start of the next block.
template <class TBlock, class TBase> class TStkUnit : public TBase {
public:
    static constexpr int32_t kMix = 10;

    void ProcessSamples() override {
        if (Pending) {
            Pending = false;
            for (TBlock& block : Blocks) {
                ApplyChange(block);
            }
        }
        const double* in = this->Inputs[0].Input->SumBuffer.data();
        double* out = this->Outputs[0].Output->OutputBuffer.data();
        const int32_t frames = this->Context->BlockLength;
        // A block that can step its twin with it shares the work both would do alike.
        if constexpr (requires(TBlock & Block, double* X) { Block.ProcessPair(Block, X, X, 0); }) {
            Blocks[0].ProcessPair(Blocks[1], in, out, frames);
        } else {
            for (int32_t i = 0; i < frames; ++i) {
                out[2 * i] = Blocks[0].Tick(in[2 * i]);
                out[2 * i + 1] = Blocks[1].Tick(in[2 * i + 1]);
            }
        }
    }

    std::array<TBlock, 2> Blocks;

protected:
    // The marked change into one block.
    virtual void ApplyChange(TBlock& Block) = 0;
    // One panel under the title panel, captioned with the unit's name.
    std::vector<TUnitPanel> EditorPanels() const override {
        return {this->UnitPanel(this->PluginName.c_str(), 80)};
    }
    void ContextChanged() override {
        TBase::ContextChanged();
        for (TBlock& block : Blocks) {
            block.SetContext(this->Context);
        }
    }
    void ParameterChanged(int32_t Index) override {
        TBase::ParameterChanged(Index);
        if (Index == kMix) {
            for (TBlock& block : Blocks) {
                block.SetEffectMix(this->GetParamFloat(Index) / 127.0);
            }
        } else if (Index > kMix && Index < this->NumParams) {
            Pending = true;
        }
    }

    bool Pending = true;
};

// The base of the two reverberator units: parameter 11 is the reverberation time in
// milliseconds; a new one rebuilds both blocks, which restarts the tail.
template <class TBlock, class TBase> class TStkReverbUnit : public TStkUnit<TBlock, TBase> {
public:
    static constexpr int32_t kRTime = 11;

protected:
    // Takes the unit's identity from its row; the vendor text credits the toolkit.
    void ApplyReverbIdentity(const TEffectUnitInfo& Info) {
        this->ApplyIdentity(Info);
        this->VendorName = "After the Synthesis ToolKit (STK), 1995-2002";
    }
    void ApplyChange(TBlock& Block) override { Block.SetT60(this->GetParamFloat(kRTime) * 0.001); }
};
