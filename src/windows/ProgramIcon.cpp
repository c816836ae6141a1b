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
    for (int size : {16, 32, 64})
        icon.addFile(QStringLiteral(":/windows/lanternwick-%1.png").arg(size), QSize(size, size));
    return icon;
}
