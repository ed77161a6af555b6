#pragma once

#include "audiofile/vorbis_lib.h"
#include "controls/ui/quick_form.h"

class QLineEdit;
class TQuickButtonX;
class TQuickEdit;

// "Vorbis File Info": the comment texts of an Ogg Vorbis export, each at most 125 characters.
class TfrmOggVorbisTags : public TQuickForm {
    Q_OBJECT
public:
    explicit TfrmOggVorbisTags(TVorbisComment& tags, QWidget* parent = nullptr);

    static constexpr int kMaxLength = 125;

    TQuickEdit* edtTitle;
    TQuickEdit* edtArtist;
    TQuickEdit* edtAlbum;
    TQuickEdit* edtComment;
    TQuickEdit* edtGenre;
    TQuickEdit* edtEncodedBy;
    TQuickEdit* edtDate;
    TQuickButtonX* QuickButton1;

protected:
    void done(int result) override;

private:
    TVorbisComment& tags_;
};

// Shows the dialog on tags; the texts are taken however it was closed.
void ExecuteVorbisTagsDialog(TVorbisComment& tags);
