/*
 * Leads a loaded plug-in through its parameters, programs, chunk and editor in a fixed order and
 * tells the caller of each stage before its first call, so a call that does not come back belongs
 * to the stage told last. Most of what is read is thrown away, as the calls themselves are the
 * test. A refusal comes back as text: at once for a chunk, after the editor is closed for its
 * size, and at the end for the longest text the host has recorded. One table gives the stages
 * their report words and phrases.
 */
#include "vsthost/vst_opening.h"

#include "base/string_helpers.h"
#include "vsthost/vst_limits.h"
#include "vsthost/vst_plugin.h"
#include "vsthost/vst_plugin_chunk.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace {

struct TStageText {
    TVstOpeningStage stage;
    const char* name;
    const char* phrase;
};

// Loading and Closing have rows although RunVstOpening tells neither, so their names can be looked
// up too. A new stage needs a row here as well as a higher kVstOpeningStages.
constexpr std::array<TStageText, kVstOpeningStages> kStages = {{
    {TVstOpeningStage::Loading, "loading", "loading"},
    {TVstOpeningStage::Parameters, "parameters", "the host read its parameters"},
    {TVstOpeningStage::Programs, "programs", "the host read its programs"},
    {TVstOpeningStage::Chunk, "chunk", "the host read the data of its programs"},
    {TVstOpeningStage::EditorOpen, "editor-open", "the host opened its editor"},
    {TVstOpeningStage::Editor, "editor", "the host asked for its editor's size"},
    {TVstOpeningStage::EditorIdle, "editor-idle", "the host idled its editor"},
    {TVstOpeningStage::EditorClose, "editor-close", "the host closed its editor"},
    {TVstOpeningStage::Closing, "closing", "the host closed the plug-in"},
}};

// The search result is used unchecked, so a stage must have its row in kStages.
const TStageText& TextOf(TVstOpeningStage stage) {
    return *std::find_if(kStages.begin(), kStages.end(),
                         [stage](const TStageText& t) { return t.stage == stage; });
}

std::string Folded(const std::string& text) {
    std::string folded = Trim(text);
    // The character goes in as unsigned char because tolower is undefined for negative values
    // other than EOF.
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return folded;
}

// Every value of every program, as a bank of plain values saves them.
void ReadProgramValues(TVSTPlugin& host) {
    float value = 0;
    for (int k = 0; k < host.ParamCount(); ++k)
        host.GetParameter(k, value);
}

} // namespace

const char* VstOpeningStageName(TVstOpeningStage Stage) {
    return TextOf(Stage).name;
}

std::optional<TVstOpeningStage> VstOpeningStageFromName(const std::string& Name) {
    for (const TStageText& text : kStages)
        if (Name == text.name)
            return text.stage;
    return std::nullopt;
}

std::string VstOpeningStagePhrase(TVstOpeningStage Stage) {
    return TextOf(Stage).phrase;
}

std::string HostedParamName(TVSTPlugin& Host, int Index) {
    const std::string name = Host.GetParamName(Index);
    const std::string label = Host.GetParamLabel(Index);
    // Case and outer blanks do not count: "Gain" with "gain" gives "Gain", "Gain" with "dB" gives
    // "Gain:dB", and an empty label still leaves the colon, "Gain:".
    return Folded(name) == Folded(label) ? name : name + ":" + label;
}

std::string RunVstOpening(TVSTPlugin& Host, const std::function<void(TVstOpeningStage)>& Entering,
                          const TVstEditorParent& Parent) {
    Entering(TVstOpeningStage::Parameters);
    Host.GetVstVersion();
    for (int k = 0; k < Host.ParamCount(); ++k) {
        // The texts are dropped, but the host notes their lengths for the check at the end.
        HostedParamName(Host, k);
        Host.GetParamDisplay(k);
    }
    ReadProgramValues(Host);

    Entering(TVstOpeningStage::Programs);
    const int programs = Host.Effect()->numPrograms;
    for (int i = 0; i < programs; ++i) {
        std::string name;
        Host.TryProgramNameIndexed(i, name);
        // Without chunks a program's values can only be read while it is the current one, so each
        // is selected in turn. The last one stays selected.
        if (!Host.ProgramChunks()) {
            Host.ChangeProgram(i);
            ReadProgramValues(Host);
        }
    }

    if (Host.ProgramChunks()) {
        Entering(TVstOpeningStage::Chunk);
        // The bank is asked for first, then the current program alone.
        for (const bool programOnly : {false, true})
            if (TVstChunk chunk = ReadPluginChunk(Host, programOnly); !chunk.Refusal.empty())
                return std::move(chunk.Refusal);
    }

    if (Host.HasEditor()) {
        // As the plug-in window does: the editor opens, then its size is read; idled while the
        // window is shown and closed with it.
        const bool windowed = Parent.Window != 0;
        if (windowed) {
            Entering(TVstOpeningStage::EditorOpen);
            Host.Dispatch(effEditOpen, 0, Parent.Display, reinterpret_cast<void*>(Parent.Window));
        }
        Entering(TVstOpeningStage::Editor);
        ERect rect{};
        const TVstAnswer size = Host.EditorRect(rect);
        if (windowed) {
            Entering(TVstOpeningStage::EditorIdle);
            Host.Dispatch(effEditIdle);
            Entering(TVstOpeningStage::EditorClose);
            Host.Dispatch(effEditClose);
        }
        // Judged only now, so that a refusal does not leave the editor open.
        if (size == TVstAnswer::Unreadable)
            return "its editor size cannot be read";
    }

    // Comes last so that it covers the texts of all the stages above. A text of exactly
    // kVstTextBytes still passes.
    if (const std::size_t longest = Host.LongestTextWritten(); longest > kVstTextBytes)
        return "it writes a text of " + std::to_string(longest) + " bytes where hosts give " +
               std::to_string(kVstTextBytes);
    return {};
}
