#include <QPoint>
#include <QProcess>
#include <QRegularExpression>
#include <QSize>
#include <QThread>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

#include "QtPrinters.h"

#include "XSession.h"
#include "database/DatabaseFormat.h"

namespace {

// The program under a real window manager (openbox), where frames, icons and taskbar hints
// are what the user sees.
struct ManagedDesktop : ::testing::Test {
    XSession session;
    std::unique_ptr<ProgramUnderTest> program;
    QString icon;

    // The window manager the test runs under.
    virtual QString manager() const { return QStringLiteral("openbox"); }

    void SetUp() override {
        ASSERT_TRUE(session.startServer());
        // xfwm4 reads its settings from xfconfd, which the session bus starts.
        if (manager() == QLatin1String("xfwm4")) {
            ASSERT_TRUE(session.startBus());
        }
        ASSERT_TRUE(session.startWindowManager(manager()));
        ASSERT_TRUE(session.startTrayHost());
        program = std::make_unique<ProgramUnderTest>(session);
        SlotArray items;
        items[0] = {QStringLiteral("Editor"), QStringLiteral("true"), false, true};
        program->folder.writeDatabase(items, false);
        ASSERT_TRUE(program->start());
        icon = session.waitForDockedIcon();
        ASSERT_FALSE(icon.isEmpty());
    }

    void key(const QString& name) {
        session.run(QStringLiteral("xdotool"), {QStringLiteral("key"), name});
        // An access key clicks its button a moment later.
        QThread::msleep(300);
    }

    // The shown window of that title now, or empty.
    QString windowNow(const QString& title) {
        return session
            .run(QStringLiteral("xdotool"),
                 {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                  QStringLiteral("--name"),
                  QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$')})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
            .value(0);
    }

    QString window(const QString& title) {
        QString id;
        XSession::waitUntil([&] { return !(id = windowNow(title)).isEmpty(); }, 30000);
        return id;
    }

    QString property(const QString& id, const QString& name) {
        return session.run(QStringLiteral("xprop"), {QStringLiteral("-id"), id, name});
    }

    // The top left corner of the window's frame, as the user sees the window, once the manager
    // has put the window into its frame (xwininfo: xdotool counts the offset in the frame twice).
    QPoint frameTopLeft(const QString& id) {
        const QString info = session.run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
        const auto number = [&](const char* what) {
            const auto m =
                QRegularExpression(QString::fromLatin1(what) + QStringLiteral(":\\s+(-?\\d+)"))
                    .match(info);
            return m.hasMatch() ? m.captured(1).toInt() : -1000;
        };
        const auto extents = QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)"))
                                 .match(property(id, QStringLiteral("_NET_FRAME_EXTENTS")));
        if (!extents.hasMatch())
            return {-1000, -1000};
        const int left = extents.captured(1).toInt(), top = extents.captured(3).toInt();
        // Not yet framed while its place in its parent is not the frame's border.
        if (number("Relative upper-left X") != left || number("Relative upper-left Y") != top)
            return {-1000, -1000};
        return {number("Absolute upper-left X") - left, number("Absolute upper-left Y") - top};
    }

    // The frame's place once the manager has framed the window and it has stood still for
    // a third of a second (a window may be put right a moment after it first shows).
    QPoint settledFrameTopLeft(const QString& id) {
        const QPoint none(-1000, -1000);
        QPoint last = frameTopLeft(id);
        int same = 0;
        for (int i = 0; i < 80 && same < 6; ++i) {
            QThread::msleep(50);
            const QPoint now = frameTopLeft(id);
            same = now == last && now != none ? same + 1 : 0;
            last = now;
        }
        return last;
    }

    // The frame's size, as the user sees the window.
    QSize frameSize(const QString& id) {
        const auto m = QRegularExpression(QStringLiteral("Geometry: (\\d+)x(\\d+)"))
                           .match(session.run(QStringLiteral("xdotool"),
                                              {QStringLiteral("getwindowgeometry"), id}));
        const auto extents = QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)"))
                                 .match(property(id, QStringLiteral("_NET_FRAME_EXTENTS")));
        if (!m.hasMatch() || !extents.hasMatch())
            return {};
        return {m.captured(1).toInt() + extents.captured(1).toInt() + extents.captured(2).toInt(),
                m.captured(2).toInt() + extents.captured(3).toInt() + extents.captured(4).toInt()};
    }

