#include <QApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include "Controls.h"
#include "MainWindowFixture.h"
#include "notify/NotifyIcon.h"
#include "notify/PopupMenu.h"
#include "notify/TrayController.h"
#include "platform/WindowSystem.h"
#include "tray/DBusMenuExporter.h"
#include "tray/StatusNotifierItem.h"

namespace {

struct LabelCase {
    const char* caption;
    const char* label;
    friend void PrintTo(const LabelCase& c, std::ostream* os) { *os << '"' << c.caption << '"'; }
};

class DBusMenuLabels : public ::testing::TestWithParam<LabelCase> {};

// Host-drawn menus mark the access key with "_" and need "__" for an underscore.
TEST_P(DBusMenuLabels, ConvertAccessKeysAndEscapeUnderscores) {
    EXPECT_EQ(DBusMenuExporter::label(QString::fromUtf8(GetParam().caption)),
              QString::fromUtf8(GetParam().label));
}

INSTANTIATE_TEST_SUITE_P(Captions, DBusMenuLabels,
                         ::testing::Values(LabelCase{"&Options...", "_Options..."},
                                           LabelCase{"run_backup", "run__backup"},
                                           LabelCase{"Tom && Jerry", "Tom & Jerry"},
                                           LabelCase{"&Rock && _roll", "_Rock & __roll"},
                                           LabelCase{"tail&", "tail"},
                                           LabelCase{"plain", "plain"}));

// What a host reads: the visible entries as "label [disabled] [checked]" and "-".
QStringList shownEntries(DBusMenuExporter& exporter) {
    DBusMenuLayoutItem root;
    exporter.GetLayout(0, -1, {}, root);
    QStringList shown;
    for (const DBusMenuLayoutItem& child : root.children) {
        const QVariantMap& p = child.properties;
        if (!p.value(QStringLiteral("visible"), true).toBool())
            continue;
        QString text = p.value(QStringLiteral("type")) == QStringLiteral("separator")
                           ? QStringLiteral("-")
                           : p.value(QStringLiteral("label")).toString();
        if (!p.value(QStringLiteral("enabled"), true).toBool())
            text += QStringLiteral(" [disabled]");
        if (p.value(QStringLiteral("toggle-state")).toInt() == 1)
            text += QStringLiteral(" [checked]");
        shown << text;
    }
    return shown;
}

struct ExportedMenu : MainWindowFixture {
    DBusMenuExporter exporter;
    MenuOffer offer;
    ExportedMenu() {
        exporter.setOffer(&offer);
        MenuModel& menu = tray.menu();
        menu.mnuItems[1] = {QStringLiteral("&Kilo"), QStringLiteral("kilo"), true, true};
        menu.mnuItems[4] = {QStringLiteral("Lima"), QStringLiteral("lima"), false, true};
        menu.mnuSeparatore1Visible = true;
        menu.mnuStartItemEnabled = true;
        menu.mnuAboutItemEnabled = false;
        menu.commit();
        exporter.setMenu(tray.mnuMain(), tray.mnuMain()->entries());
    }
    int idOf(const QAction* action) const {
        return static_cast<int>(tray.mnuMain()->entries().indexOf(action)) + 1;
    }
};

} // namespace

TEST_F(ExportedMenu, CarriesTheEntriesWithTheirStates) {
    EXPECT_EQ(
        shownEntries(exporter),
        (QStringList{QStringLiteral("_Cancel"), QStringLiteral("_Start Selected Items"),
                     QStringLiteral("-"), QStringLiteral("_Kilo [checked]"), QStringLiteral("Lima"),
                     QStringLiteral("-"), QStringLiteral("_Options..."),
                     QStringLiteral("_About Lanternwick... [disabled]"),
                     QStringLiteral("_Exit Lanternwick")}));
    // A marked entry is a check-mark toggle; an unmarked one is no toggle at all.
    const int kilo = idOf(tray.mnuMain()->mnuItems[1]);
    const int lima = idOf(tray.mnuMain()->mnuItems[4]);
    const QList<DBusMenuItem> props = exporter.GetGroupProperties({kilo, lima}, {});
    ASSERT_EQ(props.size(), 2);
    EXPECT_EQ(props[0].properties.value(QStringLiteral("toggle-type")),
              QVariant(QStringLiteral("checkmark")));
    EXPECT_FALSE(props[1].properties.contains(QStringLiteral("toggle-type")));
    EXPECT_FALSE(exporter.AboutToShow(0));
}

