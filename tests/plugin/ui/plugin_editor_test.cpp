/*
 * Tests a built-in plug-in's themed editor and its menus without opening a window. EditorHost
 * stands in for the window: it hooks itself into the editor's body, records paint requests and
 * supplies the cursor, while the tests send mouse events straight to the body and read the
 * parameters and host messages that result. PluginEditorTest covers controls, redrawing and
 * themes, and PluginMenuTest builds the plug-in menu as a tree of items and calls their handlers.
 * Both fixtures put global choices back afterwards, because themes and settings outlive a single
 * unit.
 */
#include "../plugin_x_fixture.h"
#include "base/ini_helpers.h"
#include "controls/control_clock.h"
#include "options/pc_keyboard_channel.h"
#include "platform/window_messages.h"
#include "plugin/ui/plugin_x_editor.h"
#include "support/test_env.h"
#include "themes/sp_themes.h"
#include "themes/theme_gui_body.h"
#include "themes/theme_gui_buttons.h"
#include "themes/theme_gui_host.h"
#include "themes/theme_gui_label.h"
#include "themes/theme_gui_state.h"
#include "themes/theme_popup_menu.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>
#include <tuple>

namespace {

using sw::test::TEditorUnit;

// The window of an editor, without a window: it keeps what it was asked to paint, and the
// cursor is where the test puts it.
class EditorHost : public TThemeGUIHost {
public:
    // The callback keeps a pointer to this host, so the host must be destroyed before the body.
    // The tests get that order by declaring the unit first and the host after it.
    explicit EditorHost(TSPThemeGUIBody& body) : fBody(body) {
        fBody.OnGetWindowHandle = [this](TSPThemeGUIControl&, TThemeGUIHost*& handle) { handle = this; };
        fBody.Attached = true;
    }
    ~EditorHost() override {
        fBody.OnGetWindowHandle = nullptr;
        fBody.Attached = false;
    }
    // A copy would not be the host that the body's callback points to, and its destructor would
    // still unhook the body.
    EditorHost(const EditorHost&) = delete;
    EditorHost& operator=(const EditorHost&) = delete;

    // Client and screen coordinates are the same here, so a test can use one pair of numbers for
    // the cursor and for the mouse events.
    QPoint ClientToScreen(QPoint client) const override { return client; }
    void PaintNow(const TRect& rect) override { Painted.push_back(rect); }
    QPoint CursorPos() const override { return Cursor; }
    bool CanWarpCursor() const override { return true; }
    void SetCursorPos(QPoint screen) override { Cursor = screen; }
    void HideCursor() override {}
    void ShowDefaultCursor() override {}
    void PopupMenu(std::shared_ptr<TThemePopupMenu>, QPoint) override {}
    int RunChoiceList(const std::vector<std::string>&, int, QPoint) override { return -1; }

    QPoint Cursor;
    std::vector<TRect> Painted;

private:
    TSPThemeGUIBody& fBody;
};

// A built-in plug-in's editor with the program's themes, a clock that moves 60 ms a reading (so
// every mouse move is processed) and the host messages the plug-in sends.
class PluginEditorTest : public PluginXTest {
protected:
    PluginEditorTest() {
        InitSPThemes();
        InitSPThemeGUI();
        // The clock reads and advances this fixture's counter, so the previous clock has to be
        // back before the fixture goes away.
        previousClock = SetControlClock([this] { return now += 60; });
    }
    ~PluginEditorTest() override {
        SetControlClock(previousClock);
        // Posted messages are handled while the themes still exist; none is left over for the next
        // test.
        Deliver();
        FreeSPThemeGUI();
        FreeSPThemes();
        gPluginTheme = 100;
        CloseGlobalIni();
    }

    // Runs until a pass handles nothing, so messages posted by a handler are delivered as well.
    static void Deliver() {
        while (ProcessPostedMessages() != 0) {
        }
    }

    // Records every host message of Unit as (code, second value).
    void Listen(TDSPPLuginX& unit) {
        // The callback appends to a member of the fixture, which outlives a unit declared inside a
        // test body.
        unit.HostCallback = [this](TDSPPLuginX*, int32_t code, THostText, int32_t, int32_t, double,
                                   double value2) { sent.emplace_back(code, value2); };
    }

