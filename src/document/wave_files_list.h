#pragma once

#include <cstddef>
#include <vector>

class TWaveFileObject;
class TWaveFilesManager;

// The open documents, in the order they were added. Only the window thread changes the list, and
// only under the DSP lock, so that the audio thread, walking it under the same lock, never meets
// a half-changed list or a document that has gone.
class TWaveFilesList {
public:
    explicit TWaveFilesList(TWaveFilesManager& manager) : Manager(manager) {}
    TWaveFilesList(const TWaveFilesList&) = delete;
    TWaveFilesList& operator=(const TWaveFilesList&) = delete;

    int Count() const { return static_cast<int>(fItems.size()); }
    TWaveFileObject* GetItem(int index) const { return fItems.at(static_cast<size_t>(index)); }
    auto begin() const { return fItems.begin(); }
    auto end() const { return fItems.end(); }
    bool Contains(const TWaveFileObject* document) const;

    // False when the document was listed already.
    bool Add(TWaveFileObject* document);
    // False when the document was not listed.
    bool Remove(TWaveFileObject* document);
    // Frees every listed document, first to last.
    void Clear();

    bool AnyPlaying() const;
    bool AnyRecording() const;
    bool AnyModified() const;
    // Asks every document in order whether to save its changes, stopping at the first Cancel;
    // the answer of the last one asked.
    bool SaveModifiedAll() const;

    TWaveFilesManager& Manager;

private:
    std::vector<TWaveFileObject*> fItems;
};
