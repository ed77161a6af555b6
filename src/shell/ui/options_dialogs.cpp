#include "shell/ui/options_dialogs.h"

#include "shell/core/ini_helpers.h"
#include "shell/options/wave_options.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr char kFilesSection[] = "SONWICKFILES";

struct Association {
    const char* key;
    const char* caption;
};
constexpr std::array<Association, 6> kAssociations = {{
    {"WAV", "Associate WAV"},
    {"MP3", "Associate MP3"},
    {"OGG", "Associate OGG"},
    {"AIFF", "Associate AIFF"},
    {"AU", "Associate AU"},
    {"OTHER", "Associate Other Formats(xi, voc,snd etc...)"},
}};

QPushButton* AddButton(QBoxLayout* layout, const QString& caption, const char* name) {
    auto* button = new QPushButton(caption);
    button->setObjectName(name);
    layout->addWidget(button);
    return button;
}

} // namespace

TfrmQuorlOptions::TfrmQuorlOptions(QWidget* parent) : TQuickForm(parent) {
    setObjectName("frmQuorlOptions");
    setWindowFlag(Qt::Tool);
    setWindowTitle("Configure File Associations");
    setFixedSize(530, 231);

    auto* layout = new QHBoxLayout(this);
    Notebook = new QTabWidget;
    Notebook->setObjectName("Notebook");
    layout->addWidget(Notebook, 1);
    auto* page = new QWidget;
    page->setObjectName("ShellPage");
    Notebook->addTab(page, "Shell");
    auto* pageLayout = new QVBoxLayout(page);
    auto* group = new QGroupBox("Open these file types from explorer");
    group->setObjectName("gbAssociations");
    pageLayout->addWidget(group);
    auto* groupLayout = new QVBoxLayout(group);
    for (size_t i = 0; i < kAssociations.size(); ++i) {
        CheckBoxes[i] = new QCheckBox(kAssociations[i].caption);
        CheckBoxes[i]->setObjectName(QString("cb") + kAssociations[i].key);
        groupLayout->addWidget(CheckBoxes[i]);
    }
    auto* updateRow = new QHBoxLayout;
    pageLayout->addLayout(updateRow);
    btnUpdate = AddButton(updateRow, "Update...", "btnUpdate");
    auto* note = new QLabel("You must click update to apply the changes.");
    note->setObjectName("lblNote");
    updateRow->addWidget(note, 1);

    auto* buttons = new QVBoxLayout;
    layout->addLayout(buttons);
    btnOk = AddButton(buttons, "&Ok", "btnOk");
    btnCancel = AddButton(buttons, "&Cancel", "btnCancel");
    buttons->addStretch();
    connect(btnOk, &QPushButton::clicked, this, &TfrmQuorlOptions::OkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    if (gIniFile) {
        for (size_t i = 0; i < kAssociations.size(); ++i)
            CheckBoxes[i]->setChecked(
                IniReadBool(kFilesSection, kAssociations[i].key, CheckBoxes[i]->isChecked()));
    }
}

void TfrmQuorlOptions::OkClick() {
    if (gIniFile) {
        for (size_t i = 0; i < kAssociations.size(); ++i)
            IniWriteBool(kFilesSection, kAssociations[i].key, CheckBoxes[i]->isChecked());
    }
    accept();
}

TAForm_AboutEditor::TAForm_AboutEditor(QWidget* parent) : TQuickForm(parent) {
    setObjectName("AForm_AboutEditor");
    setWindowFlag(Qt::Tool);
    setWindowTitle("About Sonwick");
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel("<b>Sonwick</b> version 1.01.02");
    title->setObjectName("lblProduct");
    layout->addWidget(title);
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
    btnOk = AddButton(row, "OK", "btnOk");
    layout->addLayout(row);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
}

void InstallOptionsDialogs() {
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