    // Param is used directly as an index into ParamStates. The result is null for a parameter that
    // got no control.
    static TSPThemeGUIControl* ControlOf(TDSPPLuginX& unit, int32_t param) {
        return unit.ParamStates[static_cast<std::size_t>(param)].Control;
    }

    // Presses and releases at the control's centre in body coordinates. The event goes through the
    // body, so the body has to find the control under the point itself.
    static void Click(TSPThemeGUIBody& body, const TSPThemeGUIControl& control) {
        const int x = control.AbsLeft + control.Width / 2;
        const int y = control.AbsTop + control.Height / 2;
        bool handled = false;
        body.MouseDown(Qt::LeftButton, {}, x, y, handled);
        body.MouseUp(Qt::LeftButton, {}, x, y, handled);
    }

    std::int64_t now = 0;
    std::function<std::int64_t()> previousClock;
    std::vector<std::pair<int32_t, double>> sent;
};

TEST_F(PluginEditorTest, ControlsAreMadeAsTheirDescriptorsSay) {
    TEditorUnit unit;
    ASSERT_TRUE(EditorOf(unit)->Body);
    ASSERT_EQ(EditorOf(unit)->Panels.size(), 3U);
    // Panel 7 of 3 does not exist: no control.
    EXPECT_EQ(ControlOf(unit, 11), nullptr);
    // The reserved parameters ask for none.
    EXPECT_EQ(ControlOf(unit, 5), nullptr);
    struct Case {
        int32_t Param;
        float Increment;
        int32_t Panel;
        uint8_t HAlign;
    };
    // Parameters 10, 0 and 4 show the different steps: 10 and 0 move by 1/127 of the range, while
    // 4, like 12 and 13, moves by a whole 1.0. The third number picks the panel that must be the
    // control's parent.
    for (const Case& c : {Case{10, 1.0f / 127, 2, 3}, Case{12, 1.0f, 2, 0}, Case{13, 1.0f, 2, 3},
                          Case{0, 1.0f / 127, 1, 3}, Case{4, 1.0f, 1, 3}}) {
        SCOPED_TRACE(c.Param);
        TSPThemeGUIControl* control = ControlOf(unit, c.Param);
        ASSERT_NE(control, nullptr);
        EXPECT_FLOAT_EQ(control->Increment, c.Increment);
        EXPECT_EQ(control->Parent, EditorOf(unit)->Panels[static_cast<std::size_t>(c.Panel)]);
        EXPECT_EQ(control->HAlign, c.HAlign);
        EXPECT_EQ(control->Index, c.Param);
        EXPECT_EQ(control->SPThemeIndex, unit.ThemeIndex);
    }
    // The framework's fields sit on the title panel, 50 pixels apart.
    EXPECT_EQ(ControlOf(unit, 3)->Left, 158);
    EXPECT_EQ(ControlOf(unit, 3)->Top, 16);
    EXPECT_TRUE(ControlOf(unit, 3)->IsValueEdit);
    // An effect's menu button leaves room for the bypass field.
    ASSERT_NE(EditorOf(unit)->MenuButton, nullptr);
    EXPECT_EQ(EditorOf(unit)->MenuButton->Caption, "Menu...");
    EXPECT_EQ(EditorOf(unit)->MenuButton->Top, 13);
    EXPECT_EQ(EditorOf(unit)->MenuButton->Left, 269);
    EXPECT_EQ(EditorOf(unit)->TitleLabel->Caption, "EditorUnit");
}

TEST_F(PluginEditorTest, ValueTextsAndCaptionsComeFromTheParameter) {
    TEditorUnit unit;
    TSPThemeGUIControl* knob = ControlOf(unit, 10);
    std::string caption;
    // The tests call the control's callbacks directly and pass the variable to be filled in.
    knob->OnGetCaption(*knob, caption);
    EXPECT_EQ(caption, "DEPTH");
    std::string hint;
    knob->OnGetHint(*knob, hint);
    EXPECT_EQ(hint, "How deep");
    TSPThemeGUIControl* sw = ControlOf(unit, 12);
    sw->OnGetHint(*sw, hint);
    EXPECT_EQ(hint, "Switch"); // no hint of its own: the name
    TCtrlChoicesArray choices;
    int32_t count = 0;
    sw->OnGetChoices(*sw, choices, count);
    EXPECT_EQ(count, 2);
    std::string text;
    knob->OnGetValueText(*knob, text, 0);
    std::string expected;
    // The expected text is asked of the unit rather than written out, so the check is that the
    // knob shows the unit's own display. The last check rules out two empty strings agreeing.
    unit.GetControllerDisplay(2, 10, expected, 64);
    EXPECT_EQ(text, expected);
    EXPECT_FALSE(text.empty());
}

TEST_F(PluginEditorTest, ClickingTheSoloFieldChangesNothingWhileMuteFollowsTheClick) {
    TEditorUnit unit;
    Listen(unit);
    EditorHost host(*EditorOf(unit)->Body);
    EditorOf(unit)->Body->GetBufferDC();
    // Solo must neither change its value nor send a message. Since sent is still empty after that,
    // the comparison after the Mute click proves that Mute sent exactly one.
    Click(*EditorOf(unit)->Body, *ControlOf(unit, TDSPPLuginX::kParamSolo));
    EXPECT_EQ(unit.GetParamNormalized(TDSPPLuginX::kParamSolo), 0.0f);
    EXPECT_TRUE(sent.empty());
    Click(*EditorOf(unit)->Body, *ControlOf(unit, TDSPPLuginX::kParamMute));
    EXPECT_EQ(unit.GetParamNormalized(TDSPPLuginX::kParamMute), 1.0f);
    EXPECT_EQ(sent, (std::vector<std::pair<int32_t, double>>{{2070, TDSPPLuginX::kParamMute}}));
}

TEST_F(PluginEditorTest, DraggingAKnobSetsItsParameterAndTellsTheHost) {
    TEditorUnit unit;
    Listen(unit);
    EditorHost host(*EditorOf(unit)->Body);
    EditorOf(unit)->Body->GetBufferDC();
    TSPThemeGUIControl* knob = ControlOf(unit, 10);
    const float before = unit.GetParamNormalized(10);
    const int x = knob->AbsLeft + knob->Width / 2;
    const int y = knob->AbsTop + knob->Height / 2;
    // The pointer's position is kept in two places, the host's cursor and the event's coordinates,
    // and the test moves them together.
    host.Cursor = {x, y};
    bool handled = false;
    EditorOf(unit)->Body->MouseDown(Qt::LeftButton, {}, x, y, handled);
    ASSERT_TRUE(handled);
    // Dragging 20 pixels up must raise the value; y grows downwards, hence the minus.
    host.Cursor = {x, y - 20};
    EditorOf(unit)->Body->MouseMove({}, x, y - 20, handled);
    EditorOf(unit)->Body->MouseUp(Qt::LeftButton, {}, x, y - 20, handled);
    EXPECT_GT(unit.GetParamNormalized(10), before);
    ASSERT_FALSE(sent.empty());
    // Just the first message is compared, because a drag may report the value more than once.
    EXPECT_EQ(sent.front(), std::make_pair(2070, 10.0));
}

TEST_F(PluginEditorTest, AValueChangedOnAnotherThreadRedrawsOnlyItsControl) {
    TEditorUnit unit;
    EditorHost host(*EditorOf(unit)->Body);
    EditorOf(unit)->Body->GetBufferDC();
    // Handles what setting up has posted and forgets the paints so far, so that the count below
    // belongs to the parameter change alone.
    Deliver();
    host.Painted.clear();
    std::thread audio([&] {
        // The parameter is set under the unit's lock, from a thread that is not the window thread.
        unit.Lock();
        unit.SetParamNormalized(10, 0.9f);
        unit.Unlock();
    });
    // Joining first means the value is already set when Painted is read, and no other thread is
    // running during the checks.
    audio.join();
    EXPECT_TRUE(host.Painted.empty()); // nothing is drawn off the window thread
    Deliver();
    // One rectangle is expected: it must cover the knob of parameter 10 and stay off the control
    // of parameter 13.
    ASSERT_EQ(host.Painted.size(), 1U);
    const TSPThemeGUIControl* knob = ControlOf(unit, 10);
    EXPECT_TRUE(ToQRect(host.Painted[0]).contains(ToQRect(knob->BoundsRect())));
    EXPECT_FALSE(ToQRect(host.Painted[0]).intersects(ToQRect(ControlOf(unit, 13)->BoundsRect())));
}

// A plug-in choice of 0 follows the global one, where 100 means the unit's default and higher
// values count from 101, so 104 gives 104 - 101 = 3. A plug-in choice of 1 means the default
// whatever the global one is. From 2 on it is the index plus 2, so 3 gives 1 even though the
// global 105 would give 4.
TEST_F(PluginEditorTest, TheThemeFollowsTheChoicesInForce) {
    // Plug-in choice, global choice, theme index (the unit's default is 4).
    for (const auto& [theme, global, index] :
         {std::tuple{0, 100, 4}, std::tuple{0, 101, 0}, std::tuple{0, 104, 3}, std::tuple{1, 102, 4},
          std::tuple{3, 105, 1}, std::tuple{5, 100, 3}, std::tuple{6, 100, 4}}) {
        SCOPED_TRACE(testing::Message() << theme << " " << global);
        gPluginTheme = global;
        TEditorUnit unit;
        unit.Theme = static_cast<uint8_t>(theme);
        // Theme is written as a plain field here, so ChooseTheme has to be called to bring
        // ThemeIndex up to date.
        unit.ChooseTheme();
        EXPECT_EQ(unit.ThemeIndex, index);
    }
}

TEST_F(PluginEditorTest, AThemeChosenAppliesAtOnceAndAGlobalOneIsKept) {
    const std::string file = (sw::test::ScratchDir() / "Plovera_D.ini").string();
    OpenGlobalIni(file);
    TEditorUnit unit;
    EXPECT_EQ(unit.ThemeIndex, 4);
    unit.SetGUITheme(5); // "Teal"
    EXPECT_EQ(unit.ThemeIndex, 3);
    // The body and each control hold a theme index of their own, so both are checked besides the
    // unit's.
    EXPECT_EQ(EditorOf(unit)->Body->SPThemeIndex, 3);
    EXPECT_EQ(ControlOf(unit, 10)->SPThemeIndex, 3);
    // The unit is put back to following the global choice first; otherwise its own Teal would win
    // and the global Gray would not show in ThemeIndex.
    unit.SetGUITheme(0);
    unit.SetGUITheme(102); // "Global", "Gray"
    EXPECT_EQ(unit.ThemeIndex, 1);
    // Reads through a separate TIniFile while the global settings are still open, so the choice
    // must have reached the file at once.
    EXPECT_EQ(TIniFile(file).ReadInteger("INTERNALPLUGS", "SPGUITHEME", 0), 102);
}

TEST_F(PluginEditorTest, NumberItemsBreakIntoASecondColumnAtThe13th) {
    TEditorUnit unit;
    TThemeMenuItem menu;
    std::vector<int32_t> chosen;
    EditorOf(unit)->AddNumberMenuItems(menu, [&](TThemeMenuItem& item) { chosen.push_back(item.Tag); });
    ASSERT_EQ(menu.Items.size(), 24U);
    for (std::size_t k = 0; k < menu.Items.size(); ++k) {
        EXPECT_EQ(menu.Items[k]->Caption, std::to_string(k + 1));
        // The tag is the item's number times 250, so item 13 carries 3250 and the last one, 24,
        // carries the 6000 chosen below.
        EXPECT_EQ(menu.Items[k]->Tag, 250 * static_cast<int32_t>(k + 1));
        // Break marks the item that starts a new column. It must be set on index 12, the item
        // captioned 13, and on no other.
        EXPECT_EQ(menu.Items[k]->Break, k == 12);
    }
    menu.Items[23]->OnClick(*menu.Items[23]);
    EXPECT_EQ(chosen, std::vector<int32_t>{6000});
}

} // namespace

