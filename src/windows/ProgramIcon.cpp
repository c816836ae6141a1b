#include "windows/ProgramIcon.h"

#include <QFile>

// Called outside any namespace, as Qt requires; the pictures live in the static library,
// whose resource initialiser the linker would otherwise leave out.
static void loadPictures() {
    Q_INIT_RESOURCE(windows);
}

QIcon programIcon() {
    loadPictures();
    QIcon icon;
    // Each panel size has a picture of its own; none is scaled from another.
    for (int size : {16, 22, 24, 32, 48, 64})
        icon.addFile(QStringLiteral(":/windows/lanternwick-%1.png").arg(size), QSize(size, size));
    // Once installed, the icon theme's lantern, the picture the desktop shows for the
    // program everywhere else too; the built-in pictures where there is none.
    return QIcon::fromTheme(QStringLiteral("lanternwick"), icon);
}
