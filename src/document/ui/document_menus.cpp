/*
 * Fills the main frame's menus for one document. Each builder reads the document and the options
 * while it runs and turns them into captions, check marks and enabled states; nothing here updates
 * an item later, so a change shows at the next build. Most items pass through Add, directly or by
 * way of AddChecked and AddChoices, while the effect items set themselves up because their data is
 * a module name instead of a number. Click handlers that need the document hold it by reference,
 * so it must outlive the items.
 */
#include "document/ui/document_menus.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>
#include <functional>

#include "base/folders.h"
#include "base/ini_helpers.h"
#include "base/message_boxes.h"
#include "base/string_helpers.h"
#include "controls/ui/command_item.h"
#include "controls/ui/history_menus.h"
#include "controls/ui/pick_color.h"
#include "document/document_dialogs.h"
#include "document/edit_commands.h"
#include "document/wave_file_object.h"
#include "options/fx_options.h"
#include "options/wave_options.h"
#include "plugin/effect_modules.h"

namespace {

// The help context travels as a dynamic property because the data slot of the action is already
// taken by the tag. HelpContextOf reads it back under the same key.
constexpr char kHelpProperty[] = "helpContext";

// One item as the builders describe it; unset members keep the defaults of a plain item.
struct TItem {
    // Borrowed text, which Qt copies into the action. A caption built in a local std::string
    // therefore has to live only until Add returns.
    const char* caption;
    const char* hint = "";
    // Zero doubles as a real value in choice lists: an item without a tag, such as "Normal",
    // stands for setting 0.
    int tag = 0;
    QKeySequence shortcut = {};
    int help = 0;
};

// The menu owns the action it creates, so the returned pointer serves only for further set-up,
// such as a check mark or visibility, and must not be deleted by the caller.
QAction* Add(QMenu& menu, const TItem& item, std::function<void()> click, bool enabled = true) {
    QAction* action = menu.addAction(item.caption);
    action->setStatusTip(item.hint);
    action->setData(item.tag);
    action->setShortcut(item.shortcut);
    action->setProperty(kHelpProperty, item.help);
    action->setEnabled(enabled);
    ConnectCommand(action, action, std::move(click));
    return action;
}

// The mark shows the state at build time. The click handler is not given it and works out the new
// value from the option or from what it captured.
QAction* AddChecked(QMenu& menu, const TItem& item, bool checked, std::function<void()> click) {
    QAction* action = Add(menu, item, std::move(click));
    action->setCheckable(true);
    action->setChecked(checked);
    return action;
}

// Radio-like items: the one whose tag equals current is checked; click gets the item's tag.
void AddChoices(QMenu& menu, std::initializer_list<TItem> items, int current,
                const std::function<void(int)>& click) {
    // No QActionGroup is involved: a single mark results from the tags being distinct. With
    // current 3 in the playback list only "Loop Ping-Pong" is checked, and a current value that
    // matches no tag leaves the whole list unchecked.
    for (const TItem& item : items) {
        // Copied out because the list items are gone once the menu is built, while the click
        // handler still needs the number. The handler also keeps its own copy of click.
        const int tag = item.tag;
        AddChecked(menu, item, tag == current, [click, tag] { click(tag); });
    }
}

// Dereferences without a check: BuildOptionsMenu returns early when there are no options, and the
// helpers that use this are reached only from there. Handlers call it again on each click instead
// of keeping a reference from build time.
TVandraWaveOptions& Options() {
    return *gWaveOptions;
}

// Handles pending events, repaints among them, right after the change instead of waiting for the
// command to return to the event loop.
void OptionsChanged(TWaveFileObject& document) {
    document.Changed();
    QCoreApplication::processEvents();
}

void AddPlaybackItems(QMenu& menu, TWaveFileObject& document) {
    QMenu* playback = menu.addMenu("Playback");
    // The tags are the stored PlayMode values and do not follow the menu order: "Loop Once" is 1
    // but stands last. Reordering the lines is harmless, renumbering them is not. The mode belongs
    // to the document, whereas interpolation and record mode below come from the shared options.
    AddChoices(
        *playback,
        {{"Normal",
          "Playback commences from play position and continues until stopped or end of file is reached ."},
         {"Looped", "Selection is looped continously.", 2},
         {"Loop Ping-Pong", "Selection is looped continously backwards and forwards.", 3},
         {"Loop Reverse", "Selection is looped continously in reverse.", 4},
         {"Loop Once", "The selection will be played once .", 1}},
        document.PlayMode, [&document](int tag) { document.SetPlayMode(static_cast<uint8_t>(tag)); });
    QMenu* interpolation = menu.addMenu("Playback Interpolation");
    AddChoices(*interpolation,
               {{"None", "Sample data is not interpolated"},
                {"2 Point", "Data is averaged between neighbouring samples", 1},
                {"Linear", "Linear interpolation is used. Medium quality sound.", 2},
                {"Cubic", "Cubic interpolation is used. Highest quality sound.", 3}},
               Options().PlayInterpolation,
               [](int tag) { Options().SetPlayInterpolation(static_cast<uint8_t>(tag)); });
    QMenu* editPos = menu.addMenu("Edit Pos");
    // This choice has no member in the options object. It is read from the ini file at each build,
    // where a missing entry means 0 and so "Play Cursor Position", and a click writes the tag
    // straight back.
    AddChoices(*editPos,
               {{"Play Cursor Position", "For functions like paste, the start is the play position"},
                {"Loop Start", "For functions like paste, the start is the loop start", 1}},
               IniReadInteger("SonwikOptions", "EDITPOS", 0),
               [](int tag) { IniWriteInteger("SonwikOptions", "EDITPOS", tag); });
    QMenu* recordMode = menu.addMenu("Record Mode");
    // As with the play modes, the tags carry the meaning: "Mix" is 2 although it is listed before
    // "Replace", which is 1.
    AddChoices(*recordMode,
               {{"Insert", "Recorded data is inserted into the file , and existing data is moved up."},
                {"Mix", "Data in file is mixed with recorded audio .", 2},
                {"Replace", "Data in file is replaced by recorded audio .", 1}},
               Options().RecordMode, [](int tag) { Options().SetRecordMode(static_cast<uint8_t>(tag)); });
}

void AddUndoOptionItems(QMenu& menu, TWaveFileObject& document) {
    QMenu* bits = menu.addMenu("Safe Edit Bitsize");
    // The tag is the bit size itself, so 16 and 32 go to the options unchanged and the untagged
    // first item passes 0 for the closest size.
    AddChoices(*bits,
               {{"Use Closest To File Bitsize"},
                {"16 Bits - Lower quality, uses less disk space", "", 16},
                {"32 Bits - Higher quality, uses more disk space", "", 32}},
               Options().OfflineBits, [](int tag) {
                   Options().SetOfflineBits(tag);
                   ShowInfo("The new setting will take effect with any new waves loaded or created.");
               });
    Add(*bits, {"Whats this?"}, [] {
        ShowInfo(
            "Compressed files and optionally PCM WAV files are edited offline, or in a copy of the file. "
            "This preserves the original file until you explicitly save it. These settings specify the "
            "quality of the offline file. If you have enough disk space, choose to edit as 32 bits, because "
            "this is higher quality and you will not get clipping in the editor with 32 bits. 32 Bit offline "
            "files will take longer to load, use more disk space but provide much better quality.");
    });
    // The new value is computed from the option at click time, not from the mark, so the handler
    // needs no captured state.
    AddChecked(menu, {"Edit PCM Directly"}, Options().PCMDirect, [] {
        Options().SetPCMDirect(!Options().PCMDirect);
        ShowInfo("This change will take effect when the next PCM wave file is opened.");
    });
    AddChecked(menu, {"Audio Undo Enabled"}, Options().AudioUndoEnabled,
               [&document] { TEditCommands(document).ToggleAudioUndoCommand(); });
    // The limit is part of the caption, for example "Audio Undo Limit ( 10 )" for a limit of 10.
    // The named string keeps the text alive across the Add call that borrows it.
    const std::string limit = "Audio Undo Limit ( " + std::to_string(Options().AudioUndoLimit) + " )";
    Add(menu, {limit.c_str()}, [&document] { TEditCommands(document).UndoLimitCommand(); });
}

void AddGraphicsItems(QMenu& menu, TWaveFileObject& document) {
    QMenu* graphics = menu.addMenu("Graphics");
    QMenu* schemes = graphics->addMenu("Color Scheme");
    // The order must match the names in the loop below, since the running tag indexes this table:
    // "Gray" is third, gets tag 2 and picks SetGrayScheme. A new scheme needs an entry at the same
    // place in both lists.
    void (TVandraWaveOptions::*setSchemes[])() = {
        &TVandraWaveOptions::SetBlueScheme, &TVandraWaveOptions::SetGreenScheme,
        &TVandraWaveOptions::SetGrayScheme, &TVandraWaveOptions::SetWhiteScheme};
    int tag = 0;
    for (const char* name : {"Blue", "Green", "Gray", "White"}) {
        // Taken before tag++ in the item and captured by value, because both the table and the
        // counter end with this function.
        const auto set = setSchemes[tag];
        Add(*schemes, {name, "", tag++}, [&document, set] {
            (Options().*set)();
            document.Changed();
        });
    }
    QMenu* colors = graphics->addMenu("Colors");
    // One row ties a menu line to the member that holds the colour and to the setter that changes
    // it, so a single handler can serve all the colours. Reading goes through the data member,
    // writing through the setter.
    struct TColorItem {
        const char* caption;
        const char* title;
        TColor TVandraWaveOptions::*color;
        void (TVandraWaveOptions::*set)(TColor);
    };
    using O = TVandraWaveOptions;
    const TColorItem colorItems[] = {
        {"Background", "Background Color", &O::BackgroundColor, &O::SetBackgroundColor},
        {"Background Fade Color", "Background Fade Color", &O::FadeColor, &O::SetFadeColor},
        {"Major Lines", "Major Lines", &O::MajorLineColor, &O::SetMajorLineColor},
        {"Minor Lines", "Minor Lines", &O::MinorLineColor, &O::SetMinorLineColor},
        {"Marker Lines", "Marker Lines", &O::MarkerLineColor, &O::SetMarkerLineColor},
        {"TextColor", "Text", &O::FontColor, &O::SetFontColor},
        {"WaveColor", "Waves", &O::WaveColor, &O::SetWaveColor},
    };
    for (const TColorItem& item : colorItems) {
        // item is captured by copy because colorItems is a local array. The copy stays usable
        // after the build, as its text pointers refer to string literals and its member pointers
        // are plain values.
        Add(*colors, {item.caption}, [&document, item] {
            (Options().*item.set)(PickColor(item.title, Options().*item.color));
            document.Changed();
        });
    }
    AddChecked(*graphics, {"Fade Colors"}, Options().AllowFade, [&document] {
        Options().SetAllowFade(!Options().AllowFade);
        // The views are notified directly here and for the interpolation below, without going
        // through the document's Changed().
        document.NotifyViews(WM_WAVEFILE_CHANGE);
    });
    QMenu* style = graphics->addMenu("DrawStyle");
    // The list runs from tag 2 down to 0: "Solid" has no tag and stands for DrawStyle 0.
    AddChoices(*style,
               {{"Points", "A point is set for each sample amplitude.", 2},
                {"Lines", "Lines are drawn form one sample to the next.", 1},
                {"Solid", "A line is drawn from zero position , to the sample amplitude ."}},
               document.DrawStyle, [&document](int value) {
                   // Choosing the style already in use changes nothing, so Changed() is not called
                   // for it. The wave width below follows the same rule.
                   if (value != document.DrawStyle) {
                       document.DrawStyle = static_cast<uint8_t>(value);
                       document.Changed();
                   }
               });
    QMenu* interpolate = graphics->addMenu("Interpolate");
    AddChoices(*interpolate,
               {{"None", "Sample values are not interpolated ."},
                {"Linear ( 2 - point )", "Sample values are interpolated when drawing .", 1}},
               Options().GraphicInterpolate, [&document](int value) {
                   Options().SetGraphicInterpolate(static_cast<uint8_t>(value));
                   document.NotifyViews(WM_WAVEFILE_CHANGE);
               });
    QMenu* width = graphics->addMenu("Wave Width");
    // The tag is the width itself, so there is no item for 0 and a document with a width outside 1
    // to 3 shows no check mark.
    AddChoices(*width, {{"1", "", 1}, {"2", "", 2}, {"3", "", 3}}, document.WaveWidth,
               [&document](int value) {
                   if (value != document.WaveWidth) {
                       document.WaveWidth = static_cast<uint8_t>(value);
                       document.Changed();
                   }
               });
}

} // namespace