    QString openFromMenu(const QString& accessKey, const QString& title) {
        const auto shown = [&] { return session.visibleWindows(program->pid()).size(); };
        const auto before = shown();
        session.run(QStringLiteral("xdotool"),
                    {QStringLiteral("mousemove"), QStringLiteral("--window"), icon,
                     QStringLiteral("8"), QStringLiteral("8"), QStringLiteral("click"),
                     QStringLiteral("3")});
        // The menu is up once the program shows one more window; on a loaded machine it may
        // take the keyboard a moment later, so the key goes again while the menu stays up and
        // the window has not come.
        XSession::waitUntil([&] { return shown() > before; }, 30000);
        QString id;
        for (int tries = 0; tries < 5 && id.isEmpty(); ++tries) {
            key(accessKey);
            XSession::waitUntil(
                [&] { return !(id = windowNow(title)).isEmpty() || shown() <= before; }, 10000);
            if (id.isEmpty() && shown() <= before)
                id = window(title); // the menu closed: the window is on its way
        }
        waitForFocus(id);
        return id;
    }

    QString openOptions() {
        return openFromMenu(QStringLiteral("o"), QStringLiteral("Lanternwick - Options"));
    }

    // Keys go to the window with the keyboard focus, which the manager gives a new window
    // a moment after it maps.
    bool waitForFocus(const QString& id) {
        return XSession::waitUntil([&] {
            return session.run(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")})
                       .trimmed() == id;
        });
    }
};

} // namespace

TEST_F(ManagedDesktop, InputBoxesAndBrowseOpenBesideTheOptionsWindowByTheirFrames) {
    const QString options = openOptions();
    ASSERT_FALSE(options.isEmpty());
    const QPoint origin = settledFrameTopLeft(options);
    key(QStringLiteral("alt+s")); // one item, selected: Browse is enabled
    struct Case {
        const char* keys;
        const char* title;
    };
    // Browse first: a cancelled Add clears the selection.
    for (const Case& c : {Case{"alt+b", "Lanternwick - Options - Browse [Editor]"},
                          Case{"alt+a", "Lanternwick - Add Item"}}) {
        SCOPED_TRACE(c.title);
        key(QString::fromLatin1(c.keys));
        const QString box = window(QString::fromLatin1(c.title));
        ASSERT_FALSE(box.isEmpty());
        // Measured once the manager has framed, placed and focused the window.
        waitForFocus(box);
        EXPECT_EQ(settledFrameTopLeft(box) - origin, QPoint(29, 56));
        EXPECT_EQ(settledFrameTopLeft(options), origin) << "the Options window moved";
        key(QStringLiteral("Escape"));
        waitForFocus(options);
    }
}

// Centred by its frame, the first time (before the manager has framed it) and again.
TEST_F(ManagedDesktop, TheAboutWindowIsCentredByItsFrame) {
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        const QString about =
            openFromMenu(QStringLiteral("a"), QStringLiteral("Information About Lanternwick"));
        ASSERT_FALSE(about.isEmpty());
        const QPoint at = settledFrameTopLeft(about);
        const QSize size = frameSize(about);
        ASSERT_TRUE(size.isValid());
        // The screen is 800 x 600 pixels; halves may round either way, and a window wider than
        // the screen keeps its left edge on it.
        EXPECT_LE(std::abs(at.x() - std::max(0, (800 - size.width()) / 2)), 1)
            << at.x() << " " << size.width();
        EXPECT_LE(std::abs(at.y() - (600 - size.height()) / 2), 1)
            << at.y() << " " << size.height();
        key(QStringLiteral("Escape"));
        XSession::waitUntil(
            [&] { return !session.windowShown(QStringLiteral("Information About Lanternwick")); });
    }
}

