// Saves the database over and over, switching between two contents, until it is killed.
#include <QCoreApplication>
#include <cstdlib>

#include "core/MenuModel.h"
#include "core/ModLanternwick.h"
#include "database/Database.h"
#include "platform/Dialogs.h"

namespace {
struct FailingDialogs : Dialogs {
    Answer messageBox(const QString&, const QString&, Icon, Buttons) override { std::exit(3); }
    QString inputBox(const QString&, const QString&, const QString&, int, int) override {
        return {};
    }
};
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    ModLanternwick mod;
    mod.ProgramFolder = QString::fromLocal8Bit(argv[1]);
    mod.AppFolder = mod.ProgramFolder + QLatin1Char('/');
    MenuModel menu;
    FailingDialogs dialogs;
    for (unsigned round = 0;; ++round) {
        // Content "B" is much larger, so that a write takes a while.
        const bool b = round % 2 == 1;
        for (int k = 0; k < SlotCount; ++k)
            menu.mnuItems[k] = {QStringLiteral("Item %1").arg(k),
                                b ? QString(20000, QLatin1Char('b')) : QStringLiteral("a"), b,
                                true};
        mod.AutoStartOn = b;
        SaveDatabase(mod, menu, dialogs, QStringLiteral("3.01"));
    }
}
