#pragma once

#include <QObject>
#include <QRect>
#include <cstdint>
#include <functional>

class QWidget;

// Where a child sits in its container: stacked against an edge, filling what is left, or
// placed by hand (alNone).
enum TAlign : std::uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient };

// Gives child an alignment and asks its container to lay its children out again.
void SetAlign(QWidget* child, TAlign align);
TAlign AlignOf(const QWidget* child);

// Places the aligned children of parent inside client: first the top ones (in child order,
// each as wide as what is left, stacked downwards), then bottom, left and right ones, and the
// client-aligned ones fill the rest. Children with alNone are left where they are.
void AlignChildren(QWidget* parent, const QRect& client);

// Keeps a container's aligned children in place: it lays them out again when the container is
// shown or resized, when a child is added, removed, shown, hidden or resized, and when a
// child's alignment changes. layout, when given, replaces the alignment rules (the tool bar
// lays its children out in rows).
class TChildAligner : public QObject {
public:
    TChildAligner(QWidget* host, std::function<QRect()> clientRect, std::function<void()> layout = {});

    void Realign();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* host_;
    std::function<QRect()> clientRect_;
    std::function<void()> layout_;
    bool aligning_ = false;
};
