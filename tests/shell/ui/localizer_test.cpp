/*
 * Applies a language file to a small Qt window and checks which texts change and which stay. The
 * fixture gives each test a fresh localizer and window; a typical test copies a .lng file into the
 * system folder, loads it, applies a section to the window and reads the widgets back.
 * SetPropertyPath, which sets one text by its path, is tried directly on the same window. The
 * folder names are globals shared between tests, so they are forgotten before every test and
 * filled again in SetUp.
 */
#include "shell/ui/localizer.h"

#include "base/folders.h"
#include "support/test_env.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// The folders of one test are not those of the next.
const bool kFreshFoldersForLocalizerTest = sw::test::ResetBeforeEveryTest(ForgetFolders);

// A main frame shaped like the program's, with object names where the components had theirs.
struct Form {
    // The window owns the widgets through Qt's parent links, so the pointers below are valid while
    // the form lives and must not be deleted.
    QMainWindow window;
    QMenu* file;
    QAction* open;
    QMenu* reopen;
    QSlider* volume;
    QLabel *label1, *label2;
    QPlainTextEdit* memo;
    QTreeWidget* list;
    QTabWidget* tabs;
    QWidget* page;
    QComboBox* format;
    QPushButton* ok;
    QLineEdit* fileName;

    Form() {
        window.setObjectName("MainForm");
        window.setWindowTitle("Sonwick");
        file = window.menuBar()->addMenu("&File");
        file->setObjectName("File1");
        open = file->addAction("&Open...");
        open->setObjectName("Open1");
        reopen = file->addMenu("&Reopen");
        reopen->setObjectName("Reopen1");
        auto* body = new QWidget;
        auto* layout = new QVBoxLayout(body);
        window.setCentralWidget(body);
        // Adding a widget to the layout also makes body its parent. The lambda returns the widget
        // with its own type, so the result fits the typed members.
        auto add = [&](auto* widget, const char* name) {
            widget->setObjectName(name);
            layout->addWidget(widget);
            return widget;
        };
        volume = add(new QSlider, "tbMasterVolume");
        volume->setToolTip("Master volume");
        label1 = add(new QLabel("Label"), "Label1");
        label2 = add(new QLabel("Label"), "Label2");
        memo = add(new QPlainTextEdit("one\ntwo\nthree"), "Memo1");
        list = add(new QTreeWidget, "ListView1");
        list->setHeaderLabels({"File", "Size"});
        tabs = add(new QTabWidget, "PageControl1");
        page = new QWidget;
        page->setObjectName("TabSheet1");
        tabs->addTab(page, "General");
        format = add(new QComboBox, "cbFormat");
        format->addItems({"Mono", "Stereo"});
        ok = add(new QPushButton("&Ok"), "btnOk");
        fileName = add(new QLineEdit("/home/song.wav"), "edFileName");
    }
};

// Copies the one German test file under the given name, so the same contents can serve both
// builds. The system folder must be set already, and copy_file throws when the target exists.
void InstallLanguageFile(const std::string& name) {
    std::filesystem::copy_file(std::string(SW_TEST_DATA_DIR) + "/lng_german_Sonwick_D.lng",
                               gSystemDir + name);
}

class Localizer : public testing::Test {
protected:
    void SetUp() override {
        InitAppPaths();
        localizer.SecondBuild = false;
    }
    TFspLocalizer localizer;
    Form form;
};

TEST_F(Localizer, TheGermanFileChangesTheCaptionsOfTheForm) {
    InstallLanguageFile("lng_german_Sonwick_D.lng");
    EXPECT_EQ(localizer.LanguageFileName(), gSystemDir + "lng_german_Sonwick_D.lng");
    localizer.LoadLanguageFile(localizer.LanguageFileName());
    localizer.LocalizeForm(&form.window, "MainForm");

    EXPECT_EQ(form.window.windowTitle(), "Sonwick Audio-Editor");
    EXPECT_EQ(form.file->title(), "&Datei");
    EXPECT_EQ(form.open->text(), "Ö&ffnen...");
    EXPECT_EQ(form.reopen->title(), "&Zuletzt geöffnet");
    EXPECT_EQ(form.volume->toolTip(), "Gesamtlautstärke");
    EXPECT_EQ(form.label1->text(), "Erste Zeile\nZweite Zeile");
    // The first build shows what the Windows-1252 code page can show.
    EXPECT_EQ(form.label2->text(), "Häkchen ? und Euro €");
    EXPECT_EQ(form.memo->toPlainText(), "one\nZweite Zeile\nthree");
    EXPECT_EQ(form.list->headerItem()->text(0), "Datei");
    EXPECT_EQ(form.list->headerItem()->text(1), "Größe");
    EXPECT_EQ(form.list->columnCount(), 2);
    EXPECT_EQ(form.tabs->tabText(0), "Allgemein");
    EXPECT_EQ(form.format->itemText(0), "Einkanalig");
    EXPECT_EQ(form.ok->text(), "&Übernehmen");
}