int HelpContextOf(const QAction& action) {
    // An action that never had the property yields an invalid QVariant, which toInt turns into 0,
    // the value for no help context.
    return action.property(kHelpProperty).toInt();
}

void BuildOptionsMenu(QMenu& menu, TWaveFileObject& document) {
    // Must stay ahead of the helper calls, which read the options unchecked. Without options the
    // menu gets no items at all.
    if (gWaveOptions == nullptr) {
        return;
    }
    AddPlaybackItems(menu, document);
    menu.addSeparator();
    AddUndoOptionItems(menu, document);
    menu.addSeparator();
    Add(menu, {"Default Format For New Files", "Select the default format for new files"}, [] {
        // The dialog works on a copy, and only a true result writes it back, so a dialog that is
        // not confirmed leaves the stored format alone.
        WAVEFORMATEX format = Options().NewFormat;
        if (ShowGetFormatDialog(format, 0)) {
            Options().NewFormat = format;
        }
    });
    menu.addSeparator();
    Add(menu, {"Other Options"}, [&document] {
        Options().ShowOptionsDialog();
        OptionsChanged(document);
    });
    Add(menu, {"Set SonwikOptions Defaults"}, [&document] {
        Options().SetDefaults();
        OptionsChanged(document);
    });
    Add(menu, {"Change Audio Work Folder"}, [] { ChooseAudioWorkFolderDialog(); });
    menu.addSeparator();
    AddGraphicsItems(menu, document);
    Add(menu, {"Recreate Graphic Data"}, [&document] {
        document.RecreateGraphicData();
        QCoreApplication::processEvents();
    });
}