TEST_F(ManagedDesktop, EveryWindowAndBoxCarriesTheLanternAndBrowseHasNoTaskbarButton) {
    const QString options = openOptions();
    ASSERT_FALSE(options.isEmpty());
    // The same pictures as the Options window, not the manager's generic icon.
    const QString lantern = property(options, QStringLiteral("_NET_WM_ICON"));
    ASSERT_TRUE(lantern.contains(QStringLiteral("Icon (")));
    const auto hasIcon = [&](const QString& id) {
        return property(id, QStringLiteral("_NET_WM_ICON")) == lantern;
    };

    key(QStringLiteral("alt+s"));
    key(QStringLiteral("alt+b"));
    const QString browse = window(QStringLiteral("Lanternwick - Options - Browse [Editor]"));
    ASSERT_FALSE(browse.isEmpty());
    EXPECT_TRUE(hasIcon(browse));
    // Taskbars leave out windows that say so or that belong to another window.
    const QString state = property(browse, QStringLiteral("_NET_WM_STATE"));
    const QString transient = property(browse, QStringLiteral("WM_TRANSIENT_FOR"));
    EXPECT_TRUE(state.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")) ||
                transient.contains(QStringLiteral("window id")))
        << state.toStdString() << transient.toStdString();
    waitForFocus(browse);
    key(QStringLiteral("Escape"));
    waitForFocus(options);

    key(QStringLiteral("alt+s"));
    key(QStringLiteral("alt+m")); // Remove asks first
    const QString question = window(QStringLiteral("Lanternwick - Options - Remove Items"));
    ASSERT_FALSE(question.isEmpty());
    EXPECT_TRUE(hasIcon(question));
    session.screenshot(QStringLiteral("remove-question"));
    // The whole title fits: the box is wider than the title's text with the frame's buttons
    // (about 7 pixels a character in the manager's title font).
    const auto width = [&](const QString& id) {
        const auto m = QRegularExpression(QStringLiteral("Geometry: (\\d+)x"))
                           .match(session.run(QStringLiteral("xdotool"),
                                              {QStringLiteral("getwindowgeometry"), id}));
        return m.captured(1).toInt();
    };
    EXPECT_GE(width(question), 7 * int(std::strlen("Lanternwick - Options - Remove Items")) + 80);
    waitForFocus(question);
    key(QStringLiteral("Escape"));

    key(QStringLiteral("alt+a"));
    const QString add = window(QStringLiteral("Lanternwick - Add Item"));
    ASSERT_FALSE(add.isEmpty());
    EXPECT_TRUE(hasIcon(add));
    waitForFocus(add);
    key(QStringLiteral("Escape"));
}

namespace {
// The same under the managers users run: another application is open beside Options.
class BoxFocus : public ManagedDesktop, public ::testing::WithParamInterface<const char*> {
protected:
    QString manager() const override { return QString::fromLatin1(GetParam()); }
};
} // namespace

// After a box that Options opened (an input box, a question), the keyboard is Options' again,
// not the other application's: what the user types next goes to the Options window.
TEST_P(BoxFocus, OptionsHasTheKeyboardAgainAfterEachBox) {
    QProcess other;
    other.setProcessEnvironment(session.environment());
    other.start(QStringLiteral("xmessage"), {QStringLiteral("-geometry"), QStringLiteral("+700+80"),
                                             QStringLiteral("another application")});
    ASSERT_TRUE(other.waitForStarted(10000));
    ASSERT_FALSE(window(QStringLiteral("xmessage")).isEmpty());
    const QString options = openOptions();
    ASSERT_FALSE(options.isEmpty());
    ASSERT_TRUE(waitForFocus(options));
    const auto focusedAfter = [&](const QStringList& keys, const QString& box) {
        key(keys.first());
        // What is typed next goes to the box only once the manager has given it the keyboard.
        const QString id = window(box);
        if (id.isEmpty() || !waitForFocus(id))
            return false;
        for (qsizetype i = 1; i < keys.size(); ++i)
            session.run(QStringLiteral("xdotool"), {QStringLiteral("key"), keys[i]});
        return waitForFocus(options);
    };
    EXPECT_TRUE(
        focusedAfter({QStringLiteral("alt+a"), QStringLiteral("N"), QStringLiteral("Return")},
                     QStringLiteral("Lanternwick - Add Item")))
        << "after Add, the keyboard went elsewhere";
    EXPECT_TRUE(focusedAfter({QStringLiteral("alt+m"), QStringLiteral("y")},
                             QStringLiteral("Lanternwick - Options - Remove Items")))
        << "after Remove, the keyboard went elsewhere";
    key(QStringLiteral("Escape"));
    other.kill();
    other.waitForFinished(5000);
}

