#include "document/wave_files_list.h"

#include <algorithm>

#include "document/wave_file_object.h"
#include "platform/dsp_lock.h"

bool TWaveFilesList::Contains(const TWaveFileObject* document) const {
    return std::find(fItems.begin(), fItems.end(), document) != fItems.end();
}

bool TWaveFilesList::Add(TWaveFileObject* document) {
    if (document == nullptr || Contains(document)) {
        return false;
    }
    // Grown outside the lock, so that the audio thread never waits for an allocation.
    std::vector<TWaveFileObject*> items;
    items.reserve(fItems.size() + 1);
    items = fItems;
    items.push_back(document);
    TDspLockGuard lock;
    fItems.swap(items);
    return true;
}

bool TWaveFilesList::Remove(TWaveFileObject* document) {
    const auto it = std::find(fItems.begin(), fItems.end(), document);
    if (it == fItems.end()) {
        return false;
    }
    TDspLockGuard lock;
    fItems.erase(it);
    return true;
}

// A document leaves the list itself while it is freed; one that did not is taken out here, so
// that the loop always ends.
void TWaveFilesList::Clear() {
    while (!fItems.empty()) {
        TWaveFileObject* document = fItems.front();
        delete document;
        Remove(document);
    }
}

bool TWaveFilesList::AnyPlaying() const {
    return std::any_of(fItems.begin(), fItems.end(), [](const TWaveFileObject* d) { return d->Playing; });
}

bool TWaveFilesList::AnyRecording() const {
    return std::any_of(fItems.begin(), fItems.end(),
                       [](const TWaveFileObject* d) { return d->Recording.load(); });
}

bool TWaveFilesList::AnyModified() const {
    return std::any_of(fItems.begin(), fItems.end(), [](const TWaveFileObject* d) { return d->Modified; });
}

bool TWaveFilesList::SaveModifiedAll() const {
    bool answer = true;
    for (size_t i = 0; i < fItems.size() && answer; ++i) {
        answer = fItems[i]->SaveModified();
    }
    return answer;
}
