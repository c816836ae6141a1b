#pragma once

class QWidget;

enum class TaskbarButton { Shown, Hidden };

// Makes the window manager draw a fixed tool window as one: a title bar and a border, no
// minimise, maximise or close button, no resizing, and with TaskbarButton::Hidden no button
// in taskbars and pagers. Qt's own hints forbid those functions but leave the decorations to
// the manager, which then draws its usual buttons; skipping the taskbar it cannot ask at all.
// Set again before every show, as a manager drops the window's state when it is hidden.
void keepFixedToolWindow(QWidget* window, TaskbarButton button);
