#pragma once

#include <QWidget>
#include <cstdint>
#include <string>

class QLabel;

// n with a comma between every group of three digits.
std::string GroupThousands(int64_t n);

class TAudioEdit;
class TWaveEditorPanel;

// The bar above a waveform panel: two fields with the selection's start and end (editing one
// moves that edge) and a line that describes the file.
class TWavePanelStatus : public QWidget {
    Q_OBJECT
public:
    explicit TWavePanelStatus(QWidget* parent = nullptr);

    TWaveEditorPanel* Panel() const { return panel_; }
    void SetPanel(TWaveEditorPanel* panel);
    TAudioEdit* StartField() const { return start_; }
    TAudioEdit* EndField() const { return end_; }
    QLabel* Label() const { return label_; }
    int FieldHeight() const;

    // Takes the file's length and description from the panel's document.
    void UpdateFile();
    // Shows the document's selection.
    void UpdateSelection();

    // "16 bit stereo @ 44100 hz : 44100 smps per chn : 176,400 bytes", or "Unknown".
    static std::string Describe(const class TWaveFileObject* document);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Layout();

    TWaveEditorPanel* panel_ = nullptr;
    TAudioEdit* start_;
    TAudioEdit* end_;
    QLabel* label_;
};
