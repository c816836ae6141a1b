/*
 * Shows the program's message and input boxes as modal Qt dialogs. Each is built on the stack and
 * run with exec(), so a call returns only once the user has answered. messageBox maps the
 * program's icon and button choices onto QMessageBox's. inputBox builds its own dialog from a
 * label, a one-line edit and OK/Cancel buttons, keeps line breaks out of the text, and places the
 * box from a position in twips using the per-pixel factors the object was built with.
 */
#include "platform/QtDialogs.h"

#include "startup/TextRules.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

// With Buttons::Ok the answer is Ok however the box was closed. Any other Buttons value gets Yes
// and No, with No as both the default and the Escape answer, so closing the box without choosing
// counts as No.
Dialogs::Answer QtDialogs::messageBox(const QString& text, const QString& title, Icon icon,
                                      Buttons buttons) {
    QMessageBox box;
    box.setWindowTitle(title);
    // CR LF in the program's texts is one line break on screen.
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
        box.exec();
        return Answer::Ok;
    }
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

// A cancelled box returns an empty text, the same as an accepted empty edit.
QString QtDialogs::inputBox(const QString& prompt, const QString& title, const QString& defaultText,
                            int leftTwips, int topTwips) {
    QDialog box;
    box.setWindowTitle(title);
    box.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    auto* layout = new QVBoxLayout(&box);
    auto* label = new QLabel(prompt, &box);
    auto* edit = new QLineEdit(withoutLineBreaks(defaultText), &box);
    label->setBuddy(edit);
    // A pasted line break would end up in the database file, which cannot hold one.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString& t) {
        const QString clean = withoutLineBreaks(t);
        // This comparison ends the recursion: setText fires textChanged again, and on that second
        // call the text is already clean.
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
    box.setMinimumWidth(360);
    // Twips become pixels by truncating division. For example, leftTwips 1440 with twipsX_ 15 puts
    // the box at x 96.
    box.move(leftTwips / twipsX_, topTwips / twipsY_);
    if (box.exec() != QDialog::Accepted)
        return {};
    return withoutLineBreaks(edit->text());
}
