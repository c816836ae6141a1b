#pragma once

class QWidget;

// A label's access key moves the focus to the control that the label names, and does nothing
// else: Qt would also press a button that a label names (Alt+P on "&Path:" would open Browse
// instead of moving to its button).
namespace LabelKeys {
void onlyMoveFocus(QWidget* form);
} // namespace LabelKeys
