#pragma once

#include <QDialog>
#include <QMargins>
#include <functional>
#include <memory>

#include "forms/LazyDialog.h"

namespace Ui {
class frmAbout;
}

class Clipboard;
class Memory;
class WindowSystem;
class Dialogs;

// The About window: version, the maker's addresses and the documentation text.
class FrmAbout : public LazyDialog {
    Q_OBJECT
public:
    FrmAbout(const QIcon& icon, Dialogs& dialogs, WindowSystem& windows, Clipboard& clipboard,
             Memory& memory, QWidget* parent = nullptr);
    ~FrmAbout() override;

    QString versionCaption() const;
    void setVersion(int major, int minor);

    // The documentation box's text, CR LF line ends and all, as start-up put it there.
    void setDocumentation(const QString& text);
    QString documentation() const { return text_; }
    // The selection in the documentation box, counted in that text's characters.
    int selectionStart();
    int selectionLength();

    // Places the window as the menu's About entry wants it (centred, kept on the screen) or
    // as the help switches want it (centred), by the size of its frame where it is known.
    void placeForMenu(int pixelTwipsX, int pixelTwipsY);
    void placeForHelp(int pixelTwipsX, int pixelTwipsY);

protected:
    void build() override;
    void placeAddresses();

    bool event(QEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Activate();
    void cmdOK_Click();
    void lblURL_Click();
    void lbleMail_Click();

    QSize sizeInTwips(int pixelTwipsX, int pixelTwipsY);
    // Places the window now, and once more when the manager has framed it if its frame is not
    // known yet (the first show): a window is centred by its outer size.
    void place(const std::function<QPoint(QSize)>& frameTopLeftForSize, int pixelTwipsX,
               int pixelTwipsY);
    bool framed() const;
    std::function<void()> placeWhenFramed_;
    QMargins frame_; // the manager's frame around the window, once seen

    std::unique_ptr<Ui::frmAbout> ui_;
    void setSelection(int start, int length);
    int shownPosition(int textPosition) const;
    int textPosition(int shownPosition) const;
    void copyAddress(const QString& address, const QString& message, const QString& title);

    Dialogs& dialogs_;
    WindowSystem& windows_;
    Clipboard& clipboard_;
    Memory& memory_;
    QString text_;
    QIcon icon_;
    QString caption_;
    bool justShown_ = false;
    bool leftForOwnWindow_ = false;
};