namespace {

using sw::test::TEditorUnit;

// The item reached through Path of captions, or null.
TThemeMenuItem* Find(TThemeMenuItem& menu, std::initializer_list<const char*> path) {
    // Goes down one level per caption and takes the first match on each level. An empty path gives
    // the menu itself. The result points into the menu's own items, so it is valid only as long as
    // the menu is.
    TThemeMenuItem* at = &menu;
    for (const char* caption : path) {
        const auto found = std::find_if(at->Items.begin(), at->Items.end(),
                                        [&](const auto& item) { return item->Caption == caption; });
        if (found == at->Items.end()) {
            return nullptr;
        }
        at = found->get();
    }
    return at;
}

// A failed ASSERT here returns from this helper alone; the test that called it is marked as failed
// but goes on.
void Choose(TThemeMenuItem& menu, std::initializer_list<const char*> path) {
    TThemeMenuItem* item = Find(menu, path);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->OnClick);
    item->OnClick(*item);
}

class PluginMenuTest : public PluginXTest {
protected:
    // Members are initialised before the constructor's body runs, so iniFile is ready here
    // although it is declared further down.
    PluginMenuTest() { OpenGlobalIni(iniFile); }
    ~PluginMenuTest() override {
        CloseGlobalIni();
        // The tests change these globals through the menus, so they are set back by hand; closing
        // the settings does not do it.
        gModResolution = 1;
        gTempoSyncMode = 2;
        gPluginTheme = 100;
    }