void BuildEditMenu(QMenu& menu, TWaveFileObject& document) {
    const bool canEdit = document.CanEdit();
    // Unlike the options menu, this one is built without options too; undo then counts as switched
    // off.
    const bool undoEnabled = gWaveOptions != nullptr && gWaveOptions->AudioUndoEnabled;
    TUndoManager& undo = *document.UndoManager;
    if (undoEnabled) {
        // Current is the index of the step that undo would take back, and the one after it is the
        // step for redo: with Current at 4, undo names step 4 and redo step 5. The Can calls come
        // first so that GetStep is not asked for a step that is not there.
        const TUndoRedo* undoStep = undo.CanUndo() ? undo.GetStep(undo.Current) : nullptr;
        const TUndoRedo* redoStep = undo.CanRedo() ? undo.GetStep(undo.Current + 1) : nullptr;
        // A step named "Speed" gives "Undo Speed". The two captions differ when there is no step:
        // undo says so in words, redo just drops the name.
        const std::string undoCaption = undoStep ? "Undo " + undoStep->Name : "Nothing to undo";
        const std::string redoCaption = redoStep ? "Redo " + redoStep->Name : "Redo";
        // The step pointer serves only the caption and the enabled state. The handler goes through
        // the document, so it does not depend on that step still existing when the item is
        // clicked.
        Add(
            menu, {undoCaption.c_str(), "", 0, QKeySequence(Qt::CTRL | Qt::Key_Z)},
            [&document] { document.UndoRequest(); }, canEdit && undoStep != nullptr);
        Add(
            menu, {redoCaption.c_str(), "", 0, QKeySequence(Qt::CTRL | Qt::Key_A)},
            [&document] { document.RedoRequest(); }, canEdit && redoStep != nullptr);
        const std::string clear = "Clear Undos ( " + std::to_string(undo.Count()) + " )";
        Add(
            menu, {clear.c_str()}, [&document] { TEditCommands(document).ClearUndosCommand(); },
            canEdit && undo.Count() > 0);
        menu.addSeparator();
    }
    const bool direct = document.Info->DirectEdit;
    if (direct) {
        Add(
            menu, {"Force Offline Edit Mode", "Edits the file offline in a copy of the file"},
            [&document] { document.ForceOfflineCommand(); }, canEdit);
    } else {
        Add(
            menu,
            {"Undo All/Revert", "Reverts the wave back to the state when it was opened or saved.", 0,
             undoEnabled ? QKeySequence() : QKeySequence(Qt::CTRL | Qt::Key_Z)},
            [&document] { document.RevertRequest(); }, canEdit);
    }
    const WAVEFORMATEX& work = document.Info->WorkFormat;
    // True once the document is edited in a 32 bit float copy, where the command would have
    // nothing to add. A float file that is edited directly still counts as false and is offered
    // the item.
    const bool floatCopy = !direct && work.wFormatTag == WAVE_FORMAT_IEEE_FLOAT && work.wBitsPerSample == 32;
    // This item is left out when it does not apply, whereas its neighbours stay visible and are
    // only disabled.
    if (canEdit && !floatCopy) {
        Add(menu, {"Force Offline 32 Bit Edit Mode", "Edits the file offline in a 32 bit copy of the file"},
            [&document] { document.ForceOffline32Command(); });
    }
    menu.addSeparator();
    Add(
        menu, {"Cut", "Cut selected region to clipboard", 0, QKeySequence(Qt::CTRL | Qt::Key_X), 1340},
        [&document] { document.CutRequest(); }, canEdit);
    Add(
        menu, {"Copy", "Copy selected region to clipboard", 0, QKeySequence(Qt::CTRL | Qt::Key_C), 1339},
        [&document] { document.CopyRequest(); }, canEdit);
    Add(
        menu, {"Copy To File", "Copy selected region to file"}, [&document] { document.CopyToFileRequest(); },
        canEdit);
    Add(
        menu, {"Copy Extract", "Copy selected region to new file"},
        [&document] { document.CopyToNewRequest(); }, canEdit);
    Add(
        menu, {"Paste", "Paste the audio in the clipboard", 0, QKeySequence(Qt::CTRL | Qt::Key_V), 1338},
        [&document] { document.PasteRequest(); }, canEdit);
    Add(
        menu, {"Delete", "Delete selected region", 0, QKeySequence(Qt::Key_Delete), 1337},
        [&document] { document.DeleteRequest(); }, canEdit);
    // Besides CanEdit the item also asks that the document is not recording.
    Add(
        menu, {"Select All", "", 0, {}, 1293}, [&document] { document.SelectAll(); },
        canEdit && !document.Recording);
    menu.addSeparator();
    using C = TEditCommands;
    // Turns a TEditCommands member into a click handler that makes a short-lived command object
    // for each click. The reference captured inside is bound to the document itself and not to
    // this local lambda, so it stays good after the builder returns.
    auto run = [&document](void (C::*command)()) {
        return [&document, command] { (TEditCommands(document).*command)(); };
    };
    Add(menu, {"Convert Format", "Convert File Format", 0, {}, 1285}, run(&C::ConvertFormatCommand), canEdit);
    menu.addSeparator();
    Add(menu, {"Add noise", "Add noise to selected region", 0, {}, 1286}, run(&C::AddNoiseCommand), canEdit);
    Add(menu, {"Crop To Selection", "Delete everything except the selection", 0, {}, 1287},
        run(&C::CropCommand), canEdit);
    Add(menu, {"DC Adjust", "DC Adjust"}, run(&C::DCAdjustCommand), canEdit);
    QMenu* silence = menu.addMenu("Insert Silence");
    // A submenu is not made from a TItem, so its help context and enabled state are set by hand on
    // the action that opens it.
    silence->menuAction()->setProperty(kHelpProperty, 1289);
    silence->menuAction()->setEnabled(canEdit);
    Add(*silence, {"Before", "Move selection up and fill empty space with zeroes"},
        run(&C::InsertSilenceBeforeCommand), canEdit);
    Add(*silence, {"After", "Insert silence equal to current selection length after selection"},
        run(&C::InsertSilenceAfterCommand), canEdit);
    Add(menu, {"Reverse", "Reverse selected region", 0, {}, 1291}, run(&C::ReverseCommand), canEdit);
    Add(menu, {"Repeat", "Repeat selected region"}, run(&C::RepeatCommand), canEdit);
    Add(menu, {"Speed", "Adjust speed"}, run(&C::SpeedCommand), canEdit);
    Add(menu, {"Trim", "Trims Leading And Trailing silence from file", 0, {}, 1295}, run(&C::TrimCommand),
        canEdit);
}

