#pragma once

#include <QPointer>

#include <QDialog>
#include <memory>

#include "forms/LazyDialog.h"

class FileSystemView;
class FileNameModel;

namespace Ui {
class frmBrowse;
}

// The Browse window: three linked lists (drive, folder, file), a name box and a pattern box.
// It is loaded once and only shown and hidden afterwards, so it keeps its values between uses.
class FrmBrowse : public LazyDialog {
    Q_OBJECT
public:
    FrmBrowse(const QString& appFolder, FileSystemView& files, QWidget* parent = nullptr);
    ~FrmBrowse() override;

    // The values the lists exchange. A setter gives false when its list cannot take the value
    // (no such volume, no such folder, a pattern it refuses) and then changes nothing.
    QString drive() const;
    bool setDrive(const QString& volumeRoot);
    QString folder() const;
    bool setFolder(const QString& path);
    QString fileListFolder() const { return fileFolder_; }
    QStringList files() const;
    bool setPattern(const QString& pattern);

    // Seeds the drive, folder and name from the selected item's command line. Seeding takes
    // what the lists can take and passes over the rest.
    void seed(const QString& commandLine);

signals:
    // OK hands the chosen path to the Options window's path box.
    void pathChosen(const QString& path);

protected:
    void build() override;

    void showEvent(QShowEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Activate();
    void drvBrowse_Change();
    void dirBrowse_Change();
    void filBrowse_Click();
    void txtBrowse_GotFocus();
    void cboPattern_Click();
    void cboPattern_Change();
    void cmdOK_Click();
    void cmdCancel_Click();
    // Closes the window, asking first, while it still has the keyboard, that the window it
    // was opened from gets it back: a manager that prevents focus stealing (xfwm4) accepts
    // that from the active window, where it may give the keyboard to another program's
    // window once this one has gone.
    void leave();

    std::unique_ptr<Ui::frmBrowse> ui_;
    FileNameModel* files_ = nullptr;
    void fillFolderList();
    void fillFileList();

    FileSystemView& fileSystem_;
    QPointer<QWidget> openedFrom_;
    QStringList volumes_;
    QString drive_;
    QString folder_;
    QString fileFolder_;
    QStringList patterns_{QStringLiteral("*")};
    bool executablesOnly_ = false;
    // A seeded command line whose program path is quoted, and what it seeded: OK with
    // nothing else chosen gives it back as it was.
    QString seededLine_;
    QString seededFolder_;
    QString seededName_;
};
