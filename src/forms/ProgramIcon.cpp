#include "forms/ProgramIcon.h"

#include <QCoreApplication>

// Called outside any namespace, as Qt requires; the pictures live in the static library,
// whose resource initialiser the linker would otherwise leave out.
static void loadPictures() {
    Q_INIT_RESOURCE(forms);
}

namespace {
// Qt reads every picture of an icon as it is added: the program, the tray and the windows
// share one set, read once, and let it go with the application.
QIcon* shared = nullptr;
} // namespace

QIcon programIcon() {
    if (!shared) {
        loadPictures();
        shared = new QIcon;
        // Each panel size has a picture of its own; none is scaled from another.
        for (int size : {16, 22, 24, 32, 48, 64})
            shared->addFile(QStringLiteral(":/forms/lanternwick-%1.png").arg(size),
                            QSize(size, size));
        qAddPostRoutine([] {
            delete shared;
            shared = nullptr;
        });
    }
    return *shared;
}
