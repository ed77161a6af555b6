#include "document/ui/document_dialogs_qt.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(DocumentDialogsQt, PasteOptionsDialogGivesBackTheChosenModeAndNormalize) {
    TPasteOptionsDialog dialog;
    for (int mode = 0; mode < 3; ++mode) {
        dialog.SetOptions({mode, mode == 2});
        EXPECT_EQ(mode, dialog.Options().Mode);
        EXPECT_EQ(mode == 2, dialog.Options().Normalize);
    }
    EXPECT_EQ("Paste...", dialog.windowTitle());
}

TEST(DocumentDialogsQt, ConvertFormatDialogRoundTripsAFormat) {
    TConvertFormatDialog dialog;
    WAVEFORMATEX format{};
    MakeWaveFormat(1, 22050, 8, format);
    dialog.SetFormat(format);
    EXPECT_TRUE(SameWaveFormat(format, dialog.Format()));
    MakeWaveFormat(2, 12345, 24, format);
    dialog.SetFormat(format);
    EXPECT_TRUE(SameWaveFormat(format, dialog.Format())) << "an unlisted rate is offered too";
}

TEST(DocumentDialogsQt, InstalledPasteDialogAnswersThroughTheSeam) {
    InstallDocumentDialogs(nullptr, nullptr);
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* d = dynamic_cast<TPasteOptionsDialog*>(w)) {
                d->SetOptions({2, true});
                d->accept();
            }
        }
    });
    TPasteOptions options;
    ASSERT_TRUE(ShowPasteOptionsDialog(options));
    EXPECT_EQ(2, options.Mode);
    EXPECT_TRUE(options.Normalize);
    SetDocumentDialogHandler({});
}

TEST(DocumentDialogsQt, FiltersAreTranslatedForQt) {
    EXPECT_EQ("Wave Files(*.wav) (*.wav)", QtFileFilter("Wave Files(*.wav)|*.wav").toStdString());
    EXPECT_EQ("A (*.a *.b);;B (*.c)", QtFileFilter("A|*.a;*.b|B|*.c|").toStdString());
}

} // namespace