TEST_F(ExportedMenu, AChangeOfTheSlotsIsAnnouncedOnceAndShown) {
    int updates = 0;
    QObject::connect(&exporter, &DBusMenuExporter::LayoutUpdated, [&](uint, int) { ++updates; });
    QCoreApplication::processEvents();
    updates = 0;
    MenuModel& menu = tray.menu();
    menu.mnuItems[4] = {QStringLiteral("Mike"), QStringLiteral("mike"), true, true};
    menu.mnuItems[7] = {QStringLiteral("November"), QStringLiteral("n"), false, true};
    menu.commit();
    QCoreApplication::processEvents();
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(shownEntries(exporter).contains(QStringLiteral("Mike [checked]")));
    EXPECT_TRUE(shownEntries(exporter).contains(QStringLiteral("November")));
}

// A name shows without what could disguise it; the slot keeps it byte for byte.
TEST_F(ExportedMenu, LabelsDropControlAndBidirectionalCharacters) {
    const QString name = QStringLiteral("Invoice\u202Efdp.exe\x01");
    tray.menu().mnuItems[4] = {name, QStringLiteral("lima"), false, true};
    tray.menu().commit();
    const int lima = idOf(tray.mnuMain()->mnuItems[4]);
    EXPECT_EQ(exporter.GetProperty(lima, QStringLiteral("label")).variant(),
              QVariant(QStringLiteral("Invoicefdp.exe")));
    EXPECT_EQ(tray.mnuMain()->mnuItems[4]->text(), QStringLiteral("Invoicefdp.exe"));
    EXPECT_EQ(tray.menu().mnuItems[4].Caption, name);
}

// The revision that a layout names is the one of its content: a change waiting to be
// announced goes out before the answer.
TEST_F(ExportedMenu, ALayoutNeverCarriesNewContentUnderAnOldRevision) {
    QCoreApplication::processEvents();
    DBusMenuLayoutItem root;
    const uint before = exporter.GetLayout(0, -1, {}, root);
    tray.menu().mnuItems[7] = {QStringLiteral("Oscar"), QStringLiteral("o"), false, true};
    tray.menu().commit();
    const uint after = exporter.GetLayout(0, -1, {}, root);
    EXPECT_GT(after, before);
    EXPECT_TRUE(shownEntries(exporter).contains(QStringLiteral("Oscar")));
    // Entries keep their numbers: the slot's entry is where it was.
    EXPECT_EQ(idOf(tray.mnuMain()->mnuItems[7]), 4 + 7);
}

TEST_F(ExportedMenu, AClickRunsTheEntryAfterTheReplyAndAWaitingWindowStandsInForTheMenu) {
    const int lima = idOf(tray.mnuMain()->mnuItems[4]);
    exporter.Event(lima, QStringLiteral("clicked"), QDBusVariant(0), 0);
    EXPECT_TRUE(starter.started.isEmpty()) << "started before the host had its reply";
    QCoreApplication::processEvents();
    EXPECT_EQ(starter.started, QStringList{QStringLiteral("lima")});
    // The mark of a chosen entry stays as it was.
    EXPECT_FALSE(tray.mnuMain()->mnuItems[4]->isChecked());

    // While Options is open, hosts get one entry with its title in place of the menu.
    int wanted = 0;
    QObject::connect(&exporter, &DBusMenuExporter::standInChosen, [&] { ++wanted; });
    offer.setStandIn(TrayController::optionsTitle());
    DBusMenuLayoutItem root;
    exporter.GetLayout(0, -1, {}, root);
    ASSERT_EQ(root.children.size(), 1);
    EXPECT_EQ(root.children[0].id, DBusMenuExporter::standInId);
    EXPECT_EQ(root.children[0].properties.value(QStringLiteral("label")).toString(),
              QStringLiteral("Lanternwick - Options"));
    const QList<DBusMenuItem> all = exporter.GetGroupProperties({}, {});
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[1].id, DBusMenuExporter::standInId);
    // Choosing it, or an entry of a menu the host drew before it heard of the change, brings
    // the window back and starts nothing; the answer goes out first.
    exporter.Event(DBusMenuExporter::standInId, QStringLiteral("clicked"), QDBusVariant(0), 0);
    EXPECT_EQ(wanted, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(wanted, 1);
    EXPECT_TRUE(
        exporter.EventGroup({{lima, QStringLiteral("clicked"), QDBusVariant(0), 0}}).isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(wanted, 2);
    EXPECT_EQ(starter.started.size(), 1) << "an entry ran while a window waited";
    // Opening it is no choice: a host asks before it shows any menu.
    QList<int> errors;
    exporter.AboutToShow(0);
    exporter.AboutToShowGroup({0, DBusMenuExporter::standInId}, errors);
    QCoreApplication::processEvents();
    EXPECT_EQ(wanted, 2);
    EXPECT_TRUE(errors.isEmpty());

    offer.setStandIn(QString());
    exporter.GetLayout(0, -1, {}, root);
    EXPECT_EQ(root.children.size(), 35);
}

using Button = TrayClick::Button;

// Each click, the mouse message the menu's rules read it as (the numbers Windows' shell sends)
// and whether it opens the menu (Options closed).
struct MessageCase {
    Button button;
    bool doubleClick;
    int message;
    bool opens;
    friend void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.message; }
};

