/*
 * Checks that the Qt-backed message and input boxes show their given text as plain text, never as
 * markup. whenShown inspects each modal box from inside the box's own event loop and then rejects
 * it, so the blocking call returns.
 */
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include "platform/Dialogs.h"

namespace {

// Runs a check on the modal box once it is up, then closes it.
template <typename Box, typename Check> void whenShown(Check check) {
    // A zero-delay timer fires once the modal call has entered its event loop, so the box is
    // already up. The first visible top-level widget of type Box is checked and then rejected.
    QTimer::singleShot(0, [check] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = dynamic_cast<Box*>(w); box && box->isVisible()) {
                check(box);
                box->reject();
                return;
            }
        }
        ADD_FAILURE() << "no box was shown";
    });
}

} // namespace

// Names and paths are shown as they are: never read as markup, line breaks kept.
TEST(QtDialogsText, MessageAndInputBoxesShowTheirTextPlainWithItsLineBreaks) {
    QtDialogs dialogs(15, 15);
    const QString name = QStringLiteral("Editor <b>beta</b>");
    whenShown<QMessageBox>([&](QMessageBox* box) {
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        // The "\r\n" passed in is shown as a single "\n" line break.
        EXPECT_EQ(box->text(), QStringLiteral("Error Starting ") + name + QStringLiteral("\nnext"));
        // QMessageBox's internal label must be plain text too, not only the box's own format
        // setting.
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
    });
    dialogs.messageBox(QStringLiteral("Error Starting ") + name + QStringLiteral("\r\nnext"),
                       QStringLiteral("Lanternwick - Warning!"), Dialogs::Icon::Warning,
                       Dialogs::Buttons::Ok);

    whenShown<QDialog>([&](QDialog* box) {
        auto* prompt = box->findChild<QLabel*>();
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(prompt->textFormat(), Qt::PlainText);
        EXPECT_EQ(prompt->text(), name);
        auto* edit = box->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), QStringLiteral("<i>x</i>"));
    });
    // The default text is shown literally in the edit. Rejecting the input box makes inputBox
    // return an empty string.
    EXPECT_TRUE(dialogs
                    .inputBox(name, QStringLiteral("Lanternwick - Add Item"),
                              QStringLiteral("<i>x</i>"), 0, 0)
                    .isEmpty());
}
