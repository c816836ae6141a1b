#include "notify/TrayController.h"

#include <QApplication>
#include <QEvent>
#include <QPixmapCache>
#include <QTimer>
#include <QWidget>

#include "notify/ItemIcons.h"
#include "notify/NotifyIcon.h"
#include "notify/PopupMenu.h"
#include "platform/Desktop.h"

TrayController::TrayController(const QIcon& icon, Dialogs& dialogs, ProcessStarter& starter,
                               Desktop& desktop, Clock& clock, const TrayFactory& makeTray,
                               QObject* parent)
    : QObject(parent), desktop_(desktop), commands_(menu_, starter, dialogs) {
    itemIcons_ = new ItemIcons(desktop_, desktop_, clock, ItemIcons::afterStartMs, this);
    mnuMain_ = new PopupMenu(menu_, *itemIcons_);
    connect(mnuMain_, &PopupMenu::itemChosen, this, &TrayController::mnuItems_Click);
    connect(mnuMain_, &PopupMenu::startChosen, this, &TrayController::mnuStartItem_Click);
    connect(mnuMain_, &PopupMenu::optionsChosen, this, &TrayController::optionsChosen);
    connect(mnuMain_, &PopupMenu::aboutChosen, this, &TrayController::aboutChosen);
    connect(mnuMain_, &PopupMenu::quitChosen, this, &TrayController::mnuQuitItem_Click);

    notifyIcon_ = new NotifyIcon(icon, makeTray, clock, this);
    connect(notifyIcon_, &NotifyIcon::clicked, this, &TrayController::trayClicked);
    connect(notifyIcon_, &NotifyIcon::unseen, this,
            [this] { desktop_.notify(NotifyIcon::unseenSummary(), NotifyIcon::unseenText()); });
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
    // Boxes come and go through the whole program (start-up, Options, the menu's commands):
    // their showing and hiding is watched here, where the menu is offered or not.
    qApp->installEventFilter(this);
}

bool TrayController::eventFilter(QObject* watched, QEvent* event) {
    if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) &&
        watched->isWidgetType()) {
        const auto* widget = static_cast<QWidget*>(watched);
        // After the event: a box that hides is the modal window until its hide is done.
        if (widget->isWindow() && widget->isModal())
            QTimer::singleShot(0, this, &TrayController::offerMenuOrStandIn);
    }
    return QObject::eventFilter(watched, event);
}

void TrayController::offerMenuOrStandIn() {
    QString standIn;
    if (const QWidget* box = QApplication::activeModalWidget())
        standIn = box->windowTitle().isEmpty() ? QStringLiteral("Lanternwick") : box->windowTitle();
    else if (optionsShowing_)
        standIn = optionsTitle();
    notifyIcon_->setMenuStandIn(standIn);
}

bool TrayController::bringWaitingWindow(const QString& activationToken) {
    if (QWidget* box = QApplication::activeModalWidget()) {
        desktop_.bringToFront(box, activationToken);
        return true;
    }
    if (optionsShowing_) {
        // Also a minimised one, or one behind other windows.
        emit optionsWanted(activationToken);
        return true;
    }
    return false;
}

TrayController::~TrayController() {
    if (!unloaded_)
        notifyIcon_->remove();
    delete mnuMain_; // a window of its own, parented to none
}

void TrayController::setOptionsShowing(bool showing) {
    optionsShowing_ = showing;
    // A host that draws the menu itself must not offer it while the Options window is open.
    offerMenuOrStandIn();
}

void TrayController::trayClicked(const TrayClick& click) {
    picNotifier_MouseMove(NotifyIcon::mouseMessage(click), click);
}

void TrayController::picNotifier_MouseMove(int mouseMessage, const TrayClick& click) {
    IconMouseMessage = mouseMessage;
    const bool opensMenu = IconMouseMessage == NotifyIcon::WM_LBUTTONDBLCLK ||
                           IconMouseMessage == NotifyIcon::WM_LBUTTONDOWN ||
                           IconMouseMessage == NotifyIcon::WM_RBUTTONDBLCLK ||
                           IconMouseMessage == NotifyIcon::WM_RBUTTONDOWN;
    // While a window waits for the user any click finds it again, the middle button's too.
    if (bringWaitingWindow(click.activationToken))
        return;
    if (opensMenu)
        popUpAtPointer(click.pressAt, click.iconArea);
}

void TrayController::popUpMenuOnRequest() {
    if (!bringWaitingWindow(QString()))
        popUpAtPointer(std::nullopt, {});
}

void TrayController::popUpAtPointer(std::optional<QPoint> press, std::function<QRect()> iconArea) {
    // Clicks reach the program only where the host does not draw the menu itself.
    if (desktop_.canPopUpAtCursor())
        mnuMain_->popUpFromIcon(press ? *press : desktop_.pointerPosition(), std::move(iconArea));
}

void TrayController::mnuItems_Click(int index) {
    commands_.mnuItems_Click(index);
}

void TrayController::mnuStartItem_Click() {
    commands_.mnuStartItem_Click();
}

void TrayController::mnuQuitItem_Click() {
    Chiudi();
    emit programEnded();
}

bool TrayController::quitOnRequest() {
    if (unloaded_ || optionsShowing_ || QApplication::activeModalWidget() ||
        QApplication::activePopupWidget())
        return false;
    // After the answer has gone out.
    QTimer::singleShot(0, this, &TrayController::mnuQuitItem_Click);
    return true;
}

void TrayController::Chiudi() {
    if (unloaded_)
        return;
    unloaded_ = true;
    notifyIcon_->remove();
    mnuMain_->close();
    emit unloading();
}
