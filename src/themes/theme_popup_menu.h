#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A popup menu as data: what the themed controls and the plug-in menus fill and a host window
// shows (with columns, which the platform's menus do not have). An item with items of its own
// is a submenu; an item captioned "-" is a separator.
class TThemeMenuItem {
public:
    using TClickEvent = std::function<void(TThemeMenuItem& Item)>;

    TThemeMenuItem() = default;
    TThemeMenuItem(std::string Caption, std::int32_t Tag, TClickEvent OnClick);
    TThemeMenuItem(const TThemeMenuItem&) = delete;
    TThemeMenuItem& operator=(const TThemeMenuItem&) = delete;

    // Appends an item and answers it, so that the caller can set its other fields.
    TThemeMenuItem& Add(std::string Caption, std::int32_t Tag = 0, TClickEvent OnClick = {});
    bool IsSeparator() const { return Caption == "-"; }
    bool IsSubmenu() const { return !Items.empty(); }

    std::string Caption;
    std::int32_t Tag = 0;
    // Shown as the status tip while the item is the current one.
    std::string Hint;
    bool Checked = false;
    // A disabled item is shown grey and cannot be chosen.
    bool Enabled = true;
    // The item starts a new column.
    bool Break = false;
    TClickEvent OnClick;
    std::vector<std::unique_ptr<TThemeMenuItem>> Items;
};

class TThemePopupMenu {
public:
    // The menu's own number (the choice menus keep their highest choice index in it).
    std::int32_t Tag = 0;
    // The top-level items are the items of this root.
    TThemeMenuItem Items;
};
