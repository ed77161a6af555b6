/*
 * Turns the outcome of a plug-in check into lines of text and back: stage lines while the opening
 * goes on, then one report of fixed shape. The formatting functions write what the parsing ones
 * read, so key words, line order and line count must change on both sides together. Parsing does
 * not take the text on faith: a report counts only when its lines fit their places and agree with
 * each other.
 */
#include "vsthost/vst_limits.h"
#include "vsthost/vst_probe_child.h"

#include <algorithm>
#include <optional>
#include <regex>
#include <sstream>
#include <vector>

namespace {

constexpr char kHeader[] = "SONWICK-VSTPROBE 1";
constexpr char kEnd[] = "END";

// A name goes on one line of the report: control characters become blanks.
std::string OneLine(const std::string& text) {
    std::string line = text;
    // The cast keeps bytes from 0x80 up, as in UTF-8 names, out of the control range: where char
    // is signed they would be negative and become blanks.
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = ' ';
    return line;
}

// Only the helper's own reasons are believed: a library that writes a report of its own cannot
// put its words in the program's messages.
bool KnownReason(const std::string& reason) {
    static const std::regex patterns(
        "it declares -?[0-9]{1,10} (inputs|outputs|programs)"
        "|it claims a chunk of -?[0-9]{1,20} bytes(, more than the [0-9]{1,20} the host takes)?"
        "|it hands fewer than the [0-9]{1,20} bytes its chunk claims"
        "|it writes a text of [0-9]{1,10} bytes where hosts give [0-9]{1,10}"
        "|its editor size cannot be read");
    // regex_match holds the pattern against the whole reason, so words added before or after a
    // known one make it unknown.
    return reason == kReasonNoEntry || reason == kReasonNoEffect || std::regex_match(reason, patterns);
}

constexpr char kStagePrefix[] = "STEP ";

// The stage a line tells, when it is a stage line.
std::optional<TVstOpeningStage> StageOf(const std::string& line) {
    if (line.compare(0, sizeof kStagePrefix - 1, kStagePrefix) != 0)
        return std::nullopt;
    return VstOpeningStageFromName(line.substr(sizeof kStagePrefix - 1));
}

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool ParseFlag(const std::string& line, const std::string& key, bool& value) {
    if (line == key + " 1")
        value = true;
    else if (line == key + " 0")
        value = false;
    else
        return false;
    return true;
}

} // namespace

std::string FormatVstProbeStage(TVstOpeningStage Stage) {
    return kStagePrefix + std::string(VstOpeningStageName(Stage)) + '\n';
}

// Stops at the first line that tells no stage, so a stage line after the report's header does not
// count; text that starts with none gives Loading.
TVstOpeningStage LastVstProbeStage(const std::string& Text) {
    TVstOpeningStage last = TVstOpeningStage::Loading;
    for (const std::string& line : LinesOf(Text)) {
        const std::optional<TVstOpeningStage> stage = StageOf(line);
        if (!stage)
            break;
        last = *stage;
    }
    return last;
}

std::string FormatVstProbeReport(const TVstProbeReport& Report) {
    std::ostringstream out;
    out << kHeader << '\n';
    out << "ISVST " << (Report.IsVST ? 1 : 0) << '\n';
    out << "ISSYNTH " << (Report.IsSynth ? 1 : 0) << '\n';
    out << "ISSYNTHCARD " << (Report.IsSynthCard ? 1 : 0) << '\n';
    out << "EDITORCHECKED " << (Report.EditorChecked ? 1 : 0) << '\n';
    if (Report.IsVST)
        out << "NAME " << OneLine(Report.Name) << '\n';
    else
        out << "REASON " << OneLine(Report.Reason) << '\n';
    out << kEnd << '\n';
    return out.str();
}

bool ParseVstProbeReport(const std::string& Text, TVstProbeReport& Report) {
    std::vector<std::string> lines = LinesOf(Text);
    // The number of leading stage lines varies; with them gone the rest sits at fixed places:
    // header at 0, flags at 1 to 4, name or reason at 5, end at 6.
    lines.erase(lines.begin(), std::find_if(lines.begin(), lines.end(),
                                            [](const std::string& line) { return !StageOf(line); }));
    if (lines.size() != 7 || lines[0] != kHeader || lines[6] != kEnd)
        return false;
    // Filled apart from the caller's Report, which a refused text therefore leaves unchanged.
    TVstProbeReport report;
    if (!ParseFlag(lines[1], "ISVST", report.IsVST) || !ParseFlag(lines[2], "ISSYNTH", report.IsSynth) ||
        !ParseFlag(lines[3], "ISSYNTHCARD", report.IsSynthCard) ||
        !ParseFlag(lines[4], "EDITORCHECKED", report.EditorChecked))
        return false;
    const std::string key = report.IsVST ? "NAME " : "REASON ";
    if (lines[5].compare(0, key.size(), key) != 0)
        return false;
    (report.IsVST ? report.Name : report.Reason) = lines[5].substr(key.size());
    if (!report.IsVST && (report.IsSynth || !KnownReason(report.Reason)))
        return false;
    if (report.IsVST && report.Name.empty())
        return false;
    // Started has no line of its own in the text: passing the checks above is what sets it.
    report.Started = true;
    Report = report;
    return true;
}

bool VstProbeReportEnded(const std::string& Text) {
    // The newline before the end mark keeps a line such as "NAME LEGEND" from counting as the end,
    // and the one after it shows that the last line came whole.
    return Text.ends_with(std::string("\n") + kEnd + '\n');
}
