#pragma once

#include <QImage>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "controls/fast_list.h"
#include "themes/theme_canvas.h"
#include "themes/theme_lists.h"

// A theme: one list of entries per kind of themed control. Plug-in panels pick an entry by its
// list and its index, so the order of the entries is part of the theme.
class TSPTheme {
public:
    TSPTheme();
    ~TSPTheme();
    TSPTheme(const TSPTheme&) = delete;
    TSPTheme& operator=(const TSPTheme&) = delete;

    void SetName(const std::string& Value) { Name = Value; }

    std::string Name;
    const std::unique_ptr<TSPThemeSwitches> Switches;
    const std::unique_ptr<TSPThemeFaders> HFaders;
    const std::unique_ptr<TSPThemeFaders> Knobs;
    const std::unique_ptr<TSPThemeFaders> VFaders;
    const std::unique_ptr<TSPThemeLabels> Labels;
    const std::unique_ptr<TSPThemeVUMeters> HVUMeters;
    const std::unique_ptr<TSPThemeVUMeters> LEDs;
    const std::unique_ptr<TSPThemeVUMeters> VVUMeters;
    const std::unique_ptr<TSPThemeSurfaces> Surfaces;
    const std::unique_ptr<TSPThemeButtons> Buttons;
    const std::unique_ptr<TSPThemeEnvelopes> Envelopes;
    const std::unique_ptr<TSPThemeValueEdits> ValueEdits;
    const std::unique_ptr<TSPThemeScopes> Scopes;
};

// The list of all themes, in the order they were built. It owns its themes.
class TSPThemes : public TFastList {
public:
    ~TSPThemes() override;
    // Frees every theme, from the first on, then empties the list.
    void Clear() override;
    // Takes Theme into the list; answers its index.
    std::int32_t AddTheme(std::unique_ptr<TSPTheme> Theme);
    // The theme at Index, or none outside the list (reported by the list).
    TSPTheme* GetAItem(std::int32_t Index) const;
};

// The themes of the program, from InitSPThemes to FreeSPThemes.
extern std::unique_ptr<TSPThemes> gSPThemes;
// Held around every use of the shared canvas and scratch bitmap; recursive.
extern std::unique_ptr<std::recursive_mutex> gSPThemeLock;
extern std::unique_ptr<TSPThemeCanvas> gSPThemeCanvas;
// The scratch bitmap of keyed draws; 100 x 100 white at first, resized as drawing needs.
extern std::unique_ptr<QImage> gSPThemeBitmap;
// The built-in themes have been built: BuildDefaultThemes does nothing while it is set.
extern bool gDefaultThemesBuilt;

// The module's start-up: the lock, the theme list, the canvas and the scratch bitmap, then the
// built-in themes.
void InitSPThemes();
// Frees all of it, themes and entries included; a second call finds nothing to free.
void FreeSPThemes();
void LockSPThemes();
void UnlockSPThemes();
