#pragma once

class QWidget;

// What a window's labels do for the controls they name.
namespace Labels {
// A label's access key moves the focus to the control that the label names, and does nothing
// else: Qt would also press a button that a label names (Alt+P on "&Path:" would open Browse
// instead of moving to its button).
void onlyMoveFocus(QWidget* form);
// Each control that a label names and that has no name of its own is named after the label,
// as a screen reader speaks it: the label's text without its access-key mark and colon.
void nameTheirControls(QWidget* form);
} // namespace Labels
