/*
 * Draws a scrolling table and turns mouse and keyboard input into a selected row, leaving the
 * content of the cells to a callback. Row 0 is the fixed row, so the scroll bar counts data rows:
 * its value 0 puts row 1 directly below the fixed one. Painting, hit testing and scrolling all
 * derive from that value, the row height and the row count.
 */
#include "plugin/ui/cell_grid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

#include "controls/font_helpers.h"
#include "controls/frame_routines.h"

TCellGrid::TCellGrid(QWidget* Parent) : QAbstractScrollArea(Parent) {
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setSingleStep(1);
}

void TCellGrid::SetColumns(std::vector<int> Widths) {
    widths_ = std::move(Widths);
    viewport()->update();
}

void TCellGrid::SetRowHeight(int Height) {
    rowHeight_ = Height;
    UpdateScrollRange();
}

void TCellGrid::SetRowCount(int Count) {
    rowCount_ = std::max(1, Count);
    if (row_ >= rowCount_) {
        // A selection past the new end moves to the last data row: with row 9 selected, a count of
        // 5 selects row 4.
        row_ = rowCount_ > 1 ? rowCount_ - 1 : -1;
    }
    UpdateScrollRange();
    viewport()->update();
}

void TCellGrid::SetRow(int Row) {
    // Row 0 and rows out of range clear the selection. OnSelect is left to the input handlers, so
    // a call from code does not report itself.
    row_ = Row >= 1 && Row < rowCount_ ? Row : -1;
    viewport()->update();
}

int TCellGrid::TopRow() const {
    return 1 + verticalScrollBar()->value();
}

int TCellGrid::VisibleRows() const {
    // One line goes to the fixed row: a height of 424 with rows of 15 holds 28 lines, so 27 data
    // rows.
    return std::max(1, viewport()->height() / rowHeight_ - 1);
}

void TCellGrid::ScrollToSelection() {
    if (row_ < 1) {
        return;
    }
    if (row_ < TopRow() || row_ >= TopRow() + VisibleRows()) {
        verticalScrollBar()->setValue(row_ - 1);
    }
}

void TCellGrid::UpdateScrollRange() {
    // With 101 rows and 27 in view the range ends at 73, which shows rows 74 to 100.
    verticalScrollBar()->setRange(0, std::max(0, rowCount_ - 1 - VisibleRows()));
    verticalScrollBar()->setPageStep(VisibleRows());
}

int TCellGrid::RowAt(int Y) const {
    const int line = Y / rowHeight_;
    if (line == 0) {
        return 0;
    }
    const int row = TopRow() + line - 1;
    // The space below the last row gives -1, which mousePressEvent ignores like the fixed row's 0.
    return row < rowCount_ ? row : -1;
}

void TCellGrid::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), Qt::white);
    if (!OnDrawCell) {
        return;
    }
    // The extra line covers a row cut off at the bottom edge.
    const int lines = viewport()->height() / rowHeight_ + 1;
    for (int line = 0; line < lines; ++line) {
        const int row = line == 0 ? 0 : TopRow() + line - 1;
        if (row >= rowCount_) {
            break;
        }
        int left = 0;
        for (int column = 0; column < static_cast<int>(widths_.size()); ++column) {
            OnDrawCell(painter, column, row, QRect(left, line * rowHeight_, widths_[column], rowHeight_));
            left += widths_[column];
        }
        if (row == row_) {
            // The selected row keeps its colours; a dotted frame shows it whatever they are.
            painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(QRect(0, line * rowHeight_, left, rowHeight_).adjusted(1, 1, -2, -2));
            painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
            painter.drawRect(QRect(0, line * rowHeight_, left, rowHeight_).adjusted(2, 2, -3, -3));
        }
    }
}

void TCellGrid::mousePressEvent(QMouseEvent* Event) {
    const int row = RowAt(Event->position().toPoint().y());
    if (row >= 1) {
        SetRow(row);
        if (OnSelect) {
            OnSelect();
        }
    }
}

void TCellGrid::mouseDoubleClickEvent(QMouseEvent* Event) {
    // Selects the row first, so that the OnDoubleClick handler can read it from Row().
    mousePressEvent(Event);
    if (OnDoubleClick) {
        OnDoubleClick();
    }
}

void TCellGrid::keyPressEvent(QKeyEvent* Event) {
    const int step = Event->key() == Qt::Key_Down ? 1 : Event->key() == Qt::Key_Up ? -1 : 0;
    if (step == 0 || rowCount_ < 2) {
        QAbstractScrollArea::keyPressEvent(Event);
        return;
    }
    // With nothing selected (-1), either arrow key ends at row 1 through the clamp.
    SetRow(std::clamp(row_ + step, 1, rowCount_ - 1));
    ScrollToSelection();
    if (OnSelect) {
        OnSelect();
    }
}

void TCellGrid::resizeEvent(QResizeEvent* Event) {
    QAbstractScrollArea::resizeEvent(Event);
    UpdateScrollRange();
}

QString FitGridText(const QFontMetrics& Metrics, QString Text, int Width) {
    // Text exactly as wide as Width still loses a character; with no room at all the result is
    // empty.
    while (!Text.isEmpty() && Metrics.horizontalAdvance(Text) >= Width) {
        Text.chop(1);
    }
    return Text;
}

void PaintGridCell(QPainter& Painter, const QRect& Cell, const QString& Text, TColor Background,
                   TColor TextColor) {
    Painter.fillRect(Cell, ToQColor(Background));
    QFont font(MapFontFamily("Arial"));
    font.setPointSize(8);
    Painter.setFont(font);
    Painter.setPen(ToQColor(TextColor));
    const QString shown = FitGridText(Painter.fontMetrics(), Text, Cell.width() - 4);
    Painter.drawText(Cell.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, shown);
    // QRect's right and bottom are the last pixels inside the cell, so 1 is added to get the edges
    // just past it.
    DrawFrame3D(Painter, {Cell.left(), Cell.top(), Cell.right() + 1, Cell.bottom() + 1}, clWhite,
                RGBColor(128, 128, 128), 1);
}
