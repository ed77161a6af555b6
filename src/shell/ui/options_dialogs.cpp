/*
 * Builds two dialogs, one with check boxes for file types and one with product credits, and
 * registers functions that run them modally with the options module. The check boxes follow
 * kAssociations by index: the constructor loads them from the ini and OkClick writes them back
 * under the same keys. Each dialog is a local object made for a single run, so the boxes are read
 * from the ini anew each time.
 */
#include "shell/ui/options_dialogs.h"

#include "base/ini_helpers.h"
#include "options/wave_options.h"

#include "controls/ui/child_aligner.h"
#include "controls/ui/quick_button_x.h"
#include "controls/ui/quick_check_box.h"
#include "controls/ui/quick_group_box.h"
#include "controls/ui/quick_label.h"
#include "controls/ui/quick_notebook.h"
#include "controls/ui/quick_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr char kFilesSection[] = "SONWICKFILES";

struct Association {
    const char* key;
    const char* caption;
};
// The index ties each row to the same slot in CheckBoxes, which also has six, so both sizes must
// change together. The key serves as ini key and as object name, "WAV" giving "cbWAV"; renaming
// one drops the setting stored under it.
constexpr std::array<Association, 6> kAssociations = {{
    {"WAV", "Associate WAV"},
    {"MP3", "Associate MP3"},
    {"OGG", "Associate OGG"},
    {"AIFF", "Associate AIFF"},
    {"AU", "Associate AU"},
    {"OTHER", "Associate Other Formats(xi, voc,snd etc...)"},
}};

TQuickButtonX* AddButton(QWidget* parent, const QString& caption, const char* name, int x, int y) {
    auto* button = new TQuickButtonX(parent);
    button->setObjectName(name);
    button->SetCaption(caption);
    button->move(x, y);
    return button;
}

} // namespace

// Laid out in pixels: the buttons on a panel at the right, the notebook with its one page
// filling the rest.
TfrmQuorlOptions::TfrmQuorlOptions(QWidget* parent) : TQuickForm(parent) {
    setObjectName("frmQuorlOptions");
    setWindowFlag(Qt::Tool);
    setWindowTitle("Configure File Associations");
    setFixedSize(530, 231);

    ButtonPanel = new TQuickPanel(this);
    // The panel takes 106 of the 530 pixels and leaves 424 to the notebook, which holds the group
    // box ending at 8 + 400 = 408.
    ButtonPanel->resize(106, 231);
    SetAlign(ButtonPanel, alRight);
    btnOk = AddButton(ButtonPanel, "&Ok", "btnOk", 8, 8);
    btnOk->SetModalResult(mrOk);
    btnOk->SetDefault(true);
    btnOk->OnClick = [this](QWidget*) { OkClick(); };
    btnCancel = AddButton(ButtonPanel, "&Cancel", "btnCancel", 8, 40);
    // Cancel has a modal result but no OnClick, so closing this way writes nothing to the ini.
    btnCancel->SetModalResult(mrCancel);
    btnCancel->SetCancel(true);

    Notebook = new TQuickNotebook(this);
    Notebook->setObjectName("Notebook");
    SetAlign(Notebook, alClient);
    Notebook->SetPages({"Shell"});
    // The page exists only after SetPages; index 0 is "Shell". The controls below are its children
    // and so move and hide with it.
    QWidget* page = Notebook->Pages().GetObject(0);
    gbAssociations = new TQuickGroupBox(page);
    gbAssociations->setObjectName("gbAssociations");
    gbAssociations->setTitle("Open these file types from explorer");
    gbAssociations->setGeometry(8, 6, 400, 132);
    for (size_t i = 0; i < kAssociations.size(); ++i) {
        CheckBoxes[i] = new TQuickCheckBox(kAssociations[i].caption, gbAssociations);
        CheckBoxes[i]->setObjectName(QString("cb") + kAssociations[i].key);
        // Rows are 18 pixels apart: the first starts at 20, the sixth at 20 + 5 * 18 = 110 and
        // ends at 127, inside the box height of 132. A seventh row would need a taller box.
        CheckBoxes[i]->setGeometry(12, 20 + static_cast<int>(i) * 18, 370, 17);
    }
    btnUpdate = AddButton(page, "Update...", "btnUpdate", 8, 146);
    lblNote = new TQuickLabel("You must click update to apply the changes.", page);
    lblNote->setObjectName("lblNote");
    lblNote->setGeometry(106, 150, 300, 18);

    // Each box's own state is the default for its key, so a missing key leaves the box as it was
    // created. Without an ini all boxes stay that way.
    if (gIniFile) {
        for (size_t i = 0; i < kAssociations.size(); ++i)
            CheckBoxes[i]->setChecked(
                IniReadBool(kFilesSection, kAssociations[i].key, CheckBoxes[i]->isChecked()));
    }
}

// The button's modal result closes the dialog with OK after this.
void TfrmQuorlOptions::OkClick() {
    // Without an ini nothing is stored, and the dialog still closes with OK.
    if (gIniFile) {
        for (size_t i = 0; i < kAssociations.size(); ++i)
            IniWriteBool(kFilesSection, kAssociations[i].key, CheckBoxes[i]->isChecked());
    }
}

TAForm_AboutEditor::TAForm_AboutEditor(QWidget* parent) : TQuickForm(parent) {
    setObjectName("AForm_AboutEditor");
    setWindowFlag(Qt::Tool);
    setWindowTitle("About Sonwick");
    // Unlike the dialog above, this one uses Qt layouts, so it takes its size from the credits
    // text.
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel("<b>Sonwick</b> version 1.01.02");
    title->setObjectName("lblProduct");
    layout->addWidget(title);
    // Holds no tags, so QLabel shows it as plain text and keeps the line breaks; a tag like the
    // one in the title would make it rich text, where they collapse into spaces.
    auto* credits =
        new QLabel("An audio file editor by the Sonwick developers.\n\n"
                   "MP3 encoding through the LAME library, MP3 decoding through libmpg123.\n"
                   "Ogg Vorbis through libvorbis and libogg; further formats through libsndfile.\n"
                   "Audio devices through ALSA and JACK.\n"
                   "VST is a trademark of Steinberg Media Technologies GmbH.\n"
                   "SoundFont is a registered trademark of Creative Technology Ltd.");
    credits->setObjectName("lblCredits");
    layout->addWidget(credits);
    auto* row = new QHBoxLayout;
    row->addStretch();
    // Made without a parent: the form takes ownership when the row joins its layout at the end.
    btnOk = new TQuickButtonX;
    btnOk->setObjectName("btnOk");
    btnOk->SetCaption("OK");
    btnOk->SetModalResult(mrOk);
    // Pins the button to the size it has now, so that the layout does not stretch it.
    btnOk->setFixedSize(btnOk->size());
    row->addWidget(btnOk);
    layout->addLayout(row);
}

void InstallOptionsDialogs() {
    // Told apart by position: first the associations dialog, whose result is true only after OK,
    // then the about box, whose result is not used. Both are made without a parent.
    SetOptionsDialogs({
        [] {
            TfrmQuorlOptions dialog;
            return dialog.exec() == QDialog::Accepted;
        },
        [] {
            TAForm_AboutEditor about;
            about.exec();
        },
    });
}
