// Saves the database as the program does, for tests that need a process of its own: one that
// is killed part-way, or one that runs as another user.
//   saver FOLDER loop   saves two contents in turn until it is killed, and writes one byte to
//                       standard output after each save that has completed
//   saver FOLDER once   reads the database as start-up does, then saves the larger content
//                       once; every box shown is printed on standard output
//   saver FOLDER read   only reads the database as start-up does, printing every box
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "core/ModLanternwick.h"
#include "items/ItemStore.h"
#include "platform/Dialogs.h"

#include "Saver.h"

namespace {
struct PrintingDialogs : Dialogs {
    bool stopOnBox = false;
    int boxes = 0;
    Answer messageBox(const QString& text, const QString&, Icon, Buttons) override {
        if (stopOnBox)
            std::exit(3);
        ++boxes;
        std::printf("%s\n", text.toLocal8Bit().constData());
        return Answer::Ok;
    }
    QString inputBox(const QString&, const QString&, const QString&, int, int) override {
        return {};
    }
};
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    ModLanternwick mod;
    mod.ProgramFolder = QString::fromLocal8Bit(argv[1]);
    mod.AppFolder = mod.ProgramFolder + QLatin1Char('/');
    PrintingDialogs dialogs;
    ItemStore store(mod, dialogs);
    if (std::strcmp(argv[2], "read") == 0) {
        store.LoadDatabase();
        return dialogs.boxes > 0 ? 1 : 0;
    }
    if (std::strcmp(argv[2], "once") == 0) {
        store.LoadDatabase();
        store.replace(saverSlots(true), true);
        return dialogs.boxes > 0 ? 1 : 0;
    }
    dialogs.stopOnBox = true;
    for (unsigned round = 0;; ++round) {
        store.replace(saverSlots(round % 2 == 1), round % 2 == 1);
        if (::write(STDOUT_FILENO, "s", 1) != 1)
            return 4;
    }
}
