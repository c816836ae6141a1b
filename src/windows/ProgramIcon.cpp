#include "windows/ProgramIcon.h"

QIcon programIcon() {
    QIcon icon;
    for (int size : {16, 32, 64})
        icon.addFile(QStringLiteral(":/windows/lanternwick-%1.png").arg(size), QSize(size, size));
    return icon;
}