void BuildVolumeMenu(QMenu& menu, TWaveFileObject& document) {
    const bool canEdit = document.CanEdit();
    using C = TEditCommands;
    // Same adapter as in the edit menu: only the member pointer is copied, and the document is
    // reached again at click time.
    auto run = [&document](void (C::*command)()) {
        return [&document, command] { (TEditCommands(document).*command)(); };
    };
    Add(menu, {"Fade", "Apply Fade to selected region", 0, {}, 1288}, run(&C::FadeCommand), canEdit);
    Add(menu, {"Invert", "Invert selected region", 0, {}, 1336}, run(&C::InvertCommand), canEdit);
    Add(menu,
        {"Normalize",
         "Normalize selected region - Convert amplitude to maximum for bit depth . (Best when whole wave is "
         "selected)",
         0,
         {},
         1335},
        run(&C::NormalizeCommand), canEdit);
    Add(menu, {"Normalize Partial"}, run(&C::NormalizePartialCommand), canEdit);
    Add(menu, {"Quantize", "Quantize amplitudes of selected region", 0, {}, 1290}, run(&C::QuantizeCommand),
        canEdit);
    Add(menu, {"Scale Amplitude", "Scale amplitudes of selected region", 0, {}, 1292}, run(&C::ScaleCommand),
        canEdit);
    Add(menu, {"Silence", "Silence selected region", 0, {}, 1294}, run(&C::SilenceCommand), canEdit);
}

