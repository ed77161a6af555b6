/*
 * Builds the popup menu behind a sub-presets button. The button's OnPopup calls
 * BuildSubPresetMenu, which lists the group's stored sub-presets, then walks the group's folder
 * twice through ListSubPresetFolder, once for picking and once for loading, and adds the
 * clipboard, file and bank commands. Clicks go straight to the plug-in with the group's Id, so no
 * handler keeps a pointer to the group found while the menu was built.
 */
#include "base/message_boxes.h"
#include "plugin/dsp_plugin_x.h"
#include "plugin/ui/plugin_x_editor.h"
#include "themes/theme_gui_buttons.h"
#include "themes/theme_gui_panel.h"
#include "themes/theme_popup_menu.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {

constexpr std::size_t kSubPresetsPerColumn = 16;
constexpr int32_t kFilesPerColumn = 24;

bool IsSubPresetFile(const std::filesystem::path& Path) {
    std::string ext = Path.extension().string();
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can give for non-ASCII letters.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".spi";
}

// Lists Folder into Menu: its sub-folders as submenus (dropped when empty), then its sub-preset
// files in columns of 24, each item choosing its file through Choose.
void ListSubPresetFolder(TThemeMenuItem& Menu, const std::filesystem::path& Folder,
                         const std::function<void(const std::string& File)>& Choose) {
    // With an error_code the iterator of a missing or unreadable folder starts at its end instead
    // of throwing, so such a folder simply adds no items.
    std::error_code error;
    std::vector<std::filesystem::path> folders;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(Folder, error)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_directory(error)) {
            if (name.front() != '.') {
                folders.push_back(entry.path());
            }
        } else if (IsSubPresetFile(entry.path())) {
            files.push_back(entry.path());
        }
    }
    std::sort(folders.begin(), folders.end());
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& sub : folders) {
        // The submenu is built apart from Menu and joins it after the recursion, once it is known
        // to hold something.
        auto item = std::make_unique<TThemeMenuItem>(sub.filename().string(), 0, nullptr);
        ListSubPresetFolder(*item, sub, Choose);
        if (item->IsSubmenu()) {
            Menu.Items.push_back(std::move(item));
        }
    }
    int32_t count = 0;
    for (const std::filesystem::path& file : files) {
        // Choose and the path are copied into the handler, since the click comes after this
        // function and its local lists are gone.
        TThemeMenuItem& item = Menu.Add(file.stem().string(), 0,
                                        [Choose, path = file.string()](TThemeMenuItem&) { Choose(path); });
        item.Hint = file.string();
        // The count is taken before the increment, so the break falls on the 25th file (count 24),
        // then the 49th; the test for zero keeps the first file from breaking.
        item.Break = count > 0 && count % kFilesPerColumn == 0;
        ++count;
    }
}

const char kSubPresetsHelp[] =
    "Sub-Presets for each effect group and also one for the effects combined.\r\n\r\n"
    "You can edit or create your own and also save and re-load them in the other "
    "Plovera plugins that use Sub Presets.";

} // namespace

