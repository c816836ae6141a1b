#include "options/FrmLanternwick.h"

#include "about/FrmAbout.h"
#include "browse/FrmBrowse.h"
#include "core/ModLanternwick.h"
#include "forms/ProgramIcon.h"
#include "notify/ItemIcons.h"
#include "notify/NotifyIcon.h"
#include "notify/PopupMenu.h"
#include "options/EntryList.h"
#include "platform/Desktop.h"
#include "platform/WindowHints.h"
#include "ui_frmLanternwick.h"

#include <QApplication>
#include <QPixmapCache>
#include <QTimer>

FrmLanternwick::FrmLanternwick(ModLanternwick& mod, Dialogs& dialogs, ProcessStarter& starter,
                               Desktop& desktop, Clock& clock, TrayFactory makeTray,
                               QWidget* parent)
    : LazyDialog(parent), mod_(mod), dialogs_(dialogs), desktop_(desktop), clock_(clock),
      makeTray_(std::move(makeTray)), commands_(menu_, starter, dialogs) {
    setWindowIcon(programIcon());
    // A fixed tool window whose only ways out are OK and Cancel.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    keepFixedToolWindow(this, TaskbarButton::Shown);
    itemIcons_ = new ItemIcons(desktop_, clock_, ItemIcons::afterStartMs, this);
    mnuMain_ = new PopupMenu(menu_, *itemIcons_, this);
    connect(mnuMain_, &PopupMenu::itemChosen, this, &FrmLanternwick::mnuItems_Click);
    connect(mnuMain_, &PopupMenu::startChosen, this, &FrmLanternwick::mnuStartItem_Click);
    connect(mnuMain_, &PopupMenu::optionsChosen, this, &FrmLanternwick::mnuOptionsItem_Click);
    connect(mnuMain_, &PopupMenu::aboutChosen, this, &FrmLanternwick::mnuAboutItem_Click);
    connect(mnuMain_, &PopupMenu::quitChosen, this, &FrmLanternwick::mnuQuitItem_Click);
    Form_Load();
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

void FrmLanternwick::Form_Load() {
    notifyIcon_ = new NotifyIcon(windowIcon(), makeTray_, clock_, this);
    connect(notifyIcon_, &NotifyIcon::mouseMessageReceived, this,
            &FrmLanternwick::picNotifier_MouseMove);
    connect(notifyIcon_, &NotifyIcon::unseen, this,
            [this] { desktop_.notify(NotifyIcon::unseenSummary(), NotifyIcon::unseenText()); });
    OptionsShowing = false;
    notifyIcon_->attachMenu(mnuMain_);
    // What drawing the menu left behind (its window's picture, the style's cached pictures,
    // freed heap pages) goes back once it has closed: the program sits idle between menus.
    connect(mnuMain_, &QMenu::aboutToHide, this, [this] {
        QTimer::singleShot(0, this, [this] {
            if (!mnuMain_->isVisible()) {
                mnuMain_->releaseWindow();
                QPixmapCache::clear();
                desktop_.releaseFreeMemory();
            }
        });
    });
    notifyIcon_->add();
    hide();
}

void FrmLanternwick::withholdMenuFromHost() {
    // A host that draws the menu itself must not offer it while the Options window is open.
    notifyIcon_->setMenuWithheld(OptionsShowing);
}

void FrmLanternwick::picNotifier_MouseMove(int mouseMessage) {
    IconMouseMessage = mouseMessage;
    const bool opensMenu = IconMouseMessage == NotifyIcon::WM_LBUTTONDBLCLK ||
                           IconMouseMessage == NotifyIcon::WM_LBUTTONDOWN ||
                           IconMouseMessage == NotifyIcon::WM_RBUTTONDBLCLK ||
                           IconMouseMessage == NotifyIcon::WM_RBUTTONDOWN;
    // While Options is open any click finds it again (popUpAtPointer brings it up).
    if (OptionsShowing || opensMenu)
        popUpAtPointer(notifyIcon_->pressPosition(), [this] { return notifyIcon_->geometry(); });
}

void FrmLanternwick::popUpMenuOnRequest() {
    popUpAtPointer(std::nullopt, {});
}

void FrmLanternwick::popUpAtPointer(std::optional<QPoint> press, std::function<QRect()> iconArea) {
    // A box that a command opened waits for its answer: as the menu could not be used then,
    // a click or a request changes nothing (and opens no box inside the box).
    if (QGuiApplication::modalWindow())
        return;
    if (OptionsShowing) {
        // No menu while Options is open; a click finds the window again, also a minimised
        // one or one behind other windows.
        desktop_.bringToFront(this, notifyIcon_->activationToken());
        return;
    }
    // Clicks reach the program only where the host does not draw the menu itself.
    if (desktop_.canPopUpAtCursor())
        mnuMain_->popUpFromIcon(press ? *press : desktop_.pointerPosition(), std::move(iconArea));
}

void FrmLanternwick::mnuItems_Click(int index) {
    commands_.mnuItems_Click(index);
}

void FrmLanternwick::mnuStartItem_Click() {
    commands_.mnuStartItem_Click();
}

void FrmLanternwick::mnuQuitItem_Click() {
    Form_Unload();
    emit programEnded();
}

bool FrmLanternwick::quitOnRequest() {
    if (unloaded_ || OptionsShowing || QApplication::activeModalWidget() ||
        QApplication::activePopupWidget())
        return false;
    // After the answer has gone out.
    QTimer::singleShot(0, this, &FrmLanternwick::mnuQuitItem_Click);
    return true;
}

void FrmLanternwick::Form_Unload() {
    Chiudi();
}

void FrmLanternwick::Chiudi() {
    if (unloaded_)
        return;
    unloaded_ = true;
    if (notifyIcon_)
        notifyIcon_->remove();
    if (frmAbout_)
        frmAbout_->close();
    if (frmBrowse_)
        frmBrowse_->close();
    mnuMain_->close();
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