void BuildLoopMenu(QMenu& menu, TWaveFileObject& document) {
    const bool canEdit = document.CanEdit();
    using C = TEditCommands;
    // The loop commands are bound late as well, so they act on the sample loop and selection as
    // they are when clicked, not as they were at build time.
    auto run = [&document](void (C::*command)()) {
        return [&document, command] { (TEditCommands(document).*command)(); };
    };
    Add(menu, {"Save sample loop", "Marks selection loop as play loop for sample file.", 0, {}, 1334},
        run(&C::SaveSampleLoopCommand), canEdit);
    Add(menu, {"Select sample loop", "Sets the selection start and end to the sample loop"},
        run(&C::SelectSampleLoopCommand), canEdit);
    Add(menu, {"Clear sample loop", "Clears sampler chunk info"}, run(&C::ClearSampleLoopCommand), canEdit);
    menu.addSeparator();
    Add(menu, {"X-Fade Loop", "XFade Loop"}, run(&C::XFadeLoopCommand), canEdit);
}

namespace {

// An effect item's caption, as a menu may show it (with an "&" added for a keyboard accelerator),
// to the module file name the loader is asked for.
QString ModuleOfCaption(const QString& caption) {
    // An "&" is removed wherever it stands and outer blanks are cut, so " &Delay " asks for the
    // module of "Delay". The caption is thus also the lookup key: renaming an effect item changes
    // which module it loads.
    return QString::fromStdString(CardModuleFileName(caption.trimmed().remove('&').toStdString()));
}

void AddEffectItems(QMenu& menu, TWaveFileObject& document, std::initializer_list<const char*> names,
                    bool canEdit) {
    for (const char* name : names) {
        QAction* item = menu.addAction(name);
        // Here the data holds the module name as a string, unlike the integer tag that Add stores.
        item->setData(ModuleOfCaption(item->text()));
        item->setEnabled(canEdit);
        // The module name is read from the action when it is clicked, so the handler uses what the
        // data holds at that moment.
        ConnectCommand(item, item, [&document, item] {
            document.LoadAndShowEffect(item->data().toString().toStdString());
        });
    }
}

// Disabling the opening action keeps the whole family from being opened; the items inside get the
// same flag from AddEffectItems.
QMenu* AddEffectSubmenu(QMenu& menu, const char* caption, bool canEdit) {
    QMenu* submenu = menu.addMenu(caption);
    submenu->menuAction()->setEnabled(canEdit);
    return submenu;
}

// "Recent VST" lists the plug-ins of the history that still exist, and only while they can be
// loaded; without any it is hidden.
void AddVSTItems(QMenu& menu, TWaveFileObject& document, bool canEdit) {
    QMenu* vst = AddEffectSubmenu(menu, "VST", canEdit);
    Add(
        *vst, {"Load VST..."}, [&document] { document.LoadVSTCommand(); }, canEdit);
    QMenu* recent = AddEffectSubmenu(*vst, "Recent VST", canEdit);
    if (canEdit) {
        // The plug-in to load is identified by the status tip of the clicked item, not by its
        // caption.
        FillHistoryMenu(gVSTFXHistoryFile, recent, recent, [&document](QAction* item) {
            document.RecentVSTClick(item->statusTip().toStdString());
        });
    }
    // Has to come after the filling, since the test counts the actions just added. When canEdit is
    // false the filling is skipped, so the submenu ends up hidden and not merely disabled.
    recent->menuAction()->setVisible(!recent->actions().isEmpty());
}

// The handler writes the opposite of the value seen at build time, so it relies on the menu being
// rebuilt before the next click. key is kept as a bare pointer and must therefore outlive the
// menu, as a string constant does.
void AddRememberItem(QMenu& menu, const char* caption, const char* key, bool checked) {
    AddChecked(menu, {caption}, checked, [key, checked] { IniWriteBool(kFXOptionsSection, key, !checked); });
}

} // namespace

