/*
 * Keeps the module's global state and the list that owns the themes. InitSPThemes makes the
 * globals, then fills the list through BuildDefaultThemes; FreeSPThemes takes them down in reverse
 * order. The list holds bare pointers, so AddTheme and Clear handle ownership by hand.
 */
#include "themes/sp_themes.h"

#include "base/message_boxes.h"
#include "controls/bitmap_helpers.h"
#include "themes/default_themes.h"

std::unique_ptr<TSPThemes> gSPThemes;
std::unique_ptr<std::recursive_mutex> gSPThemeLock;
std::unique_ptr<TSPThemeCanvas> gSPThemeCanvas;
std::unique_ptr<QImage> gSPThemeBitmap;
bool gDefaultThemesBuilt = false;

TSPTheme::TSPTheme()
    : Switches(std::make_unique<TSPThemeSwitches>(this)), HFaders(std::make_unique<TSPThemeFaders>(this)),
      Knobs(std::make_unique<TSPThemeFaders>(this)), VFaders(std::make_unique<TSPThemeFaders>(this)),
      Labels(std::make_unique<TSPThemeLabels>(this)), HVUMeters(std::make_unique<TSPThemeVUMeters>(this)),
      LEDs(std::make_unique<TSPThemeVUMeters>(this)), VVUMeters(std::make_unique<TSPThemeVUMeters>(this)),
      Surfaces(std::make_unique<TSPThemeSurfaces>(this)), Buttons(std::make_unique<TSPThemeButtons>(this)),
      Envelopes(std::make_unique<TSPThemeEnvelopes>(this)),
      ValueEdits(std::make_unique<TSPThemeValueEdits>(this)), Scopes(std::make_unique<TSPThemeScopes>(this)) {
}

TSPTheme::~TSPTheme() = default;

TSPThemes::~TSPThemes() {
    // Has to happen here: once the base destructor runs, a virtual call no longer reaches this
    // class's Clear.
    Clear();
}

void TSPThemes::Clear() {
    for (std::int32_t i = 0; i < Count(); ++i)
        delete static_cast<TSPTheme*>(List()[i]);
    TFastList::Clear();
}

std::int32_t TSPThemes::AddTheme(std::unique_ptr<TSPTheme> Theme) {
    const std::int32_t index = Add(Theme.get());
    // The list owns the theme only once it has taken the pointer. With a negative index Theme
    // still owns it and frees it on return.
    if (index >= 0)
        Theme.release();
    return index;
}

TSPTheme* TSPThemes::GetAItem(std::int32_t Index) const {
    try {
        return static_cast<TSPTheme*>(Get(Index));
    } catch (...) {
        ShowMessage("EXCEPTION in  TSPThemes.GetAItem() - Index = " + std::to_string(Index));
        return nullptr;
    }
}

void InitSPThemes() {
    gDefaultThemesBuilt = false;
    gSPThemeLock = std::make_unique<std::recursive_mutex>();
    gSPThemes = std::make_unique<TSPThemes>();
    gSPThemeCanvas = std::make_unique<TSPThemeCanvas>();
    gSPThemeBitmap = std::make_unique<QImage>(NewBitmap24());
    // Comes last because it adds to gSPThemes.
    BuildDefaultThemes();
}

void FreeSPThemes() {
    gSPThemeBitmap.reset();
    gSPThemeCanvas.reset();
    gSPThemes.reset();
    gSPThemeLock.reset();
}

// Needs the lock to exist, so call it only between InitSPThemes and FreeSPThemes.
void LockSPThemes() {
    gSPThemeLock->lock();
}

void UnlockSPThemes() {
    gSPThemeLock->unlock();
}
