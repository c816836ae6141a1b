#include "forms/ProgramIcon.h"

#include <QFile>

// Called outside any namespace, as Qt requires; the pictures live in the static library,
// whose resource initialiser the linker would otherwise leave out.
static void loadPictures() {
    Q_INIT_RESOURCE(forms);
}

QIcon programIcon() {
    loadPictures();
    QIcon icon;
    // Each panel size has a picture of its own; none is scaled from another.
    for (int size : {16, 22, 24, 32, 48, 64})
        icon.addFile(QStringLiteral(":/forms/lanternwick-%1.png").arg(size), QSize(size, size));
    return icon;
}
