/*
 * Builds the option menu behind "Menu..." and the preset file menu inside it. BuildPluginMenu adds
 * the GUI items and passes on to BuildBaseMenu, which calls BuildFileMenu, and that lists the
 * preset folder recursively through ListPresetFolder. Check marks are taken from the plug-in's
 * fields and the globals while the menu is built, and a click hands the item's tag to a handler.
 * Where a setting exists both for one plug-in and for all, the tag tells which of the two is
 * meant, or the global submenu has a handler of its own.
 */
#include "base/help_command.h"
#include "base/ini_helpers.h"
#include "base/message_boxes.h"
#include "options/pc_keyboard_channel.h"
#include "platform/dsp_lock.h"
#include "plugin/dsp_plugin_x.h"
#include "plugin/plugin_dialogs.h"
#include "plugin/ui/plugin_x_editor.h"
#include "themes/theme_popup_menu.h"

#include <algorithm>
#include <filesystem>

namespace {

constexpr int32_t kPresetsPerColumn = 24;

const char kModResHelp[] =
    "Some values do not always need to be updated every millisecond, so you can change the rate here to save "
    "a "
    "little CPU. Changing the modulation resolution update time might affect some presets so listen to the "
    "difference before deciding. Use the global \"force to 1ms\" option to make all the plugins use a 1 "
    "millisecond period. You might need to do this before exporting to MP3.";

TThemeMenuItem& Submenu(TThemeMenuItem& Menu, const std::string& Caption, const std::string& Hint) {
    TThemeMenuItem& item = Menu.Add(Caption);
    item.Hint = Hint;
    return item;
}

// Adds a checkable item whose click hands its tag to Choose.
void AddChoice(TThemeMenuItem& Menu, const std::string& Caption, int32_t Tag, bool Checked,
               const std::function<void(int32_t)>& Choose) {
    // Choose is copied into the click handler: the parameter may refer to a temporary made from a
    // lambda, which is gone once AddChoice returns.
    TThemeMenuItem& item = Menu.Add(Caption, Tag, [Choose](TThemeMenuItem& Item) { Choose(Item.Tag); });
    item.Checked = Checked;
}

// Only the path's side is lowered, so Extension must be given in lower case with its dot:
// "Lead.FXP" matches ".fxp".
bool HasExtension(const std::filesystem::path& Path, const char* Extension) {
    std::string ext = Path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == Extension;
}

// The entries of Folder that are files with Extension, or sub-folders, sorted by name.
std::vector<std::filesystem::path> Entries(const std::filesystem::path& Folder, const char* Extension) {
    std::vector<std::filesystem::path> found;
    // A folder that cannot be opened gives an empty list instead of an exception.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(Folder, error)) {
        const bool folder = entry.is_directory(error);
        // A null Extension asks for the sub-folders, leaving out names that start with a dot;
        // otherwise folders are skipped and the extension decides.
        if (Extension == nullptr ? folder && entry.path().filename().string().front() != '.'
                                 : !folder && HasExtension(entry.path(), Extension)) {
            found.push_back(entry.path());
        }
    }
    // A directory iterator promises no order, so sorting keeps the menu, and the preset numbers
    // drawn from it, the same from one opening to the next.
    std::sort(found.begin(), found.end());
    return found;
}

void WriteGlobal(const char* Key, int32_t Value) {
    // Without an ini file the call does nothing, and the new value lasts in memory alone.
    if (gIniFile) {
        IniWriteInteger("INTERNALPLUGS", Key, Value);
    }
}

} // namespace

void TPluginXEditor::BuildPluginMenu(TThemeMenuItem& Menu, uint8_t Flag) {
    // A derived editor may have put items in the menu already; the separator is added only when
    // there is something above it.
    if (!Menu.Items.empty()) {
        Menu.Add("-");
    }
    if (Plugin.HasGUI) {
        if (Plugin.PCKeyboardChannelItem) {
            TThemeMenuItem& channels = Menu.Add("PC Keyboard Channel");
            for (int32_t channel = 0; channel < 16; ++channel) {
                // Channels are counted from 0 in the tag and from 1 in the caption, so "1" selects
                // channel 0 and "16" channel 15.
                AddChoice(channels, std::to_string(channel + 1), channel, channel == PCKeyboardChannel(),
                          SetPCKeyboardChannel);
            }
        }
        if (!Plugin.SubPresets.Groups.empty()) {
            // The init capture binds a reference to the plug-in itself, so the click does not go
            // through the editor's this pointer.
            Menu.Add("Clear All Sub Presets", 0,
                     [&plugin = Plugin](TThemeMenuItem&) { plugin.ClearAllSubPresetsAsked(); });
        }
        TThemeMenuItem& pick = Menu.Add("Pick MIDI");
        for (const auto& [caption, kind] :
             {std::pair{"Pick Controller", 176}, std::pair{"Pick RPN", 20}, std::pair{"Pick NRPN", 21},
              std::pair{"Pick Info", 1}, std::pair{"Whats this?", 0}}) {
            // The number paired with the caption is the item's tag, and one handler passes it on
            // to PickMidi.
            pick.Add(caption, kind, [&plugin = Plugin](TThemeMenuItem& Item) { plugin.PickMidi(Item.Tag); });
        }
    }
    // Stands outside the GUI test, so a plug-in without a GUI still gets the base menu.
    BuildBaseMenu(Menu, Flag);
}