TEST_F(Localizer, OnlyTextsCanChange) {
    InstallLanguageFile("lng_german_Sonwick_D.lng");
    localizer.LoadLanguageFile("System/lng_german_Sonwick_D.lng");
    localizer.LocalizeForm(&form.window, "MainForm");
    EXPECT_EQ(form.window.objectName(), "MainForm");
    EXPECT_EQ(form.label1->objectName(), "Label1");
    EXPECT_EQ(form.fileName->text(), "/home/song.wav");
    EXPECT_TRUE(form.ok->isEnabled());
    EXPECT_TRUE(form.ok->styleSheet().isEmpty());
    // setProperty with a name the widget does not know adds a dynamic property instead of setting
    // a declared one, so an empty list shows that none was added this way.
    EXPECT_TRUE(form.fileName->dynamicPropertyNames().isEmpty());
    EXPECT_TRUE(form.ok->dynamicPropertyNames().isEmpty());
    EXPECT_EQ(form.window.findChildren<QObject*>("Umbenannt").size(), 0);
}

TEST_F(Localizer, PathsThatNameNothingAreSkipped) {
    struct Case {
        const char* path;
        bool set;
    };
    // A path without an object name means the window itself. Case does not matter, and a colon
    // separates as well as a dot. Indices count from zero: cbFormat holds two items, so Items[2]
    // is one past the end.
    const Case cases[] = {
        {"Caption", true},
        {"File1:Caption", true},
        {"file1.caption", true},
        {"Memo1.Lines[0]", true},
        {"Memo1.Lines[x]", false},
        {"Memo1.Lines[3]", false},
        {"Memo1.Lines[-1]", false},
        {"Missing1.Caption", false},
        {"Name", false},
        {"Label1.Name", false},
        {"edFileName.Text", true},
        {"", false},
        {"ListView1.Columns[2].Caption", false},
        {"cbFormat.Items[2]", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SetPropertyPath(&form.window, c.path, "x"), c.set) << c.path;
    EXPECT_TRUE(SetPropertyPath(&form.window, "Memo1.Lines.Text", "a\nb"));
    EXPECT_EQ(form.memo->toPlainText(), "a\nb");
}

TEST_F(Localizer, TheSecondBuildTakesTextsAsTheyAreAndWindows1252FilesAreRead) {
    localizer.SecondBuild = true;
    // The contents are those of the first build's file, so the check mark expected below, where
    // the first build shows a question mark, comes from SecondBuild alone.
    InstallLanguageFile("lng_german_Sonwick_L.lng");
    EXPECT_EQ(localizer.LanguageFileName(), gSystemDir + "lng_german_Sonwick_L.lng");
    localizer.LoadLanguageFile(localizer.LanguageFileName());
    localizer.LocalizeForm(&form.window, "MainForm");
    EXPECT_EQ(form.label2->text(), "Häkchen ✓ und Euro €");

    // The bytes FC, DF and 80 are ü, ß and € in Windows-1252. The literal is split before the e
    // because the hex escape would otherwise take it in as another digit.
    std::ofstream(gSystemDir + "ansi.lng", std::ios::binary) << "[QMainWindow]\r\nCaption=Gr\xFC\xDF"
                                                                "e \x80\r\n";
    localizer.SecondBuild = false;
    localizer.LoadLanguageFile(gSystemDir + "ansi.lng");
    localizer.LocalizeForm(&form.window, "");
    EXPECT_EQ(form.window.windowTitle(), "Grüße €");
}

TEST_F(Localizer, MissingFileOrSectionChangesNothing) {
    localizer.LocalizeForm(&form.window, "MainForm");
    localizer.LoadLanguageFile(localizer.LanguageFileName());
    localizer.LocalizeForm(&form.window, "MainForm");
    EXPECT_EQ(localizer.ReadValue("MainForm", "Caption"), "");
    // The file arrives after LoadLanguageFile was called and is not loaded again, yet the last
    // check reads a value from it: the load must keep the name even when the file is missing.
    InstallLanguageFile("lng_german_Sonwick_D.lng");
    localizer.LocalizeForm(&form.window, "OtherForm");
    EXPECT_EQ(form.window.windowTitle(), "Sonwick");
    EXPECT_EQ(form.file->title(), "&File");
    EXPECT_EQ(localizer.ReadValue("mainform", "CAPTION"), "Sonwick Audio-Editor");
}

} // namespace
