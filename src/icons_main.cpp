// lanternwick-icons: finds the icons of the installed applications that command lines start,
// for the launcher beside it, which runs it when its items change. GIO reads every desktop
// entry here, in a process that ends at once, so the resident launcher stays small.
#include <QCoreApplication>
#include <QFile>

#include "platform/Applications.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QFile in;
    QFile out;
    if (!in.open(stdin, QIODevice::ReadOnly) || !out.open(stdout, QIODevice::WriteOnly))
        return 1;
    out.write(ApplicationIcons::answer(in.readAll()));
    return 0;
}
