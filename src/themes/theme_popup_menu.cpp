/*
 * Builds a menu tree in which each item owns the items below it.
 */
#include "themes/theme_popup_menu.h"

TThemeMenuItem::TThemeMenuItem(std::string Caption, std::int32_t Tag, TClickEvent OnClick)
    : Caption(std::move(Caption)), Tag(Tag), OnClick(std::move(OnClick)) {}

TThemeMenuItem& TThemeMenuItem::Add(std::string Caption, std::int32_t Tag, TClickEvent OnClick) {
    Items.push_back(std::make_unique<TThemeMenuItem>(std::move(Caption), Tag, std::move(OnClick)));
    // Each item is allocated on its own, so this reference stays valid when later calls make Items
    // grow.
    return *Items.back();
}