void TPluginXEditor::BuildBaseMenu(TThemeMenuItem& Menu, uint8_t Flag) {
    if (!Menu.Items.empty()) {
        Menu.Add("-");
    }
    // The "Preset Files" item is added first and filled afterwards, so it stays in the menu even
    // when BuildFileMenu adds nothing to it.
    BuildFileMenu(Menu.Add("Preset Files"), Flag);
    Menu.Add("Controllers", 0, [&plugin = Plugin](TThemeMenuItem&) { plugin.ShowControllerMapDialog(); });
    Menu.Add("Set Parameter Defaults", 0, [&plugin = Plugin](TThemeMenuItem&) {
        if (AskYesNo("Set defaults?")) {
            plugin.SetAllParamsDefault();
            plugin.RefreshAfterChange();
        }
    });

    TThemeMenuItem& reset =
        Submenu(Menu, "Reset MIDI CC Mode",
                "Affects how the midi controllers are reset when a program/patch changes.");
    // A mode of 0 makes the plug-in follow the global option, while 1 to 3 are its own choice; the
    // names are therefore read at tag - 1.
    const auto setReset = [&plugin = Plugin](int32_t Tag) { plugin.ResetCCMode = Tag; };
    AddChoice(reset, "Use the global option", 0, Plugin.ResetCCMode == 0, setReset);
    const char* resetNames[] = {"Before program change", "After program change", "Leave as is"};
    for (int32_t tag = 1; tag <= 3; ++tag) {
        AddChoice(reset, resetNames[tag - 1], tag, Plugin.ResetCCMode == tag, setReset);
    }
    TThemeMenuItem& resetGlobal = Submenu(
        reset, "Global Option",
        "The global options apply to all plugins, and the other option applies to the current plugin bank "
        "only.");
    for (int32_t tag = 1; tag <= 3; ++tag) {
        // Captures nothing, because it changes the global alone. The value is set first and then
        // written to the ini file under the DSP lock, which is held until the handler returns.
        AddChoice(resetGlobal, resetNames[tag - 1], tag, gResetCCMode == tag, [](int32_t Tag) {
            gResetCCMode = Tag;
            TDspLockGuard lock;
            WriteGlobal("RESETCCXMODE", gResetCCMode);
        });
    }

    TThemeMenuItem& sync =
        Submenu(Menu, "Tempo Sync",
                "Specifies how to keep in time with the host tempo. Used by things like step "
                "sequencers and some multi-point envelopes.");
    // One handler serves both lists. The global items use tags from 100 up, 99 above the mode
    // their check mark is compared with: 100 stands for mode 1 and 105 for mode 6.
    const auto setSync = [&plugin = Plugin](int32_t Tag) { plugin.ChooseTempoSync(Tag); };
    AddChoice(sync, "Use Global Option", 0, Plugin.TempoSyncMode == 0, setSync);
    AddChoice(sync, "Host Coarse", 1, Plugin.TempoSyncMode == 1, setSync);
    AddChoice(sync, "Use Own Clock", 6, Plugin.TempoSyncMode == 6, setSync);
    TThemeMenuItem& syncGlobal = Submenu(
        sync, "Global Option",
        "The global option applies to all the plugins. You would normally use one of the global options.");
    AddChoice(syncGlobal, "Host Coarse", 100, gTempoSyncMode == 1, setSync);
    AddChoice(syncGlobal, "Use Own Clock", 105, gTempoSyncMode == 6, setSync);

    TThemeMenuItem& modRes =
        Submenu(Menu, "Mod Res",
                "Controls granularity of modulation processing. Higher number is faster but coarser.");
    // The sign of the tag separates the two lists: 4 is this plug-in's own resolution and -4 the
    // global one, while 0 returns the plug-in to the global option.
    const auto setModRes = [&plugin = Plugin](int32_t Tag) { plugin.ChooseModResolution(Tag); };
    AddChoice(modRes, "Use Global Option", 0, Plugin.ModResolution == 0, setModRes);
    for (int32_t n = 1; n <= 12; ++n) {
        AddChoice(modRes, std::to_string(n), n, Plugin.ModResolution == n, setModRes);
    }
    TThemeMenuItem& modResGlobal = modRes.Add("Global Option");
    for (int32_t n = 1; n <= 12; ++n) {
        AddChoice(modResGlobal, std::to_string(n), -n, gModResolution == n, setModRes);
    }
    // Follows the same negative scheme, with 255 as the global value that marks the forced
    // setting.
    AddChoice(modResGlobal, "Force All To 1ms", -255, gModResolution == 255, setModRes);
    modRes.Add("-");
    modRes.Add("Whats this?", 0, [](TThemeMenuItem&) { ShowInfo(kModResHelp); });

    TThemeMenuItem& theme = Submenu(
        Menu, "Theme",
        "Pick a different theme style to use for the plugin or for all plugins by using the global option.");
    // Global themes carry the plug-in's own tag plus 99, so "Teal" is 5 here and 104 in the global
    // list. Unlike the tempo mode, gPluginTheme is compared with the full tag.
    const auto setTheme = [&plugin = Plugin](int32_t Tag) {
        plugin.SetGUITheme(Tag);
        plugin.RefreshAfterChange();
    };
    for (const auto& [caption, tag] :
         {std::pair{"Use Global", 0}, std::pair{"Default", 1}, std::pair{"Gray", 3},
          std::pair{"Gray And Blue", 4}, std::pair{"Teal", 5}, std::pair{"Blue", 6}}) {
        AddChoice(theme, caption, tag, Plugin.Theme == tag, setTheme);
    }
    TThemeMenuItem& themeGlobal = theme.Add("Global");
    for (const auto& [caption, tag] :
         {std::pair{"Default", 100}, std::pair{"Gray", 102}, std::pair{"Gray And Blue", 103},
          std::pair{"Teal", 104}, std::pair{"Blue", 105}}) {
        AddChoice(themeGlobal, caption, tag, gPluginTheme == tag, setTheme);
    }

    Menu.Add("-");
    Menu.Add("Help...", 0, [&plugin = Plugin](TThemeMenuItem&) { RunHelpCommand(plugin.HelpContext); });
    Menu.Add("Quick Help...", 0, [&plugin = Plugin](TThemeMenuItem&) { ShowQuickHelp(plugin); });
    Menu.Add("About...", 0, [&plugin = Plugin](TThemeMenuItem&) { plugin.ShowAbout(); });
}

