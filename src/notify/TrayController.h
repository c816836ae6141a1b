#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

#include "core/MenuModel.h"
#include "core/MenuOffer.h"
#include "notify/MenuCommands.h"
#include "platform/Tray.h"

class Clock;
class ApplicationIconLookup;
class Memory;
class Notices;
class WindowSystem;
class Dialogs;
class ItemIcons;
class NotifyIcon;
class PopupMenu;
class ProcessStarter;

// The program's interface in the tray: the icon, the pop-up menu with the item slots and
// their icons, the menu's commands and the rules for a click on the icon. While a window waits
// for the user (Options, or a box that asks for an answer) the menu is withheld, from the
// program's own pop-up and from hosts that draw it (they get one entry with the window's title
// in its place); a click, or that entry, then brings the window back with the keyboard.
class TrayController : public QObject {
    Q_OBJECT
public:
    // `menu`: the item store's slots and states, which outlive the tray.
    TrayController(const QIcon& icon, MenuModel& menu, Dialogs& dialogs, ProcessStarter& starter,
                   WindowSystem& windows, Notices& notices, Memory& memory,
                   ApplicationIconLookup& iconLookup, Clock& clock, const TrayFactory& makeTray,
                   QObject* parent = nullptr);
    ~TrayController() override;

    // The title on the entry that hosts show in place of the menu while Options is open.
    static QString optionsTitle() { return QStringLiteral("Lanternwick - Options"); }

    MenuModel& menu() { return menu_; }
    PopupMenu* mnuMain() const { return mnuMain_; }
    ItemIcons* itemIcons() const { return itemIcons_; }
    NotifyIcon* notifyIcon() const { return notifyIcon_; }

    // The last click's mouse message, as the shell numbers them (see picNotifier_MouseMove).
    int IconMouseMessage = 0;
    // Whether hosts are offered the menu now, or the waiting window's entry in its place.
    const MenuOffer& offer() const { return offer_; }
    // The Options window: while it shows, the menu is withheld everywhere and a click brings
    // it back. Its showing is asked of the window itself.
    void setOptionsWindow(QWidget* options);
    bool optionsShowing() const;

    // The menu's commands that start-up runs as well as the menu.
    void mnuStartItem_Click();
    void mnuQuitItem_Click();
    bool unloaded() const { return unloaded_; }

    // Another program asks the program to end (the uninstaller): Exit, unless Options, a
    // message or the menu is open, whose user would lose what is under way. True when the
    // program is ending.
    bool quitOnRequest();
    // Another start asked for the menu (a keyboard shortcut): as a click on the icon, at the
    // pointer, or Options to the front while it is open.
    void popUpMenuOnRequest();

signals:
    void optionsChosen();
    void aboutChosen();
    // Exit: the icon and the menu are gone; the windows close and the program ends.
    void unloading();
    void programEnded();

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // What hosts are given in place of the menu now: the title of the window that waits for
    // the user, or nothing.
    void offerMenuOrStandIn();
    // The window that waits for the user comes to the front; false when none waits.
    bool bringWaitingWindow(const QString& activationToken);
    // A click on the icon: the mouse message it is, and the menu for the ones that open it.
    void picNotifier_MouseMove(const TrayClick& click);
    // The menu at the press (where the icon saw it) or else at the pointer, beside the icon's
    // area where known.
    void popUpAtPointer(std::optional<QPoint> press, std::function<QRect()> iconArea);
    void mnuItems_Click(int index);
    void Chiudi();

    WindowSystem& windows_;
    Notices& notices_;
    Memory& memory_;
    MenuModel& menu_;
    MenuOffer offer_;
    MenuCommands commands_;
    ItemIcons* itemIcons_ = nullptr;
    PopupMenu* mnuMain_ = nullptr;
    NotifyIcon* notifyIcon_ = nullptr;
    QPointer<QWidget> options_;
    bool unloaded_ = false;
};
