#include <QImage>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include "Recorder.h"
#include "XSession.h"
#include "database/DatabaseFormat.h"

namespace {

using Panel = XSession::Panel;

// The program with real panels from Debian under a real window manager, found and clicked
// as a user would: by its picture on the screen.
class RealPanel : public ::testing::TestWithParam<Panel> {
protected:
    XSession session;
    std::unique_ptr<ProgramUnderTest> program;
    Recorder recorder;
    QPoint icon;

    void SetUp() override {
        ASSERT_TRUE(session.startServer());
        if (GetParam() == Panel::Plasma)
            session.setDesktopName(QStringLiteral("KDE"));
        ASSERT_TRUE(session.startBus());
        ASSERT_TRUE(session.startWindowManager(
            GetParam() == Panel::XfcePanel ? QStringLiteral("xfwm4") : QStringLiteral("openbox")));
        program = std::make_unique<ProgramUnderTest>(session);
        SlotArray items;
        items[0] = {QStringLiteral("&Kilo"), recorder.commandLine(QStringLiteral("kilo")), true,
                    true};
        items[1] = {QStringLiteral("&Lima"), recorder.commandLine(QStringLiteral("lima")), false,
                    true};
        items[2] = {QStringLiteral("run_backup"), QStringLiteral("true"), false, true};
        // Installed applications, which the menus show with their icons (never started here).
        items[3] = {QStringLiteral("&Tint2 Settings"), QStringLiteral("tint2conf"), true, true};
        items[4] = {QStringLiteral("Icon &Browser"), QStringLiteral("yad-icon-browser"), false,
                    true};
        items[5] = {QStringLiteral("&Python"), QStringLiteral("python3"), false, true};
        program->folder.writeDatabase(items, false);
    }

    std::string shotName(const char* what) const {
        std::string name = std::string(XSession::name(GetParam())) + "-" + what;
        for (char& c : name) {
            if (c == ' ' || c == '(' || c == ')')
                c = '_';
        }
        return name;
    }

    // The lantern's glass on the panel along the bottom of the screen, or a null point; two
    // lanterns side by side are an error of their own.
    QPoint findLantern() {
        const QString shot = QStringLiteral("scan");
        if (!session.screenshot(shot))
            return {};
        const QImage image(QStringLiteral(LW_SCREENSHOT_DIR "/scan.png"));
        long sx = 0, sy = 0, n = 0;
        int left = image.width(), right = -1;
        for (int y = std::max(0, image.height() - 48); y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (std::abs(c.red() - 255) < 14 && std::abs(c.green() - 224) < 14 &&
                    std::abs(c.blue() - 138) < 14) {
                    sx += x;
                    sy += y;
                    ++n;
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        if (right - left > 30)
            ADD_FAILURE() << "two lanterns on the panel";
        return n >= 6 ? QPoint(int(sx / n), int(sy / n)) : QPoint();
    }

    bool waitForLantern() {
        return XSession::waitUntil([&] { return !(icon = findLantern()).isNull(); },
                                   GetParam() == Panel::Plasma ? 40000 : 15000);
    }

    // Shown windows of the program and the panel: a menu, whichever of them draws it,
    // adds some.
    int windows() {
        int count = static_cast<int>(session.visibleWindows(program->pid()).size());
        for (qint64 pid : session.panelPids())
            count += static_cast<int>(session.visibleWindows(pid).size());
        return count;
    }

    // The names of the shown windows of the program and the panel, for failure messages.
    QStringList windowNames() {
        QStringList names;
        for (const QString& id : shownWindows())
            names << session.run(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), id})
                         .trimmed();
        return names;
    }

    // The shown windows of the program and the panel.
    QStringList shownWindows() {
        QStringList ids = session.visibleWindows(program->pid());
        for (qint64 pid : session.panelPids())
            ids << session.visibleWindows(pid);
        return ids;
    }

