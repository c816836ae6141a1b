#include "options/FrmLanternwick.h"

#include "about/FrmAbout.h"
#include "browse/FrmBrowse.h"
#include "core/ModLanternwick.h"
#include "forms/ProgramIcon.h"
#include "notify/TrayController.h"
#include "options/EntryList.h"
#include "platform/Desktop.h"
#include "platform/WindowHints.h"
#include "ui_frmLanternwick.h"

FrmLanternwick::FrmLanternwick(ModLanternwick& mod, Dialogs& dialogs, Desktop& desktop,
                               TrayController& tray, QWidget* parent)
    : LazyDialog(parent), mod_(mod), dialogs_(dialogs), desktop_(desktop), tray_(tray),
      menu_(tray.menu()) {
    setWindowIcon(programIcon());
    // A fixed tool window whose only ways out are OK and Cancel.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    keepFixedToolWindow(this, TaskbarButton::Shown);
    connect(&tray_, &TrayController::optionsChosen, this, &FrmLanternwick::mnuOptionsItem_Click);
    connect(&tray_, &TrayController::aboutChosen, this, &FrmLanternwick::mnuAboutItem_Click);
    // No menu while Options is open; a click finds the window again, also a minimised one or
    // one behind other windows.
    connect(&tray_, &TrayController::optionsWanted, this,
            [this](const QString& token) { desktop_.bringToFront(this, token); });
    connect(&tray_, &TrayController::unloading, this, &FrmLanternwick::Chiudi);
    setOptionsShowing(false);
    hide();
}

FrmLanternwick::~FrmLanternwick() {
    Chiudi();
}

void FrmLanternwick::setWindows(FrmAbout* about, FrmBrowse* browse) {
    frmAbout_ = about;
    frmBrowse_ = browse;
    if (browse)
        connect(browse, &FrmBrowse::pathChosen, this, [this](const QString& path) {
            ensureBuilt();
            ui_->txtPath->setText(path);
        });
}

// The window's being open is the tray's one state: it withholds the menu meanwhile.
void FrmLanternwick::setOptionsShowing(bool showing) {
    tray_.setOptionsShowing(showing);
}

void FrmLanternwick::Chiudi() {
    if (frmAbout_)
        frmAbout_->close();
    if (frmBrowse_)
        frmBrowse_->close();
    hide();
}

void FrmLanternwick::mnuAboutItem_Click() {
    if (!frmAbout_)
        return;
    frmAbout_->placeForMenu(mod_.PixelTwipsX, mod_.PixelTwipsY);
    frmAbout_->show();
    frmAbout_->raise();
    frmAbout_->activateWindow();
}
