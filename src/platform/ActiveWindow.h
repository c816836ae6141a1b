#pragma once

class QWidget;

// The program's own window that is active now, or none (another program's is).
QWidget* activeProgramWindow();
