#include "platform/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

#include "core/TextRules.h"
#include "platform/WindowSystem.h"

// The place given is that of the box's frame. Until a new window is mapped its frame is not
// known, and Qt would put its inside there: it gets the frame of the window it opens from.
QPoint QtDialogs::framePlace(const QPoint& frameTopLeft) {
    const QWidget* from = QApplication::activeWindow();
    if (!from || !from->isVisible())
        return frameTopLeft;
    const QMargins frame = frameExtents(from);
    return frameTopLeft + QPoint(frame.left(), frame.top());
}

// Wide enough for the whole title beside the frame's icon and buttons: the titles carry the
// place of the message at their end ("... - Remove Items"), which must not be cut off.
int QtDialogs::widthForTitle(const QString& title) {
    QFont font = QApplication::font();
    font.setBold(true);
    const int buttons = 4 * QFontMetrics(font).height() * 2;
    return QFontMetrics(font).horizontalAdvance(title) + buttons;
}

namespace {
// The window a box opens from gets the keyboard back when the box closes: the box is its
// transient, and it is activated again, since some managers (xfwm4) hand the focus to
// whichever window was active before otherwise.
class ReturnFocus {
public:
    ReturnFocus() : from_(QApplication::activeWindow()) {}
    ~ReturnFocus() { giveBack(); }
    QWidget* from() const { return from_; }
    void giveBack() const {
        if (from_ && from_->isVisible()) {
            from_->raise();
            from_->activateWindow();
        }
    }

private:
    QPointer<QWidget> from_;
};

// A box that asks for the keyboard back for the window it came from while it still has the
// keyboard itself, before it closes: a manager that prevents focus stealing (xfwm4) accepts
// that from the active program, where it may give the keyboard to another program's window
// first once the box has gone.
template <class Box> class Returning : public Box {
public:
    explicit Returning(const ReturnFocus& focus) : Box(focus.from()), focus_(focus) {}
    void done(int result) override {
        focus_.giveBack();
        Box::done(result);
    }

private:
    const ReturnFocus& focus_;
};
} // namespace

Dialogs::Answer QtDialogs::messageBox(const QString& text, const QString& title, Icon icon,
                                      Buttons buttons) {
    const ReturnFocus returnFocus;
    Returning<QMessageBox> box(returnFocus);
    box.setWindowTitle(title);
    // Names and paths are shown as they are, never read as markup; CR LF in the program's
    // texts is one line break on screen.
    box.setTextFormat(Qt::PlainText);
    box.setText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

    switch (icon) {
    case Icon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    if (buttons == Buttons::Ok) {
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
    } else {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
    }
    // A message box sizes itself to its text, laying itself out anew at each change: a
    // spacer across its grid, added last, keeps the title whole.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(
            new QSpacerItem(widthForTitle(title), 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
            grid->rowCount(), 0, 1, grid->columnCount());
    const int answer = box.exec();
    if (buttons == Buttons::Ok)
        return Answer::Ok;
    return answer == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

QString QtDialogs::inputBox(const QString& prompt, const QString& title, const QString& defaultText,
                            int leftTwips, int topTwips) {
    const ReturnFocus returnFocus;
    Returning<QDialog> box(returnFocus);
    box.setWindowTitle(title);
    box.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    auto* layout = new QVBoxLayout(&box);
    auto* label = new QLabel(prompt, &box);
    label->setTextFormat(Qt::PlainText);
    auto* edit = new QLineEdit(withoutLineBreaks(defaultText), &box);
    label->setBuddy(edit);
    // A pasted line break would end up in the database file, which cannot hold one.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString& t) {
        const QString clean = withoutLineBreaks(t);
        if (clean != t)
            edit->setText(clean);
    });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &box);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(buttons);
    edit->selectAll();
    box.setMinimumWidth(std::max(360, widthForTitle(title)));
    // The place is that of the box's frame, as for the program's own windows.
    box.move(framePlace(QPoint(leftTwips / twipsX_, topTwips / twipsY_)));
    if (box.exec() != QDialog::Accepted)
        return {};
    return withoutLineBreaks(edit->text());
}
