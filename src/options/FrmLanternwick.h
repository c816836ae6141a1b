#pragma once

#include <QDialog>
#include <QPointer>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

#include "core/MenuModel.h"
#include "forms/LazyDialog.h"
#include "notify/MenuCommands.h"
#include "platform/Tray.h"

namespace Ui {
class frmLanternwick;
}

class Clock;
class Dialogs;
class EntryList;
class FrmAbout;
class FrmBrowse;
class ItemIcons;
class NotifyIcon;
class PopupMenu;
class ProcessStarter;
class Desktop;
struct ModLanternwick;

// The main window: hidden for the program's life, it owns the notification icon and the
// pop-up menu with the item slots, and is shown only as the Options window.
class FrmLanternwick : public LazyDialog {
    Q_OBJECT
public:
    FrmLanternwick(ModLanternwick& mod, Dialogs& dialogs, ProcessStarter& starter, Desktop& desktop,
                   Clock& clock, TrayFactory makeTray, QWidget* parent = nullptr);
    ~FrmLanternwick() override;

    // The windows that Chiudi unloads and the menu opens; set once they are loaded.
    void setWindows(FrmAbout* about, FrmBrowse* browse);

    MenuModel& menu() { return menu_; }
    PopupMenu* mnuMain() const { return mnuMain_; }
    ItemIcons* itemIcons() const { return itemIcons_; }
    NotifyIcon* notifyIcon() const { return notifyIcon_; }
    bool OptionsShowing = false;
    int IconMouseMessage = 0;

    // The menu commands that start-up runs as well as the menu.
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
    // Exit has closed every window: the program ends.
    void programEnded();

protected:
    void build() override;

    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Menu commands.
    void mnuItems_Click(int index);
    void mnuAboutItem_Click();
    void mnuOptionsItem_Click();

    // The Options window.
    EntryList& lstItems(); // built with the controls the first time they are needed
    void lstItems_Click();
    void cmdSelectAll_Click();
    void cmdInvertSelection_Click();
    void cmdAdd_Click();
    void cmdRename_Click();
    void cmdRemove_Click();
    void cmdBrowse_Click();
    void txtPath_Change();
    void txtPath_GotFocus();
    void chkSelected_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    bool NomeOK(const QString& name);
    // NomeOK, saying in a box with this title when the name is taken.
    bool nameAvailable(const QString& name, const QString& warningTitle);
    // Puts a new entry in its sorted place, selected alone; none for an empty text.
    void insertSelectedAlone(const QString& entry);

    // Files dropped on the list (an application's entry or a program, added as an item) and
    // on the path box (its path becomes the command line). True for an event taken here.
    bool takeDrop(bool onPathBox, QEvent* event);
    void lstItems_Drop(const QList<QUrl>& urls);
    void txtPath_Drop(const QList<QUrl>& urls);
    // The one local file of a drop; empty, after saying why, for any other drop.
    QString droppedPath(const QList<QUrl>& urls);
    static QString optionsWarning();
    void warn(const QString& text, const QString& title = optionsWarning());

    // The icon's callback with the mouse message it carries.
    void picNotifier_MouseMove(int mouseMessage);
    // The menu at the press (where the icon saw it) or else at the pointer, beside the icon's
    // area where known; Options first if open.
    void popUpAtPointer(std::optional<QPoint> press, std::function<QRect()> iconArea);
    void Chiudi();

    std::unique_ptr<Ui::frmLanternwick> ui_;
    int singleSelected() const;
    void focusControl(QWidget* control);
    QPoint inputBoxPlace() const;
    void Form_Load();
    void Form_Unload();
    void withholdMenuFromHost();
    // Hides the window after OK or Cancel.
    void closeOptions();

    ModLanternwick& mod_;
    Dialogs& dialogs_;
    Desktop& desktop_;
    Clock& clock_;
    TrayFactory makeTray_;
    std::unique_ptr<EntryList> list_;
    MenuModel menu_;
    MenuCommands commands_;
    PopupMenu* mnuMain_ = nullptr;
    ItemIcons* itemIcons_ = nullptr;
    NotifyIcon* notifyIcon_ = nullptr;
    QPointer<FrmAbout> frmAbout_;
    QPointer<FrmBrowse> frmBrowse_;
    bool unloaded_ = false;
    bool shownBefore_ = false;
};