class TrayMessages : public MainWindowFixture, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(TrayMessages, ReadAsTheShellsMouseMessagesThatOpenTheMenuOrNot) {
    const MessageCase& c = GetParam();
    clickIcon(c.button, c.doubleClick);
    EXPECT_EQ(tray.IconMouseMessage, c.message);
    EXPECT_EQ(tray.mnuMain()->isVisible(), c.opens);
    tray.mnuMain()->close();
}

INSTANTIATE_TEST_SUITE_P(Clicks, TrayMessages,
                         ::testing::Values(MessageCase{Button::Left, false, 513, true},
                                           MessageCase{Button::Left, true, 515, true},
                                           MessageCase{Button::Right, false, 516, true},
                                           MessageCase{Button::Middle, false, 519, false},
                                           MessageCase{Button::None, false, 0, false}));

// Where the tray host draws the menu itself, the program pops up none of its own; where it
// can, the menu opens at the press where the platform saw one, else at the pointer.
TEST_F(MainWindowFixture, APressOpensTheMenuAtThePressOrPointerOnlyWhereTheHostDoesNot) {
    desktop.popUpAtCursor = false;
    clickIcon(Button::Left);
    EXPECT_FALSE(tray.mnuMain()->isVisible()) << "a second menu beside the host's";
    desktop.popUpAtCursor = true;
    desktop.pointer = QPoint(300, 200);
    clickIcon(Button::Right);
    ASSERT_TRUE(tray.mnuMain()->isVisible());
    EXPECT_EQ(tray.mnuMain()->pos(), desktop.pointer);
    tray.mnuMain()->close();
    TrayClick click;
    click.button = Button::Left;
    click.pressAt = QPoint(120, 90);
    emit fakeTray->clicked(click);
    ASSERT_TRUE(tray.mnuMain()->isVisible());
    EXPECT_EQ(tray.mnuMain()->pos(), QPoint(120, 90));
    tray.mnuMain()->close();
}

TEST_F(MainWindowFixture, AClickWhileOptionsIsOpenBringsItBackAndOpensNoMenu) {
    tray.mnuMain()->mnuOptionsItem->trigger();
    ASSERT_TRUE(tray.optionsShowing());
    window.showMinimized();
    QCoreApplication::processEvents();
    ASSERT_TRUE(window.isMinimized());
    ASSERT_TRUE(tray.optionsShowing()) << "a minimised Options is still open";
    clickIcon(Button::Left);
    EXPECT_EQ(desktop.broughtToFront, QList<QWidget*>{&window});
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(tray.mnuMain()->isVisible());
    press(window, "cmdCancel");
}

namespace {
// The program's state when a click comes, each click, and what it must do.
enum class State { Idle, OptionsOpen, BoxWaits };
struct ClickCase {
    State state;
    Button button;
    bool doubleClick;
    const char* outcome; // "menu", "nothing", "options", "box"
};
std::ostream& operator<<(std::ostream& os, const ClickCase& c) {
    static const char* states[] = {"idle", "Options open", "a box waits"};
    static const char* buttons[] = {"none", "left", "right", "middle"};
    return os << states[int(c.state)] << ", " << buttons[int(c.button)]
              << (c.doubleClick ? " double" : "") << " -> " << c.outcome;
}
class ClickTable : public MainWindowFixture, public ::testing::WithParamInterface<ClickCase> {};
} // namespace

