#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "Controls.h"
#include "FakeDesktop.h"
#include "FakeDialogs.h"
#include "MainWindowFixture.h"
#include "about/FrmAbout.h"
#include "browse/FrmBrowse.h"
#include "forms/Legibility.h"
#include "notify/PopupMenu.h"

namespace {

QPalette darkPalette() {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
    dark.setColor(QPalette::WindowText, QColor(0xe6, 0xe6, 0xe6));
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    dark.setColor(QPalette::Text, QColor(0xe6, 0xe6, 0xe6));
    dark.setColor(QPalette::Button, QColor(0x3c, 0x3c, 0x3c));
    dark.setColor(QPalette::ButtonText, QColor(0xe6, 0xe6, 0xe6));
    dark.setColor(QPalette::Highlight, QColor(0x2a, 0x5a, 0x9a));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    return dark; // the link colour stays the light palette's blue, as in many dark themes
}

struct PaletteCase {
    const char* name;
    bool dark;
};

// The application's palette for one test, and the one before it back afterwards.
class Focus : public ::testing::TestWithParam<PaletteCase> {
protected:
    void SetUp() override {
        before_ = QApplication::palette();
        if (GetParam().dark)
            QApplication::setPalette(darkPalette());
    }
    void TearDown() override { QApplication::setPalette(before_); }

    // The mark's contrast against the window just outside the control that has the focus:
    // the strongest of the pixels of the band 1 to 3 pixels around its left and top edges.
    static double markContrast(QWidget& window, QWidget* focused) {
        const QImage shot = window.grab().toImage();
        const QColor back = window.palette().color(QPalette::Window);
        const QRect r(focused->mapTo(&window, QPoint(0, 0)), focused->size());
        double best = 1.0;
        for (int d = 1; d <= 3; ++d) {
            for (const QPoint p :
                 {QPoint(r.left() - d, r.center().y()), QPoint(r.center().x(), r.top() - d)}) {
                if (shot.rect().contains(p))
                    best = std::max(best, Legibility::contrast(shot.pixelColor(p), back));
            }
        }
        return best;
    }

    // Each control of the shown window in turn takes the focus by the keyboard's Tab:
    // its mark is visible at 3:1 at least, from the window's first focus on.
    static void expectVisibleFocus(QWidget& window, std::initializer_list<const char*> controls) {
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        for (const char* name : controls) {
            SCOPED_TRACE(name);
            QWidget* c = control<QWidget>(window, name);
            ASSERT_NE(c, nullptr);
            c->setFocus(Qt::OtherFocusReason);
            QCoreApplication::processEvents();
            ASSERT_TRUE(c->hasFocus());
            EXPECT_GE(markContrast(window, c), 3.0);
        }
    }

    QPalette before_;
};

} // namespace

TEST_P(Focus, TheFocusedControlOfEachWindowIsMarkedAtThreeToOneFromTheFirstShow) {
    {
        MainWindowParts parts;
        parts.tray.menu().mnuItems[0] = {QStringLiteral("Kilo"), QStringLiteral("true"), true,
                                         true};
        parts.tray.menu().commit();
        parts.tray.mnuMain()->mnuOptionsItem->trigger();
        control<QListWidget>(parts.window, "lstItems")->setCurrentRow(0); // the path box opens
        expectVisibleFocus(parts.window, {"lstItems", "txtPath", "cmdBrowse", "chkSelected",
                                          "cmdOK", "cmdCancel"});
        FrmBrowse browse(parts.mod.AppFolder, parts.desktop);
        browse.show();
        expectVisibleFocus(browse, {"filBrowse", "dirBrowse", "txtBrowse", "cmdOK"});
    }
    FakeDialogs dialogs;
    FakeDesktop desktop;
    FrmAbout about(QIcon(), dialogs, desktop, desktop, desktop);
    about.show();
    // Shown, the text has the focus: marked before any key was pressed.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&about));
    QCoreApplication::processEvents();
    auto* text = control<QWidget>(about, "txtReadMe");
    ASSERT_TRUE(text->hasFocus());
    EXPECT_GE(markContrast(about, text), 3.0);
    // The text and OK look different when focused: only the focused one is marked.
    auto* ok = control<QWidget>(about, "cmdOK");
    EXPECT_LT(markContrast(about, ok), 1.5);
    expectVisibleFocus(about, {"cmdOK", "txtReadMe", "lblURL", "lbleMail"});
    EXPECT_LT(markContrast(about, text), 1.5);
}

// The addresses read as text does (4.5:1 on the window) in either palette.
TEST_P(Focus, AboutsAddressesReadAtTextContrast) {
    FakeDialogs dialogs;
    FakeDesktop desktop;
    FrmAbout about(QIcon(), dialogs, desktop, desktop, desktop);
    about.show();
    for (const char* name : {"lblURL", "lbleMail"}) {
        SCOPED_TRACE(name);
        auto* address = control<QLabel>(about, name);
        EXPECT_GE(Legibility::contrast(address->palette().color(QPalette::WindowText),
                                       about.palette().color(QPalette::Window)),
                  4.5);
    }
}

INSTANTIATE_TEST_SUITE_P(Palettes, Focus,
                         ::testing::Values(PaletteCase{"light", false}, PaletteCase{"dark", true}),
                         [](const auto& info) { return std::string(info.param.name); });