    // Gives -1 for a key that is missing, a value none of the tests expects, so an option that was
    // not written cannot pass.
    int32_t Stored(const char* key) const { return TIniFile(iniFile).ReadInteger("INTERNALPLUGS", key, -1); }

    const std::string iniFile = (sw::test::ScratchDir() / "Plovera_D.ini").string();
};

TEST_F(PluginMenuTest, PresetFilesAreEmptyWithoutTheFileMenu) {
    TEditorUnit unit;
    unit.HasFileMenu = false;
    TThemeMenuItem menu;
    EditorOf(unit)->BuildPluginMenu(menu, 0);
    TThemeMenuItem* files = Find(menu, {"Preset Files"});
    ASSERT_NE(files, nullptr);
    // The submenu item itself stays in place without the file menu; only its contents are left
    // out.
    EXPECT_TRUE(files->Items.empty());
    EXPECT_NE(Find(menu, {"Pick MIDI", "Pick NRPN"}), nullptr);
    EXPECT_NE(Find(menu, {"About..."}), nullptr);
}

// The keyboard channel is offered only by a plug-in with an editor of its own that plays from the
// computer keyboard; the choice is the one for the run, also kept in the settings.
TEST_F(PluginMenuTest, APluginPlayedFromTheKeyboardOffersItsChannel) {
    // Resets the channel in a destructor so that it also happens when an ASSERT leaves the test
    // early.
    struct ChannelBack {
        ~ChannelBack() { SetPCKeyboardChannel(0); }
    } back;
    for (const bool offered : {false, true}) {
        SCOPED_TRACE(offered);
        TEditorUnit unit;
        unit.PCKeyboardChannelItem = offered;
        // Channels count from 0 in the code and from 1 in the menu: 2 ticks the item captioned 3,
        // and choosing "12" below stores 11.
        SetPCKeyboardChannel(2);
        TThemeMenuItem menu;
        EditorOf(unit)->BuildPluginMenu(menu, 0);
        TThemeMenuItem* channels = Find(menu, {"PC Keyboard Channel"});
        ASSERT_EQ(channels != nullptr, offered);
        if (!offered) {
            continue;
        }
        ASSERT_EQ(channels->Items.size(), 16U);
        EXPECT_EQ(channels->Items.front()->Caption, "1");
        EXPECT_EQ(channels->Items.back()->Caption, "16");
        for (std::size_t k = 0; k < 16; ++k) {
            EXPECT_EQ(channels->Items[k]->Checked, k == 2) << k;
        }
        Choose(menu, {"PC Keyboard Channel", "12"});
        EXPECT_EQ(PCKeyboardChannel(), 11);
        EXPECT_EQ(TIniFile(iniFile).ReadInteger("KEYBOARD", "CHANNEL", -1), 11);
    }
}

