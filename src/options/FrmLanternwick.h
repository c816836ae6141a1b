#pragma once

#include <QDialog>
#include <QUrl>
#include <memory>

#include "core/MenuModel.h"
#include "forms/LazyDialog.h"

namespace Ui {
class frmLanternwick;
}

class Dialogs;
class EntryList;
class FileSystemView;
class Memory;
class WindowSystem;
struct ModLanternwick;

// The Options window: it edits a copy of the items in a list and hands the list back on OK.
// Hidden while Options is closed.
class FrmLanternwick : public LazyDialog {
    Q_OBJECT
public:
    FrmLanternwick(const ModLanternwick& mod, Dialogs& dialogs, WindowSystem& windows,
                   FileSystemView& files, Memory& memory, QWidget* parent = nullptr);
    ~FrmLanternwick() override;

    // Opens the window on a copy of these items and this AutoStart setting.
    void edit(const SlotArray& items, bool autoStart);
    // The file that Browse chose for the selected item.
    void setChosenPath(const QString& path);

signals:
    // OK: the edited items, in their slots, and the AutoStart setting.
    void accepted(const SlotArray& items, bool autoStart);
    // Browse is wanted for the selected item's command line, its window at this place.
    void browseWanted(const QString& commandLine, const QPoint& at);
    // One item is selected now, with this name (Browse's title names it).
    void itemSelected(const QString& name);

protected:
    void build() override;

    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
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

    std::unique_ptr<Ui::frmLanternwick> ui_;
    int singleSelected() const;
    void focusControl(QWidget* control);
    QPoint inputBoxPlace() const;
    // Hides the window after OK or Cancel.
    void closeOptions();

    const ModLanternwick& mod_;
    Dialogs& dialogs_;
    WindowSystem& windows_;
    FileSystemView& files_;
    Memory& memory_;
    std::unique_ptr<EntryList> list_;
    bool shownBefore_ = false;
};
