#pragma once

#include <QColor>
#include <QWidget>
#include <cstdint>

// A label that paints a colour gradient under its caption. The three colour amounts are kept as
// 255 - amount; the gradient runs from white (north) or black (the other directions) toward
// them. On a display of 256 colours or fewer only the caption is drawn.
class TFadeLabel : public QWidget {
    Q_OBJECT
public:
    enum TVAlign { vaTop, vaCenter, vaBottom };
    enum TDirection { dNorth, dSouth, dEast, dWest };

    explicit TFadeLabel(QWidget* parent = nullptr);

    uint8_t AmtRed() const { return 255 - fRed; }
    uint8_t AmtGreen() const { return 255 - fGreen; }
    uint8_t AmtBlue() const { return 255 - fBlue; }
    void SetAmtRed(uint8_t value) { Set(fRed, uint8_t(255 - value)); }
    void SetAmtGreen(uint8_t value) { Set(fGreen, uint8_t(255 - value)); }
    void SetAmtBlue(uint8_t value) { Set(fBlue, uint8_t(255 - value)); }
    Qt::Alignment Alignment() const { return fAlignment; }
    void SetAlignment(Qt::Alignment value) { Set(fAlignment, value); }
    TVAlign AlignVertical() const { return fAlignVertical; }
    void SetAlignVertical(TVAlign value) { Set(fAlignVertical, value); }
    QColor TextShadowColor() const { return fShadowColor; }
    void SetTextShadowColor(QColor value) { Set(fShadowColor, value); }
    int8_t ShadowAmt() const { return fShadowAmt; }
    void SetShadowAmt(int8_t value) { Set(fShadowAmt, value); }
    TDirection Direction() const { return fDirection; }
    void SetDirection(TDirection value) { Set(fDirection, value); }
    bool CanPerform() const { return fCanPerform; }
    QString Caption() const { return fCaption; }
    void SetCaption(const QString& value) { Set(fCaption, value); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    template <class T> void Set(T& field, const T& value) {
        if (field != value) {
            field = value;
            update();
        }
    }
    void PaintGradient(class QPainter& painter);
    void PaintCaption(class QPainter& painter);

    // Stored in the order red, blue, green, each as 255 - amount.
    uint8_t fRed = 33;
    uint8_t fBlue = 99;
    uint8_t fGreen = 33;
    Qt::Alignment fAlignment = Qt::AlignHCenter;
    TVAlign fAlignVertical = vaCenter;
    QColor fShadowColor = Qt::black;
    int8_t fShadowAmt = 0;
    TDirection fDirection = dNorth;
    bool fCanPerform = true;
    QString fCaption;
};