// Every click in every state: the menu where it may open, else the window that waits comes
// back, raised with the host's token (the middle button's click too), and hosts that draw
// menus get the waiting window's title in place of the menu.
TEST_P(ClickTable, EveryClickInEveryStateDoesWhatTheStateWants) {
    const ClickCase& c = GetParam();
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Lanternwick - Warning!"),
                    QStringLiteral("Something to answer"), QMessageBox::Ok);
    if (c.state == State::OptionsOpen)
        tray.mnuMain()->mnuOptionsItem->trigger();
    if (c.state == State::BoxWaits) {
        box.setWindowModality(Qt::ApplicationModal);
        box.show();
    }
    QCoreApplication::processEvents();
    const QString standIn = c.state == State::OptionsOpen ? QStringLiteral("Lanternwick - Options")
                            : c.state == State::BoxWaits  ? QStringLiteral("Lanternwick - Warning!")
                                                          : QString();
    EXPECT_EQ(fakeTray->standIn(), standIn);
    TrayClick click;
    click.button = c.button;
    click.doubleClick = c.doubleClick;
    click.activationToken = QStringLiteral("host-token");
    emit fakeTray->clicked(click);
    const std::string outcome = c.outcome;
    EXPECT_EQ(tray.mnuMain()->isVisible(), outcome == "menu");
    QWidget* const waiting = outcome == "box"       ? static_cast<QWidget*>(&box)
                             : outcome == "options" ? static_cast<QWidget*>(&window)
                                                    : nullptr;
    EXPECT_EQ(desktop.broughtToFront, waiting ? QList<QWidget*>{waiting} : QList<QWidget*>{});
    EXPECT_EQ(desktop.activationTokens,
              waiting ? QStringList{QStringLiteral("host-token")} : QStringList{});
    tray.mnuMain()->close();
    if (c.state == State::BoxWaits) {
        box.hide();
        QCoreApplication::processEvents();
        EXPECT_EQ(fakeTray->standIn(), QString()) << "the menu did not come back after the box";
    }
    if (c.state == State::OptionsOpen) {
        press(window, "cmdCancel");
        EXPECT_EQ(fakeTray->standIn(), QString()) << "the menu did not come back after Options";
    }
}

INSTANTIATE_TEST_SUITE_P(
    States, ClickTable,
    ::testing::Values(ClickCase{State::Idle, Button::Left, false, "menu"},
                      ClickCase{State::Idle, Button::Right, false, "menu"},
                      ClickCase{State::Idle, Button::Left, true, "menu"},
                      ClickCase{State::Idle, Button::Middle, false, "nothing"},
                      ClickCase{State::OptionsOpen, Button::Left, false, "options"},
                      ClickCase{State::OptionsOpen, Button::Right, false, "options"},
                      ClickCase{State::OptionsOpen, Button::Left, true, "options"},
                      ClickCase{State::OptionsOpen, Button::Middle, false, "options"},
                      ClickCase{State::BoxWaits, Button::Left, false, "box"},
                      ClickCase{State::BoxWaits, Button::Right, false, "box"},
                      ClickCase{State::BoxWaits, Button::Left, true, "box"},
                      ClickCase{State::BoxWaits, Button::Middle, false, "box"}));

namespace {
void pressAt(QWidget* menu, const QPoint& global) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(menu->mapFromGlobal(global)),
                      QPointF(global), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(menu, &press);
}
} // namespace

TEST_F(MainWindowFixture, ASecondPressOnTheIconLeavesTheMenuOpenAnyOtherPressClosesIt) {
    PopupMenu* menu = tray.mnuMain();
    // An icon in the top left corner; the menu opens beside it, down and to the right.
    const PopupMenu::IconArea icon = [] { return QRect(0, 0, 24, 24); };
    menu->popUpFromIcon(QPoint(24, 24), icon);
    ASSERT_TRUE(menu->isVisible());
    ASSERT_FALSE(menu->geometry().contains(QPoint(10, 10)));
    pressAt(menu, QPoint(10, 10));
    EXPECT_TRUE(menu->isVisible()) << "the double click closed the menu";
    // Only the one press after opening counts; the next one outside closes it as usual.
    pressAt(menu, QPoint(10, 10));
    EXPECT_FALSE(menu->isVisible());

    menu->popUpFromIcon(QPoint(24, 24), icon);
    pressAt(menu, QPoint(10, 300));
    EXPECT_FALSE(menu->isVisible()) << "a press elsewhere must close the menu";
}

