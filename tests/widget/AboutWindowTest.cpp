/*
 * Checks the About window with real widgets: its version caption, picture and layout, and the
 * selection it sets in the documentation on activation. It also covers copying the two addresses,
 * the window's placement, and its fixed-pitch text face. FrmAbout gets its messages from
 * FakeDialogs and its desktop services from one FakeDesktop passed for three roles. The selection
 * is set when the window becomes active, so selection tests call activate and wait for focus
 * before reading it. Another program window active in between resets the selection; a message box
 * does not.
 */
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "Controls.h"
#include "FakeClock.h"
#include "FakeDesktop.h"
#include "FakeDialogs.h"
#include "FakeTray.h"
#include "LanternwickInfo.h"
#include "MainWindowFixture.h"
#include "QtPrinters.h"
#include "RecordingStarter.h"
#include "about/AboutPlacement.h"
#include "about/FrmAbout.h"
#include "notify/PopupMenu.h"
#include "notify/TrayController.h"
#include "options/FrmLanternwick.h"
#include "startup/Documentation.h"
#include "startup/Program.h"

namespace {

// The documentation as this system's build ships it: beside the built program.
QString builtFolder() {
    // The folder of the built program, with a trailing slash, is where the tests load the
    // documentation from.
    return QFileInfo(QStringLiteral(LW_PROGRAM_PATH)).absolutePath() + QLatin1Char('/');
}

void activate(QWidget* window) {
    window->show();
    window->activateWindow();
    // Activation under a window system is asynchronous, so this polls for up to two seconds
    // instead of assuming activateWindow takes effect at once.
    EXPECT_TRUE(QTest::qWaitFor([window] { return window->isActiveWindow(); }, 2000))
        << "the window did not become active";
    // The About window learns which window took over once the change is complete.
    QCoreApplication::processEvents();
}

struct AboutWindow : ::testing::Test {
    FakeDialogs dialogs;
    FakeDesktop desktop;
    // about is declared after dialogs and desktop, so both exist before they are passed to it.
    FrmAbout about{QIcon(), dialogs, desktop, desktop, desktop};

    QString selected() {
        // The selected text is cut from the documentation at the window's reported start and
        // length.
        return about.documentation().mid(about.selectionStart(), about.selectionLength());
    }
};

struct SelectionCase {
    const char* name;
    QString text;
    int start;
    int length;
    friend void PrintTo(const SelectionCase& c, std::ostream* os) { *os << c.name; }
};

class AboutSelection : public AboutWindow, public ::testing::WithParamInterface<SelectionCase> {};

} // namespace

TEST_F(AboutWindow, VersionLabelNamesTheBuildsPlatformAndKeepsTheVersionField) {
    EXPECT_EQ(about.versionCaption(), QStringLiteral("Version 3.01 - For 64bit Linux Systems"));
    about.setVersion(3, 7);
    // "Version " is eight characters, so mid(8, 4) is the version field; for 12.34 only the "1" of
    // the major is kept.
    EXPECT_EQ(about.versionCaption().mid(8, 4), QStringLiteral("3.07"));
    about.setVersion(12, 34);
    EXPECT_EQ(about.versionCaption().mid(8, 4), QStringLiteral("1.34"));
    EXPECT_EQ(about.windowTitle(), QStringLiteral("Information About Lanternwick"));
    about.show();
    EXPECT_EQ(control<QLabel>(about, "lblURL")->toolTip(),
              QStringLiteral(" Click to Copy HomePage Address. "));
    EXPECT_EQ(control<QLabel>(about, "lbleMail")->toolTip(),
              QStringLiteral(" Click to Copy eMail Address. "));
    EXPECT_TRUE(control<QPlainTextEdit>(about, "txtReadMe")->isReadOnly());
}

// The picture is drawn from its SVG: 480 pixels square, the lantern's glow over the hill.
TEST_F(AboutWindow, ThePictureIsDrawnWithItsGlow) {
    about.show();
    const QLabel* label = control<QLabel>(about, "imgVutro");
    const QImage picture = label->pixmap().toImage();
    ASSERT_EQ(picture.size(), QSize(480, 480));
    EXPECT_TRUE(label->hasScaledContents());
    // (240, 380) lies below the centre of the 480-pixel picture and must be reddish; (240, 60)
    // near the top must be bluish.
    const QColor belowTheLantern = picture.pixelColor(240, 380);
    EXPECT_GT(belowTheLantern.red(), belowTheLantern.green() + 10) << "no glow: a dark hill";
    const QColor skyAboveIt = picture.pixelColor(240, 60);
    EXPECT_GT(skyAboveIt.blue(), skyAboveIt.red() + 30);
}

