#pragma once

class QPainter;
class QWidget;

// Paints what lies under control (its parent's own painting, without the parent's other child
// widgets) into painter, whose origin is the control's top-left corner. A control inside a
// group box gets the group box's parent painted instead (unless that is a scroll area), so the
// group box frame does not show through. Nothing happens for a control without a parent.
void PaintParentBackground(QWidget* control, QPainter& painter);
void PaintGrandparentBackground(QWidget* control, QPainter& painter);
// The same for the picture button.
void PaintButtonBackground(QWidget* button, QPainter& painter);
