#pragma once

#include <cstdint>
#include <memory>

#include "controls/fast_list.h"
#include "themes/theme_control.h"

class TSPTheme;

// Makes a new entry of the class a list holds.
using TThemeEntryClass = std::unique_ptr<TSPThemeControl> (*)();

// One of a theme's lists of entries, all of one kind of control. The list owns its entries.
class TSPThemeControlList : public TFastList {
public:
    TSPThemeControlList(TSPTheme* Owner, TThemeEntryClass EntryClass);
    ~TSPThemeControlList() override;

    // Frees every entry, from the first on, then empties the list.
    void Clear() override;
    // The entry at Index, or none (reported by the list) outside the list.
    TSPThemeControl* GetEntry(std::int32_t Index) const;
    // Takes Entry into the list; answers its index, or -1 when the list could not grow (the
    // entry is then freed).
    std::int32_t AddEntry(std::unique_ptr<TSPThemeControl> Entry);

    TSPTheme* const Theme;
    const TThemeEntryClass EntryClass;
};

template <class T> std::unique_ptr<TSPThemeControl> NewThemeEntryOf() {
    return NewThemeEntry<T>();
}

// The typed lists only name the class of their entries.
template <class T> class TSPThemeListOf : public TSPThemeControlList {
public:
    explicit TSPThemeListOf(TSPTheme* Owner) : TSPThemeControlList(Owner, &NewThemeEntryOf<T>) {}
    T* Get(std::int32_t Index) const { return static_cast<T*>(GetEntry(Index)); }
};

using TSPThemeFaders = TSPThemeListOf<TSPThemeFader>;
using TSPThemeSwitches = TSPThemeListOf<TSPThemeSwitch>;
using TSPThemeLabels = TSPThemeListOf<TSPThemeLabel>;
using TSPThemeVUMeters = TSPThemeListOf<TSPThemeVUMeter>;
using TSPThemeSurfaces = TSPThemeListOf<TSPThemeSurface>;
using TSPThemeButtons = TSPThemeListOf<TSPThemeButton>;
using TSPThemeValueEdits = TSPThemeListOf<TSPThemeValueEdit>;
using TSPThemeEnvelopes = TSPThemeListOf<TSPThemeEnvelope>;
using TSPThemeScopes = TSPThemeListOf<TSPThemeScope>;

// The entry of List at Index; an index past the end wraps to the start (modulo the count), a
// negative one gives none, and so does an empty list.
TSPThemeControl* GetThemeStyle(const TSPThemeControlList* List, std::int32_t Index);