TEST_F(PluginMenuTest, ThirtyPresetsShowInTwoColumnsAfterTheBanks) {
    TEditorUnit unit;
    const std::filesystem::path folder = unit.GetInstrumentName();
    for (int k = 1; k <= 30; ++k) {
        char name[16];
        // Two digits make the order of the names the order of the numbers, so P02 does not come
        // after P10.
        std::snprintf(name, sizeof name, "P%02d.fxp", k);
        // One byte is no real preset, but it is enough here: the menu has to list the files, not
        // load them.
        std::ofstream(folder / name) << "x";
    }
    // The extension is in capitals on purpose, so the bank must be found whatever the case of its
    // extension.
    std::ofstream(folder / "Mine.FXB") << "x";
    TThemeMenuItem menu;
    EditorOf(unit)->BuildPluginMenu(menu, 0);
    TThemeMenuItem* files = Find(menu, {"Preset Files"});
    ASSERT_NE(files, nullptr);
    ASSERT_NE(Find(*files, {"Banks", "Mine"}), nullptr);
    EXPECT_EQ(Find(*files, {"Banks", "Mine"})->Hint, (folder / "Mine.FXB").string());
    std::vector<TThemeMenuItem*> presets;
    for (const auto& item : files->Items) {
        // Leaves out the other entries of the submenu, such as Banks and Save Preset..., so the
        // indices below count presets alone.
        if (item->Caption.starts_with("P")) {
            presets.push_back(item.get());
        }
    }
    ASSERT_EQ(presets.size(), 30U);
    for (std::size_t k = 0; k < presets.size(); ++k) {
        // The first column holds 24 presets, so the break falls on index 24, which is P25. Tags
        // count through both columns from 0.
        EXPECT_EQ(presets[k]->Break, k == 24) << k;
        EXPECT_EQ(presets[k]->Tag, static_cast<int32_t>(k));
    }
    EXPECT_EQ(presets[24]->Caption, "P25");
    EXPECT_EQ(files->Items.back()->Caption, "Save Preset...");
}