    // Whether a window shown since `before` is beside the icon (a menu, a tooltip): a host or
    // the program that placed it by a wrong position puts it far off. (Some panels map helper
    // windows of their own elsewhere as well.)
    bool newWindowBesideIcon(const QStringList& before) {
        for (const QString& id : shownWindows()) {
            if (before.contains(id))
                continue;
            const QString geometry =
                session.run(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), id});
            const auto at =
                QRegularExpression(QStringLiteral("Position: (-?\\d+),(-?\\d+)")).match(geometry);
            const auto size =
                QRegularExpression(QStringLiteral("Geometry: (\\d+)x(\\d+)")).match(geometry);
            if (!at.hasMatch() || !size.hasMatch())
                continue;
            const QRect rect(at.captured(1).toInt(), at.captured(2).toInt(),
                             size.captured(1).toInt(), size.captured(2).toInt());
            // From the icon to the nearest point of the window.
            const QPoint nearest(std::clamp(icon.x(), rect.left(), rect.right()),
                                 std::clamp(icon.y(), rect.top(), rect.bottom()));
            if ((nearest - icon).manhattanLength() <= 80)
                return true;
        }
        return false;
    }

    // Where the program receives the clicks itself (XEmbed), it keeps the menu open on a
    // double click; a host that draws the menu closes its own menu on the second press.
    bool programDrawsMenu() const { return GetParam() == Panel::Tint2; }

    void click(int button, int count = 1) {
        // From elsewhere onto the icon, as a hand moves the mouse: panels react to the
        // pointer entering a button.
        session.run(QStringLiteral("xdotool"),
                    {QStringLiteral("mousemove"), QString::number(icon.x()),
                     QString::number(icon.y() - 120)});
        QThread::msleep(100);
        session.run(QStringLiteral("xdotool"),
                    {QStringLiteral("mousemove"), QString::number(icon.x()),
                     QString::number(icon.y()), QStringLiteral("click"), QStringLiteral("--repeat"),
                     QString::number(count), QStringLiteral("--delay"), QStringLiteral("80"),
                     QString::number(button)});
    }

    bool opensMenu(int button, int count = 1) {
        const int before = windows();
        click(button, count);
        if (!XSession::waitUntil([&] { return windows() > before; }, 4000))
            return false;
        // Still open a moment later: a second press did not close it again.
        QThread::msleep(400);
        return windows() > before;
    }

    void key(const QString& name) {
        session.run(QStringLiteral("xdotool"), {QStringLiteral("key"), name});
    }

    void closeMenu(int base) {
        key(QStringLiteral("Escape"));
        XSession::waitUntil([&] { return windows() <= base; }, 4000);
    }

    bool startBoth() {
        return session.startPanel(GetParam()) && program->start() && waitForLantern();
    }
};

std::string panelName(const ::testing::TestParamInfo<Panel>& info) {
    std::string out;
    for (const char* c = XSession::name(info.param); *c; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c)))
            out += *c;
    }
    return out;
}

} // namespace

TEST_P(RealPanel, TheIconAppearsWhenThePanelComesAfterTheProgramAndAfterARestart) {
    ASSERT_TRUE(program->start());
    ASSERT_TRUE(program->waitUntilAtRest()); // and waits without any tray
    ASSERT_TRUE(session.startPanel(GetParam()));
    EXPECT_TRUE(waitForLantern()) << "no icon when the panel came after the program";
    session.screenshot(QString::fromStdString(shotName("icon")));
    session.stopPanel();
    ASSERT_TRUE(XSession::waitUntil([&] { return findLantern().isNull(); }, 5000));
    ASSERT_TRUE(session.startPanel(GetParam()));
    EXPECT_TRUE(waitForLantern()) << "no icon after the panel restarted";
    EXPECT_TRUE(program->running()) << program->ending();
}

TEST_P(RealPanel, PressesAndDoubleClicksOpenTheMenuNotTheMiddleButtonAndAnItemStarts) {
    ASSERT_TRUE(startBoth()) << "no icon when the panel came first";
    const int base = windows();
    for (int button : {1, 3}) {
        SCOPED_TRACE(button);
        const QStringList before = shownWindows();
        EXPECT_TRUE(opensMenu(button)) << "a press did not open the menu";
        EXPECT_TRUE(newWindowBesideIcon(before)) << "the menu is far from the icon";
        session.screenshot(QString::fromStdString(shotName(button == 3 ? "menu" : "menu-left")));
        closeMenu(base);
        if (programDrawsMenu()) {
            EXPECT_TRUE(opensMenu(button, 2)) << "a double click did not leave the menu open";
            closeMenu(base);
        }
    }
    if (GetParam() == Panel::Plasma) {
        // Plasma's tooltip for the item, over the icon.
        const QStringList before = shownWindows();
        session.run(
            QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QString::number(icon.x()), QString::number(icon.y())});
        EXPECT_TRUE(XSession::waitUntil([&] { return newWindowBesideIcon(before); }, 5000))
            << "no tooltip beside the icon";
    }
    EXPECT_FALSE(opensMenu(2)) << "the middle button opened a menu";
    closeMenu(base);

    ASSERT_TRUE(opensMenu(1));
    QThread::msleep(300);
    key(QStringLiteral("l")); // "&Lima"
    const auto runs = recorder.waitFor(1);
    ASSERT_EQ(runs.size(), 1u) << "choosing an item started nothing";
    EXPECT_EQ(runs[0].args, QStringList{QStringLiteral("lima")});
    // Whichever menu it was chosen from, the program comes with a startup id of its own.
    EXPECT_TRUE(runs[0]
                    .launchVariables.value(QStringLiteral("DESKTOP_STARTUP_ID"))
                    .contains(QStringLiteral("-lw_recorder-")));
}

