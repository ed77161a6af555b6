#pragma once

#include "vsthost/vst_interface.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class TVSTPlugin;

// The calls the program makes into a loaded plug-in while it opens it as an effect: the wrapper
// reads every parameter and program, the factory bank takes its programs' data and the window
// opens its editor and asks for its size. The probe helper makes the same calls first, in a
// process of its own, so that a plug-in that crashes, hangs or hands over what the host cannot
// take in any of them is refused before the program opens it.

enum class TVstOpeningStage {
    Loading,
    Parameters,
    Programs,
    Chunk,
    EditorOpen,
    Editor,
    EditorIdle,
    EditorClose,
    Closing
};
// How many stages there are.
inline constexpr int kVstOpeningStages = 9;

// The rate and block length the program opens a plug-in at. The probe opens it at the same, and
// what it finds holds for them alone: a plug-in may fail at one rate and not at another.
struct TVstOpeningFormat {
    std::int32_t SampleRate = 44100;
    std::int32_t BlockLength = 44;
    bool operator==(const TVstOpeningFormat&) const = default;
};

// A window of the caller's own on an X display, for the plug-in's editor, given to effEditOpen
// as the plug-in window gives its own (the display in value, the window in ptr). Without one (no
// display) the editor is not opened.
struct TVstEditorParent {
    VstIntPtr Display = 0;
    VstIntPtr Window = 0;
};

// The stage's word in the probe's report, and back (nothing for a word that is none).
const char* VstOpeningStageName(TVstOpeningStage Stage);
std::optional<TVstOpeningStage> VstOpeningStageFromName(const std::string& Name);
// What the host was doing, for the user: "loading", "the host read its parameters", ...
std::string VstOpeningStagePhrase(TVstOpeningStage Stage);

// "name:label", or the name alone when the label only repeats it.
std::string HostedParamName(TVSTPlugin& Host, int Index);

// Runs the opening after LoadPlugin, telling each stage as it begins; empty when the plug-in
// passed it, else why it is not usable. With a Parent window, the editor is opened in it, asked
// for its size, idled once and closed again.
std::string RunVstOpening(TVSTPlugin& Host, const std::function<void(TVstOpeningStage)>& Entering,
                          const TVstEditorParent& Parent);
