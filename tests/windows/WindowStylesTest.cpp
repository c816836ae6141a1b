// The three windows as Windows' shell sees them: fixed tool windows without a system menu,
// none of them with a taskbar button.
#include <QTest>
#include <gtest/gtest.h>

#include "FakeDesktop.h"
#include "FakeDialogs.h"
#include "MainWindowFixture.h"
#include "about/FrmAbout.h"
#include "browse/FrmBrowse.h"

// Last: its macros take the names of the mouse messages that the program's headers define.
#include <windows.h>

namespace {

void expectToolWindow(QWidget* window, const char* name) {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window)) << name;
    const HWND handle = reinterpret_cast<HWND>(window->winId());
    const LONG_PTR extended = GetWindowLongPtrW(handle, GWL_EXSTYLE);
    const LONG_PTR style = GetWindowLongPtrW(handle, GWL_STYLE);
    EXPECT_TRUE(extended & WS_EX_TOOLWINDOW) << name << ": no tool window";
    EXPECT_FALSE(extended & WS_EX_APPWINDOW) << name << ": forced into the taskbar";
    EXPECT_FALSE(style & WS_SYSMENU) << name << ": has a system menu";
    EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) << name << ": has a size button";
    EXPECT_FALSE(style & WS_THICKFRAME) << name << ": can be resized";
    // Hidden and shown again, as Options and Browse are between uses: the styles stay.
    window->hide();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window)) << name;
    EXPECT_TRUE(GetWindowLongPtrW(reinterpret_cast<HWND>(window->winId()), GWL_EXSTYLE) &
                WS_EX_TOOLWINDOW)
        << name << ": lost the tool style when shown again";
    window->hide();
}

} // namespace

TEST_F(MainWindowFixture, TheThreeWindowsAreToolWindowsWithoutTaskbarButtons) {
    FakeDialogs aboutDialogs;
    FakeDesktop aboutDesktop;
    FrmAbout about{QIcon(), aboutDialogs, aboutDesktop, aboutDesktop, aboutDesktop};
    FrmBrowse browse{folder.path(), desktop};
    expectToolWindow(&window, "Options");
    expectToolWindow(&about, "About");
    expectToolWindow(&browse, "Browse");
}

// Windows' dots per inch (96, or 144 in the test run that sets LogPixels) size the windows:
// the window keeps its size in twips, so its pixels on the screen grow with the dots per inch.
TEST_F(MainWindowFixture, TheOptionsWindowGrowsWithTheScreensDotsPerInch) {
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    const QByteArray expected = qgetenv("LW_EXPECTED_DPI");
    if (!expected.isEmpty()) {
        EXPECT_EQ(dpi, expected.toInt()) << "the test's Wine reports another dots per inch";
    }
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    RECT client{};
    GetClientRect(reinterpret_cast<HWND>(window.winId()), &client);
    EXPECT_NEAR(window.devicePixelRatioF(), dpi / 96.0, 0.01);
    EXPECT_NEAR(client.right - client.left, window.width() * dpi / 96.0, 2);
    EXPECT_NEAR(client.bottom - client.top, window.height() * dpi / 96.0, 2);
    window.hide();
}
