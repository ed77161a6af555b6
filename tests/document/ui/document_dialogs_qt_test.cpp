#include "document/ui/document_dialogs_qt.h"

#include <gtest/gtest.h>

namespace {

// Each pattern shows once: a label that names its patterns already is used as it is.
TEST(DocumentDialogsQt, FiltersAreTranslatedForQt) {
    struct Case {
        const char* filter;
        const char* qt;
    };
    const Case cases[] = {
        {"Wave Files(*.wav)|*.wav", "Wave Files(*.wav)"},
        {"VST Plugin Files(*.so)|*.so", "VST Plugin Files(*.so)"},
        {"VST Program Files(*.fxb)|*.fxb|Old Plovera Bank(*.pch)|*.pch",
         "VST Program Files(*.fxb);;Old Plovera Bank(*.pch)"},
        {"A|*.a;*.b|B|*.c|", "A (*.a *.b);;B (*.c)"},
        {"Both(*.a;*.b)|*.a;*.b", "Both(*.a;*.b)"},
        {"Audio Files(wav,ogg)|*.wav;*.ogg", "Audio Files(wav,ogg) (*.wav *.ogg)"},
        {"Other(*.x)|*.y", "Other(*.x) (*.y)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.qt, QtFileFilter(c.filter).toStdString()) << c.filter;
}

} // namespace