void BuildEffectsMenu(QMenu& menu, TWaveFileObject& document) {
    const bool canEdit = document.CanEdit();
    // The names double as captions and as the source of the module names, so a further effect
    // needs only an entry in one of these lists.
    AddEffectItems(menu, document, {"ChorusX", "PhaserX", "ReverbX", "Zaviruduz AR"}, canEdit);
    AddEffectItems(*AddEffectSubmenu(menu, "Chorus", canEdit), document,
                   {"Chorus", "Chorus2", "Chorus3", "Flanger", "Flanger2", "Flanger3"}, canEdit);
    AddEffectItems(*AddEffectSubmenu(menu, "Delay", canEdit), document,
                   {"4TapDelay", "Delay", "Universal Delay", "EchoDelay", "MultiDelay"}, canEdit);
    AddEffectItems(*AddEffectSubmenu(menu, "Distortion", canEdit), document,
                   {"Distortion", "Distortion2", "MultiShaper"}, canEdit);
    AddEffectItems(
        *AddEffectSubmenu(menu, "Filter", canEdit), document,
        {"3BandEQ", "5BandEQ", "16BandEQ", "BWFilter", "MultiFilter", "AnalogFilter", "Universal FFT"},
        canEdit);
    AddEffectItems(*AddEffectSubmenu(menu, "Pitch", canEdit), document, {"PitchShift", "PitchShift2"},
                   canEdit);
    AddEffectItems(*AddEffectSubmenu(menu, "Reverb", canEdit), document,
                   {"ModVerb", "NRev", "PRCRev", "Reverb", "Reverb2", "XSReverb", "XVerb"}, canEdit);
    AddEffectItems(*AddEffectSubmenu(menu, "Util", canEdit), document,
                   {"AmpMod", "PanMod", "Shift", "Surround"}, canEdit);
    AddVSTItems(menu, document, canEdit);
    QAction* reload = Add(
        menu, {"Reload Last Effect"}, [&document] { document.ReloadLastEffectCommand(); }, canEdit);
    // Hidden, not just disabled, while no previous effect is stored. Trim makes an entry of
    // nothing but blanks count as none.
    reload->setVisible(!Trim(IniReadString(kFXOptionsSection, kPrevEffectKey, "")).empty());
    menu.addSeparator();
    Add(
        menu, {"Apply Effect..."}, [&document] { document.ApplyEffectCommand(); },
        canEdit && document.EffectLoaded());
    Add(menu, {"Whats this?"}, [] {
        ShowInfo(
            "Load a plugin and tweak the settings while the file is playing till it sounds like you want. "
            "Then click the APPLY EFFECTS command and the effect will be saved into the wave.");
    });
    menu.addSeparator();
    AddRememberItem(menu, "Remember plugin preset when applying effects", kRememberFXPresetKey,
                    RememberFXPreset());
    AddRememberItem(menu, "Remember plugin program number when applying effects", kRememberFXProgramKey,
                    RememberFXProgram());
    Add(menu, {"Clear Saved FX Presets..."}, [] {
        // The presets are cleared only after a Yes, and the question is asked on each click.
        if (AskYesNo("Clear saved FX presets?")) {
            ClearSavedFXPresets();
        }
    });
}