// At any font size each address follows its label at the same small gap on both rows, on
// the label's line, and stays inside the frame with the frame's inner margin to spare.
TEST(AboutLayout, AddressesFollowTheirLabelsInsideTheFrameAtEveryFontSize) {
    for (const double growth : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(growth);
        FakeDialogs dialogs;
        FakeDesktop desktop;
        FrmAbout about{QIcon(), dialogs, desktop, desktop, desktop};
        QFont font = about.font();
        // Each pass enlarges the font 1, 1.5 or 2 times before showing, so the layout is computed
        // at that size.
        font.setPointSizeF(font.pointSizeF() * growth);
        about.setFont(font);
        about.show();
        const QWidget* frame = control<QWidget>(about, "fraProgram");
        // The version label's left offset serves as the frame's inner margin.
        const int margin = control<QLabel>(about, "lblVersion")->x();
        int gap = -1;
        for (auto [labelName, addressName] :
             {std::pair{"lblURLLabel", "lblURL"}, std::pair{"lbleMailLabel", "lbleMail"}}) {
            SCOPED_TRACE(addressName);
            const QRect label = control<QLabel>(about, labelName)->geometry();
            const QRect address = control<QLabel>(about, addressName)->geometry();
            EXPECT_EQ(address.y(), label.y());
            // QRect::right() is left + width - 1, so the free pixels between label and address are
            // address.left - label.right - 1.
            const int between = address.left() - label.right() - 1;
            EXPECT_GT(between, 0);
            // The first row only records its gap; the second must match it.
            if (gap >= 0) {
                EXPECT_EQ(between, gap) << "the rows' gaps differ";
            }
            gap = between;
            EXPECT_GE(label.left(), margin);
            // The margin must be left on the right too: the address's right edge plus the margin
            // stays within the frame's last pixel column.
            EXPECT_LE(address.right() + margin, frame->width() - 1) << "at the frame's edge";
        }
    }
}

TEST_P(AboutSelection, FollowsTheHeadings) {
    about.setDocumentation(GetParam().text);
    activate(&about);
    EXPECT_EQ(about.selectionStart(), GetParam().start);
    EXPECT_EQ(about.selectionLength(), GetParam().length);
}

// "Intro\r\n" is seven characters and the tab the eighth, so the table-of-contents heading starts
// at index 8 and is 20 characters long.
const QString toc = QStringLiteral("Intro\r\n\t0. Table of Contents\r\n  1. x\r\n");

INSTANTIATE_TEST_SUITE_P(
    Texts, AboutSelection,
    ::testing::Values(
        SelectionCase{"BothHeadings",
                      toc + QStringLiteral("body\r\nA. Acknowledgements\r\nthanks\r\n"), 8, 20},
        SelectionCase{"OnlyAcknowledgements",
                      QStringLiteral("body\r\nA. Acknowledgements\r\nthanks\r\n"), 6 + 21, 0},
        SelectionCase{"AcknowledgementsAtTheVeryEnd", QStringLiteral("xA. Acknowledgements"), 20,
                      0},
        SelectionCase{"Neither", QStringLiteral("plain text\r\nmore\r\n"), 0, 0},
        SelectionCase{"WarningAtTheFirstCharacter", QStringLiteral(" WARNING! text"), 0, 0},
        SelectionCase{"TheErrorText",
                      documentationErrorText(QStringLiteral("/x/"), LwError::corrupted()), 35, 10}),
    [](const ::testing::TestParamInfo<SelectionCase>& info) {
        // Each case's name becomes the suffix of its test's name.
        return std::string(info.param.name);
    });

TEST_F(AboutWindow, TheShippedDocumentationSelectsItsTableOfContents) {
    about.setDocumentation(LoadDocumentation(builtFolder(), DocumentationCheck::shipped()));
    activate(&about);
    // With the real documentation the selection is the table-of-contents heading, without its tab
    // or line ending.
    EXPECT_EQ(selected(), QStringLiteral("0. Table of Contents"));
    // A second window given the error text selects its warning marker instead.
    FrmAbout failed(QIcon(), dialogs, desktop, desktop, desktop);
    const QString error = documentationErrorText(QStringLiteral("/x/"), LwError::corrupted());
    failed.setDocumentation(error);
    activate(&failed);
    EXPECT_EQ(error.mid(failed.selectionStart(), failed.selectionLength()),
              QStringLiteral(" WARNING! "));
}

TEST_F(AboutWindow, AddressesGoToTheClipboardWithAMessageEvenWhenItFails) {
    about.show();
    QLabel* email = control<QLabel>(about, "lbleMail");
    QTest::mouseClick(control<QLabel>(about, "lblURL"), Qt::LeftButton);
    // From here copying fails; the URL click before already succeeded.
    desktop.clipboardWorks = false;
    QTest::mouseClick(email, Qt::RightButton); // only the left button copies
    QTest::mouseClick(email, Qt::LeftButton);
    // Only the URL reached the clipboard: the right click copies nothing and the failed left click
    // adds nothing. The email label still shows its address.
    EXPECT_EQ(desktop.clipboard, QStringList{QStringLiteral(LW_HOMEPAGE)});
    EXPECT_EQ(email->text(), QStringLiteral(LW_EMAIL));
    // Two messages, one for the URL and one for the email even though its copy failed; the right
    // click shows none.
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].text,
              QStringLiteral(" Now You Can Paste HomePage Address into Your WWW Browser. "));
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Informations About Lanternwick - URL"));
    EXPECT_EQ(dialogs.shown[0].icon, Dialogs::Icon::Information);
    EXPECT_EQ(dialogs.shown[1].text,
              QStringLiteral(" Now You Can Paste eMail Address into Your Mailer. "));
    EXPECT_EQ(dialogs.shown[1].title, QStringLiteral("Informations About Lanternwick - eMail"));
}

