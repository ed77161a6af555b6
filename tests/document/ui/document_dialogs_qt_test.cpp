#include "document/ui/document_dialogs_qt.h"

#include <gtest/gtest.h>

namespace {

TEST(DocumentDialogsQt, FiltersAreTranslatedForQt) {
    EXPECT_EQ("Wave Files(*.wav) (*.wav)", QtFileFilter("Wave Files(*.wav)|*.wav").toStdString());
    EXPECT_EQ("A (*.a *.b);;B (*.c)", QtFileFilter("A|*.a;*.b|B|*.c|").toStdString());
}

} // namespace