TEST_P(RealPanel, AClickWhileOptionsIsOpenBringsItBackOrOffersOneEntryThatDoes) {
    ASSERT_TRUE(startBoth());
    const auto programWindows = [&] { return session.visibleWindows(program->pid()).size(); };
    const auto programBase = programWindows();
    ASSERT_TRUE(opensMenu(1));
    QThread::msleep(300);
    key(QStringLiteral("o")); // "&Options..."
    ASSERT_TRUE(session.waitForWindow(QStringLiteral("Lanternwick - Options")));
    const auto optionsShown = [&] {
        return session.windowShown(QStringLiteral("Lanternwick - Options"));
    };
    // Panels that draw the item's menu for a right click (Xfce's, LXQt's) show the one entry
    // that stands in for the menu, and choosing it brings Options back; any other click
    // brings it back at once.
    const bool hostMenu = GetParam() == Panel::XfcePanel || GetParam() == Panel::Plasma ||
                          GetParam() == Panel::LxqtStatusNotifier ||
                          GetParam() == Panel::LxqtWithTray;
    for (int button : {1, 3}) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(session.minimiseWindow(QStringLiteral("Lanternwick - Options")));
        const int withoutOptions = windows();
        click(button);
        if (button == 3 && hostMenu) {
            ASSERT_TRUE(XSession::waitUntil([&] { return windows() > withoutOptions; }, 5000))
                << "no menu for the right button";
            session.screenshot(QString::fromStdString(shotName("options-stand-in")));
            key(QStringLiteral("Down"));
            key(QStringLiteral("Return"));
        }
        EXPECT_TRUE(XSession::waitUntil(optionsShown, 5000)) << "Options did not come back";
        QThread::msleep(400);
        EXPECT_EQ(windows(), withoutOptions + 1) << "something besides Options opened";
    }
    session.screenshot(QString::fromStdString(shotName("options-back")));
    key(QStringLiteral("Escape"));
    EXPECT_TRUE(XSession::waitUntil([&] { return !optionsShown(); }, 5000))
        << "Esc did not close Options";
    // Nothing of the program's stays (Plasma keeps a window of the menu it drew).
    EXPECT_TRUE(XSession::waitUntil([&] { return programWindows() <= programBase; }, 5000))
        << "still shown: " << windowNames().join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(program->running()) << program->ending();
}

INSTANTIATE_TEST_SUITE_P(Panels, RealPanel,
                         ::testing::Values(Panel::Tint2, Panel::XfcePanel,
                                           Panel::LxqtStatusNotifier, Panel::LxqtWithTray),
                         panelName);

// Plasma is large and slow to set itself up: its own command runs it (see the README).
INSTANTIATE_TEST_SUITE_P(Plasma, RealPanel, ::testing::Values(Panel::Plasma), panelName);

namespace {
// The session bus itself ends and a new one starts at its address, as after a crash of the
// bus daemon: the panel starts again on the new bus, and so must the program's item.
class BusRestart : public RealPanel {};
} // namespace

TEST_P(BusRestart, TheIconAndTheSingleInstanceComeBackWithANewBus) {
    ASSERT_TRUE(startBoth());
    session.stopPanel();
    ASSERT_TRUE(session.restartBus());
    ASSERT_TRUE(session.startPanel(GetParam()));
    EXPECT_TRUE(waitForLantern()) << "no icon after the session bus restarted";
    // The folder's name is the program's again: a second start hands over and ends.
    auto second = program->startAnother();
    EXPECT_TRUE(second->waitForFinished(15000) && second->exitCode() == 0)
        << "a second start stayed beside the running copy";
    EXPECT_TRUE(program->running()) << program->ending();
}

INSTANTIATE_TEST_SUITE_P(Panels, BusRestart, ::testing::Values(Panel::LxqtStatusNotifier),
                         panelName);
