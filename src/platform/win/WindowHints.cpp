#include "platform/WindowHints.h"

// A Qt::Tool window with only a title hint is already a tool window without a system menu,
// and tool windows have no taskbar button.
void keepFixedToolWindow(QWidget*, TaskbarButton) {}
