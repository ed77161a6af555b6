/*
 * Owns a theme's entries through raw pointers in the base list and finds them by index, wrapping
 * an index that is too large.
 */
#include "themes/theme_lists.h"

TSPThemeControlList::TSPThemeControlList(TSPTheme* Owner, TThemeEntryClass EntryClass)
    : Theme(Owner), EntryClass(EntryClass) {}

TSPThemeControlList::~TSPThemeControlList() {
    // Called here because the base destructor can no longer reach this override, and the entries
    // would leak.
    Clear();
}

void TSPThemeControlList::Clear() {
    for (std::int32_t i = 0; i < Count(); ++i)
        delete static_cast<TSPThemeControl*>(List()[i]);
    TFastList::Clear();
}

TSPThemeControl* TSPThemeControlList::GetEntry(std::int32_t Index) const {
    return static_cast<TSPThemeControl*>(Get(Index));
}

std::int32_t TSPThemeControlList::AddEntry(std::unique_ptr<TSPThemeControl> Entry) {
    const std::int32_t index = Add(Entry.get());
    // Ownership passes only once the list holds the pointer.
    if (index >= 0)
        Entry.release();
    return index;
}

TSPThemeControl* GetThemeStyle(const TSPThemeControlList* List, std::int32_t Index) {
    if (!List || List->Count() == 0)
        return nullptr;
    if (Index >= 0 && Index < List->Count()) {
        if (TSPThemeControl* entry = List->GetEntry(Index))
            return entry;
    }
    // With 5 entries, index 7 becomes 2.
    Index %= List->Count();
    if (Index >= 0 && Index < List->Count())
        return List->GetEntry(Index);
    return nullptr;
}
