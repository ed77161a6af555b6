/*
 * Registers two callbacks: one probes a file at the sample rate and block length of the opening
 * context and answers None unless it finds a VST plug-in, the other makes a wrapper.
 */
#include "vsthost/vst_effect_files.h"

#include "plugin/plugin_file_effects.h"
#include "vsthost/plugin_probe.h"
#include "vsthost/vst_plugin_master.h"

void InstallVstEffectFiles() {
    SetPluginFileEffectHandler({
        [](const std::string& FileName, const TDSPContext& Opening) {
            const TPluginFileKind kind =
                ClassifyPluginFile(FileName, {Opening.SampleRate, Opening.BlockLength});
            if (!kind.Found || kind.Kind != kPluginKindVST) {
                return TPluginFileEffectKind::None;
            }
            return kind.IsSynth ? TPluginFileEffectKind::Instrument : TPluginFileEffectKind::Effect;
        },
        [] { return *CreateVSTPluginMaster(); },
    });
}
