#include "vsthost/vst_limits.h"
#include "vsthost/vst_probe_child.h"

#include <regex>
#include <sstream>
#include <vector>

namespace {

constexpr char kHeader[] = "SONWICK-VSTPROBE 1";
constexpr char kEnd[] = "END";

// A name goes on one line of the report: control characters become blanks.
std::string OneLine(const std::string& text) {
    std::string line = text;
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = ' ';
    return line;
}

bool KnownReason(const std::string& reason) {
    static const std::regex declares("it declares -?[0-9]{1,10} (inputs|outputs|programs)");
    return reason == kReasonCrashed || reason == kReasonNoEntry || reason == kReasonNoEffect ||
           std::regex_match(reason, declares);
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

std::string FormatVstProbeReport(const TVstProbeReport& Report) {
    std::ostringstream out;
    out << kHeader << '\n';
    out << "ISVST " << (Report.IsVST ? 1 : 0) << '\n';
    out << "ISSYNTH " << (Report.IsSynth ? 1 : 0) << '\n';
    out << "ISSYNTHCARD " << (Report.IsSynthCard ? 1 : 0) << '\n';
    if (Report.IsVST)
        out << "NAME " << OneLine(Report.Name) << '\n';
    else
        out << "REASON " << OneLine(Report.Reason) << '\n';
    out << kEnd << '\n';
    return out.str();
}

bool ParseVstProbeReport(const std::string& Text, TVstProbeReport& Report) {
    std::vector<std::string> lines;
    std::istringstream in(Text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    if (lines.size() != 6 || lines[0] != kHeader || lines[5] != kEnd)
        return false;
    TVstProbeReport report;
    if (!ParseFlag(lines[1], "ISVST", report.IsVST) || !ParseFlag(lines[2], "ISSYNTH", report.IsSynth) ||
        !ParseFlag(lines[3], "ISSYNTHCARD", report.IsSynthCard))
        return false;
    const std::string key = report.IsVST ? "NAME " : "REASON ";
    if (lines[4].compare(0, key.size(), key) != 0)
        return false;
    (report.IsVST ? report.Name : report.Reason) = lines[4].substr(key.size());
    if (!report.IsVST && (report.IsSynth || !KnownReason(report.Reason)))
        return false;
    if (report.IsVST && report.Name.empty())
        return false;
    report.Started = true;
    Report = report;
    return true;
}