void TPluginXEditor::BuildFileMenu(TThemeMenuItem& Menu, uint8_t /*Flag*/) {
    if (!Plugin.HasFileMenu) {
        return;
    }
    // One counter runs through the whole recursion, so a preset's number is unique across all
    // sub-folders of the menu.
    int32_t preset = 0;
    const std::string folder = Plugin.GetInstrumentName();
    // An empty name skips the listing, but the four file dialogs are still offered.
    if (!folder.empty()) {
        ListPresetFolder(Menu, folder, preset);
    }
    Menu.Add("-");
    Menu.Add("Load Bank...", 0, [&plugin = Plugin](TThemeMenuItem&) { plugin.OpenBankDialog(false); });
    Menu.Add("Save Bank...", 1, [&plugin = Plugin](TThemeMenuItem&) { plugin.SaveBankDialog(); });
    Menu.Add("Load Preset...", 2, [&plugin = Plugin](TThemeMenuItem&) { plugin.OpenPresetDialog(); });
    Menu.Add("Save Preset...", 3, [&plugin = Plugin](TThemeMenuItem&) { plugin.SavePresetDialog(); });
}

// The bank and preset items load their file without holding the DSP lock: the plug-in reads and
// checks the file first, tells a damaged one, and takes the lock only to apply what it read.
void TPluginXEditor::ListPresetFolder(TThemeMenuItem& Menu, const std::string& Folder, int32_t& Preset) {
    std::error_code error;
    if (!std::filesystem::is_directory(Folder, error)) {
        return;
    }
    // The banks are gathered in a detached submenu, which joins the menu, with a separator after
    // it, only if a bank was found.
    auto banks = std::make_unique<TThemeMenuItem>("Banks", 0, nullptr);
    for (const std::filesystem::path& file : Entries(Folder, ".fxb")) {
        TThemeMenuItem& item =
            banks->Add(file.stem().string(), 0, [&plugin = Plugin, path = file.string()](TThemeMenuItem&) {
                plugin.LoadBankFile(path, false);
            });
        item.Hint = file.string();
    }
    if (banks->IsSubmenu()) {
        Menu.Items.push_back(std::move(banks));
        Menu.Add("-");
    }
    for (const std::filesystem::path& sub : Entries(Folder, nullptr)) {
        auto item = std::make_unique<TThemeMenuItem>(sub.filename().string(), 0, nullptr);
        // Sub-folders are walked before this folder's own presets and so take the lower numbers:
        // if they hold 3 presets, tagged 0 to 2, the first file here gets 3.
        ListPresetFolder(*item, sub.string(), Preset);
        if (item->IsSubmenu()) {
            Menu.Items.push_back(std::move(item));
        }
    }
    int32_t inFolder = 0;
    for (const std::filesystem::path& file : Entries(Folder, ".fxp")) {
        TThemeMenuItem& item = Menu.Add(file.stem().string(), Preset++,
                                        [&plugin = Plugin, path = file.string()](TThemeMenuItem& Item) {
                                            // Records the preset's number in the menu before its
                                            // file is loaded.
                                            plugin.LastPresetIndex = Item.Tag;
                                            plugin.LoadProgramFile(path);
                                        });
        item.Hint = file.string();
        // Columns are counted per folder, not with Preset, which may already be high from the
        // sub-folders. The 25th file here (inFolder 24) starts the second column.
        item.Break = inFolder > 0 && inFolder % kPresetsPerColumn == 0;
        ++inFolder;
    }
}
