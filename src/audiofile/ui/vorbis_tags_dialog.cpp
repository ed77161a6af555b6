/*
 * Dialog that edits seven Vorbis comment texts in the caller's TVorbisComment. The constructor
 * fills one edit per text, and done() copies all the edits back before it passes the result on, so
 * the texts are stored whatever the result is. tags_ is a reference, so the comment must outlive
 * the dialog.
 */
#include "audiofile/ui/vorbis_tags_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "audiofile/ui/dialog_controls.h"
#include "controls/ui/key_safe_edit.h"
#include "controls/ui/quick_button_x.h"
#include "controls/ui/quick_label.h"

TfrmOggVorbisTags::TfrmOggVorbisTags(TVorbisComment& tags, QWidget* parent)
    : TQuickForm(parent), tags_(tags) {
    setObjectName("frmOggVorbisTags");
    setWindowFlag(Qt::Tool);
    setWindowTitle("Vorbis File Info");
    resize(380, 250);
    setSizeGripEnabled(true);

    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    // The arrays fields, edits and names run in parallel, with entry i of each belonging to the
    // same text. A new text needs an entry in all three, a higher loop bound and a pair in done().
    const std::pair<const char*, std::string*> fields[] = {
        {"Title", &tags.Title},     {"Artist", &tags.Artist}, {"Album", &tags.Album},
        {"Comment", &tags.Comment}, {"Genre", &tags.Genre},   {"Encoded By", &tags.EncodedBy},
        {"Date", &tags.Date}};
    TQuickEdit** edits[] = {&edtTitle, &edtArtist,    &edtAlbum, &edtComment,
                            &edtGenre, &edtEncodedBy, &edtDate};
    const char* names[] = {"edtTitle", "edtArtist",    "edtAlbum", "edtComment",
                           "edtGenre", "edtEncodedBy", "edtDate"};
    for (int i = 0; i < 7; ++i) {
        auto* label = new TQuickLabel(fields[i].first, this);
        auto* edit = new TQuickEdit(this);
        edit->setObjectName(names[i]);
        // The limit also cuts a longer text that comes from tags, and done() then stores the cut
        // text.
        edit->setMaxLength(kMaxLength);
        edit->setText(QString::fromStdString(*fields[i].second));
        label->setBuddy(edit);
        grid->addWidget(label, i, 0);
        grid->addWidget(edit, i, 1);
        *edits[i] = edit;
    }
    grid->setColumnStretch(1, 1);
    layout->addStretch();
    auto* row = new QHBoxLayout;
    row->addStretch();
    // The layout places the button, so the position 0, 0 is only a start value.
    QuickButton1 = PlaceButton(this, "&Ok", "QuickButton1", {0, 0, 90, 25});
    QuickButton1->setFixedSize(90, 25);
    QuickButton1->SetModalResult(mrOk);
    row->addWidget(QuickButton1);
    layout->addLayout(row);
    OnEnterKey(this, [this] { done(mrOk); });
}

void TfrmOggVorbisTags::done(int result) {
    const std::pair<TQuickEdit*, std::string*> fields[] = {
        {edtTitle, &tags_.Title},     {edtArtist, &tags_.Artist}, {edtAlbum, &tags_.Album},
        {edtComment, &tags_.Comment}, {edtGenre, &tags_.Genre},   {edtEncodedBy, &tags_.EncodedBy},
        {edtDate, &tags_.Date}};
    for (const auto& [edit, text] : fields)
        *text = edit->text().toStdString();
    TQuickForm::done(result);
}

void ExecuteVorbisTagsDialog(TVorbisComment& tags) {
    TfrmOggVorbisTags dialog(tags);
    dialog.exec();
}
