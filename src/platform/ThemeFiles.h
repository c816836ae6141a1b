#pragma once

#include <QSet>
#include <QString>

// Qt opens an icon theme's files in the window thread when it draws them: a FIFO there (or a
// device, or a link to one) would hold the program for good. This lists the icon names that
// such a file stands for in the themes Qt searches, so that none of them is ever drawn.
namespace ThemeFiles {
QSet<QString> namesOfUnreadableFiles();
} // namespace ThemeFiles
