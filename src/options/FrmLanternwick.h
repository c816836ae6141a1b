#pragma once

#include <QDialog>
#include <QPointer>
#include <QUrl>
#include <memory>

#include "core/MenuModel.h"
#include "forms/LazyDialog.h"

namespace Ui {
class frmLanternwick;
}

class Dialogs;
class EntryList;
class FrmAbout;
class FrmBrowse;
class Desktop;
class TrayController;
struct ModLanternwick;

// The Options window: it edits a list of the items, which OK writes to the tray's slots and
// to the database. The program's main window, hidden while Options is closed.
class FrmLanternwick : public LazyDialog {
    Q_OBJECT
public:
    FrmLanternwick(ModLanternwick& mod, Dialogs& dialogs, Desktop& desktop, TrayController& tray,
                   QWidget* parent = nullptr);
    ~FrmLanternwick() override;

    // The windows that Chiudi unloads and the menu opens; set once they are loaded.
    void setWindows(FrmAbout* about, FrmBrowse* browse);

protected:
    void build() override;

    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Menu commands that open windows.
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

    // Exit: every window of the program closes.
    void Chiudi();

    std::unique_ptr<Ui::frmLanternwick> ui_;
    int singleSelected() const;
    void focusControl(QWidget* control);
    QPoint inputBoxPlace() const;
    void setOptionsShowing(bool showing);
    // Hides the window after OK or Cancel.
    void closeOptions();

    ModLanternwick& mod_;
    Dialogs& dialogs_;
    Desktop& desktop_;
    TrayController& tray_;
    MenuModel& menu_; // the tray's slots, written on OK
    std::unique_ptr<EntryList> list_;
    QPointer<FrmAbout> frmAbout_;
    QPointer<FrmBrowse> frmBrowse_;
    bool shownBefore_ = false;
};