TEST_F(PluginMenuTest, GlobalOptionsAreKeptInTheSettings) {
    TEditorUnit unit;
    TThemeMenuItem menu;
    EditorOf(unit)->BuildPluginMenu(menu, 0);
    Choose(menu, {"Mod Res", "5"});
    EXPECT_EQ(unit.EffectiveModResolution, 5);
    // The global option overrides the unit's 5 without erasing it: the effective value becomes 1,
    // yet the menu built again below still ticks 5.
    Choose(menu, {"Mod Res", "Global Option", "Force All To 1ms"});
    EXPECT_EQ(gModResolution, 255);
    EXPECT_EQ(Stored("GPROCMODRES"), 255);
    EXPECT_EQ(unit.EffectiveModResolution, 1);
    Choose(menu, {"Tempo Sync", "Global Option", "Host Coarse"});
    EXPECT_EQ(gTempoSyncMode, 1);
    EXPECT_EQ(Stored("GTEMPOSYNCOPT"), 1);
    Choose(menu, {"Reset MIDI CC Mode", "Use the global option"});
    EXPECT_EQ(unit.ResetCCMode, 0);
    Choose(menu, {"Reset MIDI CC Mode", "Global Option", "Leave as is"});
    EXPECT_EQ(Stored("RESETCCXMODE"), 3);
    Choose(menu, {"Theme", "Teal"});
    EXPECT_EQ(unit.ThemeIndex, 3);
    // The unit has chosen Teal itself, so the global Gray is stored but not followed, which is why
    // Use Global must stay unticked.
    Choose(menu, {"Theme", "Global", "Gray"});
    EXPECT_EQ(Stored("SPGUITHEME"), 102);
    // A menu built now shows the choices in force.
    TThemeMenuItem again;
    EditorOf(unit)->BuildPluginMenu(again, 0);
    EXPECT_TRUE(Find(again, {"Mod Res", "5"})->Checked);
    EXPECT_TRUE(Find(again, {"Mod Res", "Global Option", "Force All To 1ms"})->Checked);
    EXPECT_TRUE(Find(again, {"Theme", "Teal"})->Checked);
    EXPECT_FALSE(Find(again, {"Theme", "Use Global"})->Checked);
}

TEST_F(PluginMenuTest, WhatsThisExplainsTheModulationResolution) {
    TEditorUnit unit;
    TThemeMenuItem menu;
    EditorOf(unit)->BuildPluginMenu(menu, 0);
    Choose(menu, {"Mod Res", "Whats this?"});
    // Checks the number of messages before indexing into them, and prints the boxes that did
    // appear if the count is wrong.
    ASSERT_EQ(messages.Texts().size(), 1U) << testing::PrintToString(messages.boxes);
    EXPECT_EQ(
        messages.Texts()[0],
        "Some values do not always need to be updated every millisecond, so you can change the rate here "
        "to save a little CPU. Changing the modulation resolution update time might affect some presets so "
        "listen to the difference before deciding. Use the global \"force to 1ms\" option to make all the "
        "plugins use a 1 millisecond period. You might need to do this before exporting to MP3.");
}

} // namespace