TEST(AboutPlacement, FromTheMenuCentredRoundedAndKeptOnScreen) {
    // Each axis is (screen - window) / 2, rounded: (15360 - 9030) / 2 = 3165 and (11520 - 5700) /
    // 2 = 2910.
    EXPECT_EQ(AboutPlacement::fromMenu(15360, 11520, 9030, 5700), QPoint(3165, 2910));
    // Halves go to the even neighbour: (1001 - 0) / 2 = 500.5 becomes 500.
    EXPECT_EQ(AboutPlacement::fromMenu(1001, 1003, 0, 0), QPoint(500, 502));
    // Larger than the screen: the top-left corner.
    EXPECT_EQ(AboutPlacement::fromMenu(6000, 4000, 9030, 5700), QPoint(0, 0));
    // The help switches centre without limits.
    EXPECT_EQ(AboutPlacement::forHelp(6000, 4000, 9030, 5700), QPointF(-1515, -850));
}

TEST(AboutFromTheMenu, IsPlacedAndShownWithoutBlocking) {
    MainWindowParts parts;
    FakeDesktop& desktop = parts.desktop;
    // The screen is 4500 by 3000 (300 by 200 times 15), smaller than the window, so fromMenu
    // clamps to the corner.
    desktop.width = 300 * 15;
    desktop.height = 200 * 15;
    FrmAbout& about = *parts.program.frmAbout;
    // The menu's About action opens the window without a modal loop, so the checks below run while
    // it is shown.
    parts.tray.mnuMain()->mnuAboutItem->trigger();
    EXPECT_TRUE(about.isVisible());
    EXPECT_FALSE(about.isModal());
    EXPECT_EQ(about.pos(), QPoint(0, 0)); // larger than this small screen
    press(about, "cmdOK");
    EXPECT_FALSE(about.isVisible());
    // Closing with cmdOK hides the window and asks the desktop to release memory exactly once.
    EXPECT_EQ(desktop.memoryReleases, 1);
}

// The columns of the documentation and of the error text line up only in a face whose
// letters are all as wide: the one drawn, not only the one asked for.
TEST_F(AboutWindow, TheDocumentationIsDrawnInAFixedPitchFace) {
    about.setDocumentation(LoadDocumentation(builtFolder()));
    about.show();
    const QPlainTextEdit* text = control<QPlainTextEdit>(about, "txtReadMe");
    // Metrics come from the font set on the text box; the failure message names the family
    // actually matched.
    const QFontMetrics metrics(text->font());
    // Ten narrow and ten wide letters are equally wide only in a fixed-pitch face, and the hyphen
    // must be as wide as the space too.
    EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("iiiiiiiiii")),
              metrics.horizontalAdvance(QStringLiteral("WWWWWWWWWW")))
        << QFontInfo(text->font()).family().toStdString();
    EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("-")),
              metrics.horizontalAdvance(QStringLiteral(" ")));
    about.hide();
}

TEST_F(AboutWindow, AMessageBoxInBetweenLeavesTheSelectionAnotherProgramWindowResetsIt) {
    about.setDocumentation(LoadDocumentation(builtFolder()));
    activate(&about);
    // contents is the table-of-contents selection set on the first activation.
    const int contents = about.selectionStart();
    // The user went on reading further down.
    auto* text = about.findChild<QPlainTextEdit*>(QStringLiteral("txtReadMe"));
    ASSERT_NE(text, nullptr);
    QTextCursor cursor = text->textCursor();
    // The cursor selects characters 500 to 507, seven long, away from the heading, so the
    // documentation must be longer than that.
    cursor.setPosition(500);
    cursor.setPosition(507, QTextCursor::KeepAnchor);
    text->setTextCursor(cursor);
    const int reading = about.selectionStart();
    ASSERT_NE(reading, contents);
    QMessageBox box(QMessageBox::Information,
                    QStringLiteral("Informations About Lanternwick - URL"),
                    QStringLiteral("copied"));
    activate(&box);
    box.hide();
    activate(&about);
    EXPECT_EQ(about.selectionStart(), reading) << "the message box counted as a program window";
    EXPECT_EQ(about.selectionLength(), 7);

    // Another of the program's windows in between: the activation handler runs again.
    ModLanternwick mod = fixProgramValues(QStringLiteral("/tmp"), 96, 96, QString());
    FrmLanternwick options(mod, dialogs, desktop, desktop, desktop);
    activate(&options);
    activate(&about);
    // After the options window was active, reactivating the About window selects the table of
    // contents again.
    EXPECT_EQ(about.selectionStart(), contents);
    options.hide();
}