INSTANTIATE_TEST_SUITE_P(Managers, BoxFocus, ::testing::Values("openbox", "xfwm4"));

namespace {
// What each manager can be asked not to offer on a fixed tool window. Openbox keeps minimise
// and close on every window that has a title bar, whatever the window asks ("don't let mwm
// hints kill any buttons"); xfwm4 draws no button that the window's hints leave out.
struct ToolWindowCase {
    const char* manager;
    std::vector<const char*> refused;
};
class ToolWindows : public ManagedDesktop, public ::testing::WithParamInterface<ToolWindowCase> {
protected:
    QString manager() const override { return QString::fromLatin1(GetParam().manager); }
};
} // namespace

// Options, Browse and About are fixed tool windows: the manager offers no resizing and none
// of the buttons it can leave out (the user leaves them through their own buttons), and
// Browse has no taskbar button.
TEST_P(ToolWindows, TheManagerOffersNoButtonTheWindowsLeaveOutAndBrowseSkipsTheTaskbar) {
    const auto refusesAll = [&](const QString& id) {
        QString actions = property(id, QStringLiteral("_NET_WM_ALLOWED_ACTIONS"));
        actions.remove(QStringLiteral("_NET_WM_ACTION_"));
        for (const char* refused : GetParam().refused)
            if (actions.split(QRegularExpression(QStringLiteral("[ ,=\\n]+")))
                    .contains(QLatin1String(refused)))
                return ::testing::AssertionFailure()
                       << refused << " offered: " << actions.toStdString();
        // Managers that draw what the hints say (KWin, Mutter, Marco): a title bar and a border
        // for decorations, moving for the only function.
        const QString motif = property(id, QStringLiteral("_MOTIF_WM_HINTS"));
        if (!motif.contains(QStringLiteral("= 0x3, 0x4, 0xa,")))
            return ::testing::AssertionFailure() << motif.toStdString();
        return ::testing::AssertionSuccess();
    };
    const QString options = openOptions();
    ASSERT_FALSE(options.isEmpty());
    EXPECT_TRUE(refusesAll(options)) << "Options";
    key(QStringLiteral("alt+s"));
    key(QStringLiteral("alt+b"));
    const QString browse = window(QStringLiteral("Lanternwick - Options - Browse [Editor]"));
    ASSERT_FALSE(browse.isEmpty());
    waitForFocus(browse);
    EXPECT_TRUE(refusesAll(browse)) << "Browse";
    EXPECT_TRUE(property(browse, QStringLiteral("_NET_WM_STATE"))
                    .contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")));
    session.screenshot(QStringLiteral("tool-windows-") + manager());
    // Esc in Browse gives the keyboard back to Options, not to another program.
    key(QStringLiteral("Escape"));
    EXPECT_TRUE(waitForFocus(options)) << "Options did not get the keyboard back from Browse";
    key(QStringLiteral("Escape"));
    const QString about =
        openFromMenu(QStringLiteral("a"), QStringLiteral("Information About Lanternwick"));
    ASSERT_FALSE(about.isEmpty());
    EXPECT_TRUE(refusesAll(about)) << "About";
    key(QStringLiteral("Escape"));
}

INSTANTIATE_TEST_SUITE_P(
    Managers, ToolWindows,
    ::testing::Values(ToolWindowCase{"openbox", {"RESIZE", "MAXIMIZE_HORZ", "MAXIMIZE_VERT"}},
                      ToolWindowCase{"xfwm4",
                                     {"RESIZE", "MAXIMIZE_HORZ", "MAXIMIZE_VERT", "MINIMIZE"}}),
    [](const auto& info) { return std::string(info.param.manager); });
