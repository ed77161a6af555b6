#pragma once

#include <QAbstractScrollArea>

#include <functional>
#include <vector>

#include "controls/colors.h"

// A grid that paints its own cells: one fixed row at the top, data rows of one height below it
// that scroll, and columns of given widths. The owner paints every cell (OnDrawCell) and is told
// when the user selects a row or double-clicks one.
class TCellGrid : public QAbstractScrollArea {
public:
    explicit TCellGrid(QWidget* Parent = nullptr);

    void SetColumns(std::vector<int> Widths);
    void SetRowHeight(int Height);
    // Rows in all, the fixed row included.
    void SetRowCount(int Count);
    int RowCount() const { return rowCount_; }
    // The selected row (1 and up), or -1.
    int Row() const { return row_; }
    void SetRow(int Row);
    // The first data row in view.
    int TopRow() const;
    int VisibleRows() const;
    // Brings the selected row into view when it lies outside the rows in view.
    void ScrollToSelection();

    std::function<void(QPainter& Painter, int Column, int Row, const QRect& Cell)> OnDrawCell;
    std::function<void()> OnSelect;
    std::function<void()> OnDoubleClick;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    int RowAt(int Y) const;
    void UpdateScrollRange();

    std::vector<int> widths_;
    int rowHeight_ = 16;
    int rowCount_ = 1;
    int row_ = -1;
};

// The colours of the controller dialogs' grids: the number column grey, darker on odd and
// selected rows; the text columns dark blue with white text on odd rows.
inline constexpr TColor kGridGrey = 13421772;     // (204, 204, 204)
inline constexpr TColor kGridDarkGrey = 10066329; // (153, 153, 153)
inline constexpr TColor kGridDarkBlue = 10040064; // (0, 51, 153)

// One cell as the controller dialogs paint it: the background, the text in Arial 8 from a left
// margin of 4, vertically centred and shortened one character at a time from the end until it is
// narrower than the cell less 4, and a one-ring 3D frame.
void PaintGridCell(QPainter& Painter, const QRect& Cell, const QString& Text, TColor Background,
                   TColor TextColor);
// Text shortened from its end until narrower than Width.
QString FitGridText(const QFontMetrics& Metrics, QString Text, int Width);
