#pragma once

#include <QImage>
#include <QWidget>
#include <memory>
#include <string>

#include "support/document_fixture.h"

// Documents for the editor window tests: fresh folders and options, a global settings ini of the
// test's own, and files of a recognisable shape.
class EditorTest : public DocumentTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A 16-bit file whose channels hold tones that swell and fade, so pictures show a waveform.
    std::unique_ptr<TWaveFileObject> OpenTone(const std::string& name, int64_t frames, int channels);
    static void Save(QWidget& widget, const std::string& name);
};