void TPluginXEditor::BuildSubPresetMenu(TThemeMenuItem& Menu, int32_t Id) {
    TDSPPLuginX& plugin = Plugin;
    TSubPresetGroup* group = plugin.FindSubPresetGroup(Id);
    if (group == nullptr) {
        return;
    }
    for (std::size_t k = 0; k < group->SubPresets.size(); ++k) {
        // The position in the list travels as the item's tag and comes back through Item.Tag when
        // the item is clicked.
        TThemeMenuItem& item =
            Menu.Add(group->SubPresets[k].Name, static_cast<int32_t>(k),
                     [&plugin, Id](TThemeMenuItem& Item) { plugin.SelectSubPreset(Id, Item.Tag); });
        // The break sits on the item where k + 1 is a multiple of 16: k = 15 opens the second
        // column and k = 31 the third, so the first column holds 15 items and full later ones 16.
        item.Break = (k + 1) % kSubPresetsPerColumn == 0;
    }
    if (!group->SubPresets.empty()) {
        Menu.Add("-");
    }
    const std::string folder = plugin.SubPresetFolder(group->GroupName);
    ListSubPresetFolder(Menu.Add("Pick Sub-Preset"), folder, [&plugin, Id](const std::string& File) {
        // The file's values are applied; the list keeps only the sub-presets the user stored.
        TSubPresetGroup* target = plugin.FindSubPresetGroup(Id);
        // The size before the load tells whether the load added an entry. With 3 stored and 4
        // afterwards the last is removed again; if the size did not grow, nothing is popped and
        // the user's own entries stay.
        const std::size_t before = target->SubPresets.size();
        plugin.LoadSubPresetFile(Id, File);
        if (target->SubPresets.size() > before) {
            target->SubPresets.pop_back();
        }
    });
    Menu.Add("Copy Sub-Preset", 0, [&plugin, Id](TThemeMenuItem&) { plugin.CopySubPreset(Id); });
    // Whether pasting is possible is settled while the menu is being built, not at the click.
    Menu.Add("Paste Sub-Preset", 0, [&plugin, Id](TThemeMenuItem&) { plugin.PasteSubPreset(Id); }).Enabled =
        plugin.CanPasteSubPreset(Id);
    Menu.Add("Save Sub-Preset Here", 0, [&plugin, Id](TThemeMenuItem&) { plugin.SaveSubPresetHere(Id); });
    Menu.Add("-");
    Menu.Add("Save Sub-Preset To Disk", 0,
             [&plugin, Id](TThemeMenuItem&) { plugin.SaveSubPresetToDisk(Id); });
    // Lists the same folder as the pick submenu, but whatever the load adds to the group's list is
    // kept here.
    ListSubPresetFolder(Menu.Add("Load Sub-Preset File"), folder,
                        [&plugin, Id](const std::string& File) { plugin.LoadSubPresetFile(Id, File); });
    Menu.Add("Load Sub-Preset", 0, [&plugin, Id](TThemeMenuItem&) { plugin.LoadSubPreset(Id); });
    Menu.Add("Load Sub-Preset Bank", 0, [&plugin, Id](TThemeMenuItem&) { plugin.LoadSubPresetBank(Id); });
    Menu.Add("Save Sub-Preset Bank", 0, [&plugin, Id](TThemeMenuItem&) { plugin.SaveSubPresetBank(Id); });
    Menu.Add("Clear these sub-presets", 0,
             [&plugin, Id](TThemeMenuItem&) { plugin.ClearSubPresetsAsked(Id); });
    Menu.Add("Whats this?", 0, [](TThemeMenuItem&) { ShowInfo(kSubPresetsHelp); });
}

TSPThemeGUISubPresetsButton* TPluginXEditor::AddSPGuiSubPresetsButton(const std::string& Caption,
                                                                      int32_t Left, int32_t PanelIndex,
                                                                      int32_t GroupId, int32_t Top) {
    // The cast turns a negative PanelIndex into a huge one, so at() throws for it as for an index
    // past the end.
    auto* button = new TSPThemeGUISubPresetsButton(Panels.at(static_cast<std::size_t>(PanelIndex)));
    button->Caption = Caption;
    button->Left = static_cast<int16_t>(Left);
    button->Top = static_cast<int16_t>(Top);
    button->Tag = static_cast<int16_t>(GroupId);
    button->SPThemeIndex = Plugin.ThemeIndex;
    // The menu is filled at each opening, so it shows the sub-presets of that moment. Holding this
    // is fine because the editor's destructor destroys the body and its controls.
    button->OnPopup = [this, GroupId](TSPThemeGUIControl&, TThemePopupMenu& Menu, bool) {
        BuildSubPresetMenu(Menu.Items, GroupId);
    };
    button->SPUpdate();
    return button;
}