// A press anywhere in the program is remembered with its place on the screen, so that the menu
// can open there without asking the display server; a double click counts, a move does not.
TEST(PressPlaceTest, RemembersWhereTheLatestPressWas) {
    QWidget window;
    PressPlace presses;
    EXPECT_FALSE(presses.last().has_value());
    auto send = [&](QEvent::Type type, QPoint global) {
        QMouseEvent event(type, QPointF(1, 1), QPointF(global), Qt::RightButton,
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::RightButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&window, &event);
    };
    send(QEvent::MouseButtonPress, QPoint(300, 200));
    EXPECT_EQ(presses.last(), QPoint(300, 200));
    send(QEvent::MouseMove, QPoint(5, 5));
    EXPECT_EQ(presses.last(), QPoint(300, 200));
    send(QEvent::MouseButtonDblClick, QPoint(310, 210));
    EXPECT_EQ(presses.last(), QPoint(310, 210));
}

// A host hands over an activation token before the click it belongs to: that click carries
// it (for raising Options), the next one does not; the host's place for a click comes with it
// (none where the host knows none and sends 0, 0).
TEST(StatusNotifierClicks, CarryTheTokenAndPlaceTheHostGaveForThem) {
    QList<TrayClick> seen;
    StatusNotifierItem sni(QIcon(), QString(), QString(),
                           [&](const TrayClick& click) { seen << click; });
    sni.ProvideXdgActivationToken(QStringLiteral("kwin-1_TIME42"));
    sni.Activate(5, 7);
    sni.ContextMenu(0, 0);
    sni.SecondaryActivate(9, 9);
    QCoreApplication::processEvents();
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[0].button, TrayClick::Button::Left);
    EXPECT_EQ(seen[0].activationToken, QStringLiteral("kwin-1_TIME42"));
    EXPECT_EQ(seen[0].pressAt, std::optional<QPoint>(QPoint(5, 7)));
    EXPECT_EQ(seen[1].button, TrayClick::Button::Right);
    EXPECT_EQ(seen[1].activationToken, QString());
    EXPECT_EQ(seen[1].pressAt, std::nullopt);
    EXPECT_EQ(seen[2].button, TrayClick::Button::Middle);
}

// While a window waits the item is no menu-only item, so that hosts pass a left click on
// (which brings the window back); hosts that know NewMenu hear of each change, once.
TEST(StatusNotifierClicks, AStandInIsAnnouncedAndTheItemTakesClicksMeanwhile) {
    StatusNotifierItem sni(QIcon(), QString(), QString(), [](const TrayClick&) {});
    MenuOffer offer;
    sni.setOffer(&offer);
    int announced = 0;
    QObject::connect(&sni, &StatusNotifierItem::NewMenu, [&] { ++announced; });
    EXPECT_TRUE(sni.itemIsMenu());
    offer.setStandIn(QStringLiteral("Lanternwick - Options"));
    EXPECT_FALSE(sni.itemIsMenu());
    EXPECT_EQ(sni.menu().path(), QStringLiteral("/MenuBar"));
    offer.setStandIn(QStringLiteral("Lanternwick - Warning!"));
    offer.setStandIn(QString());
    EXPECT_TRUE(sni.itemIsMenu());
    EXPECT_EQ(announced, 2);
}

namespace {

struct HostCase {
    const char* name;
    bool hostShowsIcon;
    int notices;
};

class UnseenIcon : public ::testing::TestWithParam<HostCase> {};

} // namespace

// Where no tray host shows the icon a while after start, the user is told once, by a notice;
// where one shows it, never. The wait is the clock's, not the test's.
TEST_P(UnseenIcon, IsToldOnceAfterTheWaitOnlyWhereNoHostShowsIt) {
    MainWindowParts parts;
    ASSERT_TRUE(parts.fakeTray);
    parts.fakeTray->hostShowsIt = GetParam().hostShowsIcon;
    QCoreApplication::processEvents(); // the icon is put in place once events flow
    ASSERT_TRUE(parts.fakeTray->shown);
    parts.clock.advance(NotifyIcon::unseenAfterMs - 1);
    EXPECT_TRUE(parts.desktop.notifications.isEmpty());
    parts.clock.advance(NotifyIcon::unseenAfterMs);
    ASSERT_EQ(parts.desktop.notifications.size(), GetParam().notices);
    if (GetParam().notices > 0) {
        EXPECT_TRUE(parts.desktop.notifications[0].startsWith(NotifyIcon::unseenSummary()));
    }
}

INSTANTIATE_TEST_SUITE_P(Hosts, UnseenIcon,
                         ::testing::Values(HostCase{"NoHost", false, 1},
                                           HostCase{"AHostShowsIt", true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });
