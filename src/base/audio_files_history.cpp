/*
 * Keeps a list of recent paths, newest first, and carries it to and from a text file. The two file
 * functions at the end load the list, add one entry and save it again, so they hold no state
 * between calls.
 */
#include "base/audio_files_history.h"

#include "platform/atomic_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

std::unique_ptr<TAudioFilesHistory> gAudioFilesHistory;

void TAudioFilesHistory::Add(const std::string& Entry) {
    Entries.insert(Entries.begin(), Entry);
    // The cut comes before duplicates go: adding a path already in the middle of a full list makes
    // 24 entries, drops the oldest, then removes the duplicate and leaves 22.
    LimitCount();
    RemoveDuplicates();
}

void TAudioFilesHistory::LimitCount() {
    if (Entries.size() > size_t(kMaxCount))
        Entries.resize(size_t(kMaxCount));
}

void TAudioFilesHistory::RemoveDuplicates() {
    std::vector<std::string> unique;
    for (auto& entry : Entries) {
        // Moved strings are compared in unique, never in Entries, where they no longer hold their
        // text.
        if (std::ranges::find(unique, entry) == unique.end())
            unique.push_back(std::move(entry));
    }
    Entries = std::move(unique);
}

void TAudioFilesHistory::LoadFromFile(const std::string& FileName) {
    Entries.clear();
    std::error_code ec;
    if (!std::filesystem::exists(FileName, ec))
        return;
    std::ifstream in(FileName, std::ios::binary);
    if (!in)
        throw std::runtime_error("Cannot open file \"" + FileName + "\".");
    for (std::string line; std::getline(in, line);) {
        // SaveToFile ends lines with "\r\n" and getline removes only the "\n".
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        Entries.push_back(std::move(line));
    }
    if (in.bad())
        throw std::runtime_error("Cannot read file \"" + FileName + "\".");
}

void TAudioFilesHistory::SaveToFile(const std::string& FileName) const {
    std::string text;
    for (const auto& entry : Entries)
        text += entry + "\r\n";
    WriteFileAtomically(FileName, text);
}

namespace {

void AddToList(const std::string& Entry, const std::string& ListFile, bool folders) {
    TAudioFilesHistory list;
    list.Folders = folders;
    // An exception here leaves before the save, so a list that cannot be read is not overwritten.
    list.LoadFromFile(ListFile);
    list.Add(Entry);
    list.SaveToFile(ListFile);
}

} // namespace

void AddToHistoryFile(const std::string& Entry, const std::string& ListFile) {
    AddToList(Entry, ListFile, false);
}

void AddToFolderHistoryFile(const std::string& Folder, const std::string& ListFile) {
    AddToList(Folder, ListFile, true);
}
