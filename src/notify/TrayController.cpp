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

TrayController::TrayController(const QIcon& icon, MenuModel& menu, Dialogs& dialogs,
                               ProcessStarter& starter, WindowSystem& windows, Notices& notices,
                               Memory& memory, ApplicationIconLookup& iconLookup, Clock& clock,
                               const TrayFactory& makeTray, QObject* parent)
    : QObject(parent), windows_(windows), notices_(notices), memory_(memory), menu_(menu),
      commands_(menu_, starter, dialogs) {
    itemIcons_ = new ItemIcons(iconLookup, memory_, clock, ItemIcons::afterStartMs, this);
    mnuMain_ = new PopupMenu(menu_, *itemIcons_);
    connect(mnuMain_, &PopupMenu::itemChosen, this, &TrayController::mnuItems_Click);
    connect(mnuMain_, &PopupMenu::startChosen, this, &TrayController::mnuStartItem_Click);
    connect(mnuMain_, &PopupMenu::optionsChosen, this, &TrayController::optionsChosen);
    connect(mnuMain_, &PopupMenu::aboutChosen, this, &TrayController::aboutChosen);
    connect(mnuMain_, &PopupMenu::quitChosen, this, &TrayController::mnuQuitItem_Click);

    notifyIcon_ = new NotifyIcon(icon, makeTray, clock, this);
    connect(notifyIcon_, &NotifyIcon::clicked, this, &TrayController::picNotifier_MouseMove);
    connect(notifyIcon_, &NotifyIcon::unseen, this,
            [this] { notices_.notify(NotifyIcon::unseenSummary(), NotifyIcon::unseenText()); });
    notifyIcon_->attachMenu(mnuMain_, offer_);
    // What drawing the menu left behind (its window's picture, the style's cached pictures,
    // freed heap pages) goes back once it has closed: the program sits idle between menus.
    connect(mnuMain_, &QMenu::aboutToHide, this, [this] {
        QTimer::singleShot(0, this, [this] {
            if (!mnuMain_->isVisible()) {
                mnuMain_->releaseWindow();
                QPixmapCache::clear();
                memory_.releaseFreeMemory();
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
        // Options' own showing and hiding changes the offer at once: a click that follows
        // must find the menu offered as the window is.
        if (widget == options_ && !event->spontaneous())
            offerMenuOrStandIn();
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
    else if (optionsShowing())
        standIn = optionsTitle();
    offer_.setStandIn(standIn);
}

bool TrayController::bringWaitingWindow(const QString& activationToken) {
    if (QWidget* box = QApplication::activeModalWidget()) {
        windows_.bringToFront(box, activationToken);
        return true;
    }
    if (optionsShowing()) {
        // Also a minimised one, or one behind other windows.
        windows_.bringToFront(options_, activationToken);
        return true;
    }
    return false;
}

TrayController::~TrayController() {
    if (!unloaded_)
        notifyIcon_->remove();
    delete mnuMain_; // a window of its own, parented to none
}

void TrayController::setOptionsWindow(QWidget* options) {
    options_ = options;
    offerMenuOrStandIn();
}

bool TrayController::optionsShowing() const {
    return options_ && options_->isVisible();
}

// The menu's rules are written in the mouse messages that Windows' shell sends with an icon's
// callback; here, and nowhere else, a click is read as one.
void TrayController::picNotifier_MouseMove(const TrayClick& click) {
    constexpr int WM_LBUTTONDOWN = 513, WM_LBUTTONDBLCLK = 515, WM_RBUTTONDOWN = 516,
                  WM_RBUTTONDBLCLK = 518, WM_MBUTTONDOWN = 519;
    switch (click.button) {
    case TrayClick::Button::Left:
        IconMouseMessage = click.doubleClick ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
        break;
    case TrayClick::Button::Right:
        IconMouseMessage = click.doubleClick ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN;
        break;
    case TrayClick::Button::Middle:
        IconMouseMessage = WM_MBUTTONDOWN;
        break;
    case TrayClick::Button::None:
        IconMouseMessage = 0;
        break;
    }
    const bool opensMenu =
        IconMouseMessage == WM_LBUTTONDBLCLK || IconMouseMessage == WM_LBUTTONDOWN ||
        IconMouseMessage == WM_RBUTTONDBLCLK || IconMouseMessage == WM_RBUTTONDOWN;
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
    if (windows_.canPopUpAtCursor())
        mnuMain_->popUpFromIcon(press ? *press : windows_.pointerPosition(), std::move(iconArea));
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
    if (unloaded_ || optionsShowing() || QApplication::activeModalWidget() ||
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
