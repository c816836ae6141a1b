#include "startup/Program.h"

#include "about/FrmAbout.h"
#include "browse/FrmBrowse.h"
#include "core/TextRules.h"
#include "database/DatabaseFile.h"
#include "forms/ProgramIcon.h"
#include "items/ItemStore.h"
#include "notify/TrayController.h"
#include "options/FrmLanternwick.h"
#include "platform/Desktop.h"
#include "platform/Environment.h"
#include "startup/AutoStart.h"
#include "startup/Documentation.h"
#include "startup/Switches.h"

#include <QDir>
#include <QGuiApplication>
#include <QTimer>

ModLanternwick fixProgramValues(const QString& programFolder, double dpiX, double dpiY,
                                const QString& argumentString) {
    ModLanternwick mod;
    mod.ProgramFolder = programFolder;
    mod.AppFolder = programFolder;
    if (!mod.AppFolder.endsWith(QDir::separator()))
        mod.AppFolder += QDir::separator();
    mod.PixelTwipsX = TextRules::roundHalfEven(1440.0 / dpiX);
    mod.PixelTwipsY = TextRules::roundHalfEven(1440.0 / dpiY);
    mod.ArgumentString = argumentString;
    return mod;
}

Program::Program(const ModLanternwick& values, Dialogs& dialogs, ProcessStarter& starter,
                 Desktop& desktop, Residence& residence, Clock& clock, TrayFactory makeTray)
    : mod(values), dialogs_(dialogs), starter_(starter), desktop_(desktop), residence_(residence),
      clock_(clock), makeTray_(std::move(makeTray)) {}

Program::~Program() = default;

bool Program::Main() {
    const bool help = Switches::isHelp(mod.ArgumentString);
    const bool exitSwitch = Switches::isExit(mod.ArgumentString);
    const bool menuSwitch = Switches::isMenu(mod.ArgumentString);
    // A start that would only stay resident beside a running copy from the same folder
    // hands over to it before it shows, reads or writes anything: what a start does, or
    // only the menu that a shortcut asks for.
    if (!help && !exitSwitch &&
        !residence_.claim(menuSwitch ? Residence::Request::Menu : Residence::Request::Start))
        return true;

    loadWindows();
    frmAbout->setDocumentation(LoadDocumentation(mod.AppFolder));

    if (help) {
        helpPath();
        return true;
    }

    store->LoadDatabase();
    if (const QString withheld = autoStartWithheld(*store); !withheld.isEmpty())
        desktop_.notify(QStringLiteral("Lanternwick: AutoStart withheld"), withheld);
    if (HandOffAutoStart(
            *store, mod.ArgumentString, [this] { tray->mnuStartItem_Click(); },
            [this] { tray->mnuQuitItem_Click(); }))
        return true;
    // "/EXIT" that stays (AutoStart off, or a file it could not use) does not stay beside a
    // running copy either.
    if (exitSwitch && !residence_.claim(Residence::Request::Menu)) {
        tray->mnuQuitItem_Click();
        return true;
    }
    // Only the folder's resident copy saves, so what a save left half-done is stale now.
    DatabaseFile::removeStaleTemporaries(store->path());
    QObject::connect(&residence_, &Residence::menuRequested, tray.get(),
                     &TrayController::popUpMenuOnRequest);
    QObject::connect(&residence_, &Residence::startRequested, tray.get(),
                     [this] { startOnRequest(); });
    residence_.setQuitHandler([this] { return tray->quitOnRequest(); });
    MenuModel& menu = store->menu();
    menu.mnuOptionsItemEnabled = true;
    menu.mnuAboutItemEnabled = true;
    menu.commit();
    // Started for its menu by a shortcut while no copy ran: the menu, once start-up is done.
    if (menuSwitch)
        QTimer::singleShot(0, tray.get(), &TrayController::popUpMenuOnRequest);
    return false;
}

void Program::startOnRequest() {
    // Not behind a box that waits for an answer: it would only stack more boxes.
    if (QGuiApplication::modalWindow())
        return;
    if (store->autoStartOn() && store->writableByOthers().isEmpty())
        tray->mnuStartItem_Click();
    tray->popUpMenuOnRequest();
}

void Program::loadWindows() {
    store = std::make_unique<ItemStore>(mod, dialogs_);
    // The tray (the icon, the menu) comes first, then the windows it opens.
    tray =
        std::make_unique<TrayController>(programIcon(), store->menu(), dialogs_, starter_, desktop_,
                                         desktop_, desktop_, desktop_, clock_, makeTray_);
    frmLanternwick = std::make_unique<FrmLanternwick>(mod, dialogs_, desktop_, desktop_, desktop_);
    frmAbout = std::make_unique<FrmAbout>(frmLanternwick->windowIcon(), dialogs_, desktop_,
                                          desktop_, desktop_);
    frmBrowse = std::make_unique<FrmBrowse>(mod.AppFolder, desktop_);

    tray->setOptionsWindow(frmLanternwick.get());
    QObject::connect(tray.get(), &TrayController::optionsChosen, frmLanternwick.get(),
                     [this] { mnuOptionsItem_Click(); });
    QObject::connect(tray.get(), &TrayController::aboutChosen, frmAbout.get(),
                     [this] { mnuAboutItem_Click(); });
    QObject::connect(tray.get(), &TrayController::unloading, frmLanternwick.get(),
                     [this] { Chiudi(); });
    QObject::connect(
        frmLanternwick.get(), &FrmLanternwick::accepted, frmLanternwick.get(),
        [this](const SlotArray& items, bool autoStart) { store->replace(items, autoStart); });
    QObject::connect(
        frmLanternwick.get(), &FrmLanternwick::browseWanted, frmBrowse.get(),
        [this](const QString& commandLine, const QPoint& at) { browseFor(commandLine, at); });
    QObject::connect(frmLanternwick.get(), &FrmLanternwick::itemSelected, frmBrowse.get(),
                     [this](const QString& name) {
                         frmBrowse->setWindowTitle(
                             QStringLiteral("Lanternwick - Options - Browse [") + name +
                             QLatin1Char(']'));
                     });
    QObject::connect(frmBrowse.get(), &FrmBrowse::pathChosen, frmLanternwick.get(),
                     &FrmLanternwick::setChosenPath);
}

void Program::mnuOptionsItem_Click() {
    frmLanternwick->edit(store->items(), store->autoStartOn());
}

void Program::mnuAboutItem_Click() {
    frmAbout->placeForMenu(mod.PixelTwipsX, mod.PixelTwipsY);
    frmAbout->show();
    frmAbout->raise();
    frmAbout->activateWindow();
}

void Program::browseFor(const QString& commandLine, const QPoint& at) {
    frmBrowse->seed(commandLine);
    frmBrowse->move(at);
    frmBrowse->exec();
}

void Program::Chiudi() {
    frmAbout->close();
    frmBrowse->close();
    frmLanternwick->hide();
}

void Program::helpPath() {
    frmAbout->placeForHelp(mod.PixelTwipsX, mod.PixelTwipsY);
    frmAbout->exec();
    tray->mnuQuitItem_Click();
}
