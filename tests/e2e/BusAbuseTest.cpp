// The real program's surfaces on the session bus under hostile or broken peers: every call
// answered, replies bounded, no stacked boxes, no clicks that run behind Options, no lookup or
// peer that can hold the program.
#include <QDBusMetaType>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <cctype>
#include <gtest/gtest.h>
#include <ostream>
#include <signal.h>
#include <sys/stat.h>

#include "QtPrinters.h"

#include "StatusNotifierDesktop.h"
#include "platform/posix/BusResidence.h"

namespace {

// Entries of the exported menu, numbered from 1: Cancel, Start Selected Items, a separator,
// the 28 slots, a separator, Options, About, Exit.
constexpr int firstSlot = 4;
constexpr int separator = 3;
constexpr int options = 33;

struct BusAbuse : StatusNotifierDesktop {
    void startWith(const SlotArray& items) {
        writeItems(items);
        ASSERT_TRUE(startWatcher());
        ASSERT_TRUE(program->start());
        ASSERT_TRUE(waitForItem()) << "the item never registered";
    }

    QDBusMessage menuCall(const QString& method, const QVariantList& arguments) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(watcher->itemService, QStringLiteral("/MenuBar"),
                                           QStringLiteral("com.canonical.dbusmenu"), method);
        call.setArguments(arguments);
        return connection->call(call, QDBus::Block, 10000);
    }

    // Sent without waiting for the answer, as fast as a peer can.
    void sendClicks(int id, int count) {
        for (int i = 0; i < count; ++i) {
            QDBusMessage call = QDBusMessage::createMethodCall(
                watcher->itemService, QStringLiteral("/MenuBar"),
                QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("Event"));
            call << id << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(0)) << 0u;
            connection->send(call);
        }
    }

    // One round trip: the program has handled every call sent before this one.
    bool answers() {
        return menuCall(QStringLiteral("GetProperty"), {0, QStringLiteral("children-display")})
                   .type() == QDBusMessage::ReplyMessage;
    }

    qint64 residentKiB() const {
        QFile status(QStringLiteral("/proc/%1/status").arg(program->pid()));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').first().toLongLong();
        }
        return -1;
    }

    int shownWindows(const QString& title) const {
        return static_cast<int>(
            session
                .run(QStringLiteral("xdotool"),
                     {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                      QStringLiteral("--name"), QLatin1Char('^') + title + QLatin1Char('$')})
                .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                .size());
    }
};

struct PropertyCase {
    const char* what;
    int id;
    const char* name;
    QVariant value; // invalid: an InvalidArgs error
    friend void PrintTo(const PropertyCase& c, std::ostream* os) { *os << c.what; }
};

class MenuProperty : public BusAbuse, public ::testing::WithParamInterface<PropertyCase> {};

} // namespace

// Each call gets its answer at once, never the host's 25-second timeout.
TEST_P(MenuProperty, IsAnsweredWithItsValueItsDefaultOrAnError) {
    const PropertyCase& c = GetParam();
    SlotArray items;
    items[0] = {QStringLiteral("Kilo"), QStringLiteral("true"), false, true};
    startWith(items);
    const QDBusMessage reply =
        menuCall(QStringLiteral("GetProperty"), {c.id, QString::fromLatin1(c.name)});
    if (!c.value.isValid()) {
        EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
        EXPECT_EQ(reply.errorName(), QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
        return;
    }
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorName().toStdString();
    EXPECT_EQ(reply.arguments().value(0).value<QDBusVariant>().variant(), c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, MenuProperty,
    ::testing::Values(
        PropertyCase{"a label", firstSlot, "label", QStringLiteral("Kilo")},
        PropertyCase{"enabled, left out as the default", firstSlot, "enabled", true},
        PropertyCase{"visible, left out as the default", firstSlot, "visible", true},
        PropertyCase{"a hidden slot", firstSlot + 1, "visible", false},
        PropertyCase{"a separator's type", separator, "type", QStringLiteral("separator")},
        PropertyCase{"a separator's label", separator, "label", QString()},
        PropertyCase{"an unknown property", firstSlot, "no-such-property", QVariant()},
        PropertyCase{"an unknown entry", 999, "label", QVariant()},
        PropertyCase{"a negative entry", -1, "label", QVariant()}),
    [](const ::testing::TestParamInfo<PropertyCase>& info) {
        std::string name;
        for (const char* c = info.param.what; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST_F(BusAbuse, RepliesAreBoundedByTheMenuAndUnknownEntriesAreRefused) {
    SlotArray items;
    items[0] = {QStringLiteral("Kilo"), QStringLiteral("true"), false, true};
    startWith(items);
    const QDBusMessage layout = menuCall(QStringLiteral("GetLayout"), {999, -1, QStringList()});
    EXPECT_EQ(layout.errorName(), QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));

    const qint64 before = residentKiB();
    // A million ids, nearly all repeated or unknown: one answer for each entry that exists.
    QList<int> ids;
    ids.reserve(1000000);
    for (int i = 0; i < 1000000; ++i)
        ids << (i % 3 == 0 ? firstSlot : i % 3 == 1 ? 999 : -7);
    const QDBusMessage group =
        menuCall(QStringLiteral("GetGroupProperties"),
                 {QVariant::fromValue(ids), QVariant::fromValue(QStringList())});
    ASSERT_EQ(group.type(), QDBusMessage::ReplyMessage) << group.errorMessage().toStdString();
    const QDBusArgument answer = group.arguments().value(0).value<QDBusArgument>();
    int entries = 0;
    answer.beginArray();
    while (!answer.atEnd()) {
        int id = 0;
        QVariantMap props;
        answer.beginStructure();
        answer >> id >> props;
        answer.endStructure();
        EXPECT_EQ(id, firstSlot);
        ++entries;
    }
    answer.endArray();
    EXPECT_EQ(entries, 1);
    // The request itself is 4 MB; the program keeps no copy of it per id.
    EXPECT_LT(residentKiB() - before, 32 * 1024) << "grew from " << before << " KiB";
    EXPECT_TRUE(answers()) << "the program is off the bus";
}

TEST_F(BusAbuse, HundredsOfClicksOnAnItemThatCannotStartShowOneBox) {
    SlotArray items;
    items[0] = {QStringLiteral("Broken"), QStringLiteral("/nonexistent/lw-program"), false, true};
    startWith(items);
    sendClicks(firstSlot, 300);
    ASSERT_TRUE(session.waitForWindow(QStringLiteral("Lanternwick - Warning!")));
    ASSERT_TRUE(answers());
    // While the box waits, clicks passed on by a host and a second start change nothing.
    sendClicks(firstSlot, 50);
    for (const char* method : {"Activate", "ContextMenu", "SecondaryActivate"})
        EXPECT_TRUE(callItem(QString::fromLatin1(method))) << method;
    QDBusMessage popUp = QDBusMessage::createMethodCall(
        BusResidence::serviceName(program->folder.path()),
        QStringLiteral("/org/example/Lanternwick/Residence"),
        QStringLiteral("org.example.Lanternwick.Residence"), QStringLiteral("PopUpMenu"));
    EXPECT_EQ(connection->call(popUp, QDBus::Block, 10000).type(), QDBusMessage::ReplyMessage);
    ASSERT_TRUE(answers());
    EXPECT_EQ(shownWindows(QStringLiteral("Lanternwick - Warning!")), 1);
    EXPECT_EQ(visibleWindowCount(), 1) << "a menu or another window opened behind the box";

    session.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(XSession::waitUntil(
        [&] { return shownWindows(QStringLiteral("Lanternwick - Warning!")) == 0; }));
    ASSERT_TRUE(answers());
    EXPECT_EQ(shownWindows(QStringLiteral("Lanternwick - Warning!")), 0)
        << "clicks queued behind the box opened another one";
    EXPECT_TRUE(program->running()) << program->ending();
}

TEST_F(BusAbuse, ClicksQueuedBehindOptionsStartNothing) {
    SlotArray items;
    items[0] = {QStringLiteral("Kilo"), recorder.commandLine(QStringLiteral("kilo")), false, true};
    startWith(items);
    sendClicks(options, 1);
    sendClicks(firstSlot, 200);
    ASSERT_TRUE(session.waitForWindow(QStringLiteral("Lanternwick - Options")));
    ASSERT_TRUE(answers());
    EXPECT_TRUE(recorder.waitFor(1, 2000).empty()) << "an item started while Options was open";
}

// An entry whose icon is a FIFO, a FIFO and a huge file among the entries: neither the
// program nor the lookup waits on them, and the other applications' icons still come.
TEST_F(BusAbuse, FifosAmongTheInstalledApplicationsHoldNothing) {
    TempFolder data;
    QDir(data.path()).mkpath(QStringLiteral("applications"));
    const QString fifoIcon = data.file(QStringLiteral("icon.png"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifoIcon).constData(), 0600), 0);
    ASSERT_EQ(
        ::mkfifo(
            QFile::encodeName(data.file(QStringLiteral("applications/held.desktop"))).constData(),
            0600),
        0);
    // A huge entry (1 GiB, a hole on disk) is skipped, not read.
    const QString huge = data.file(QStringLiteral("applications/huge.desktop"));
    data.write(QStringLiteral("applications/huge.desktop"), "[Desktop Entry]\n");
    ASSERT_TRUE(QFile::resize(huge, qint64(1) << 30));
    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(data.file(QStringLiteral("real.png"))));
    data.write(QStringLiteral("applications/fifo-icon.desktop"),
               "[Desktop Entry]\nType=Application\nName=F\nExec=/bin/true\nIcon=" +
                   fifoIcon.toUtf8() + "\n");
    data.write(QStringLiteral("applications/real-icon.desktop"),
               "[Desktop Entry]\nType=Application\nName=R\nExec=/bin/echo\nIcon=" +
                   data.file(QStringLiteral("real.png")).toUtf8() + "\n");
    program->setEnvironment(QStringLiteral("XDG_DATA_HOME"), data.path());
    program->setEnvironment(QStringLiteral("XDG_DATA_DIRS"), data.file(QStringLiteral("none")));
    SlotArray items;
    items[0] = {QStringLiteral("Fifo"), QStringLiteral("/bin/true"), false, true};
    items[1] = {QStringLiteral("Real"), QStringLiteral("/bin/echo"), false, true};
    startWith(items);
    const auto iconData = [&](int id) {
        return menuCall(QStringLiteral("GetProperty"), {id, QStringLiteral("icon-data")})
            .arguments()
            .value(0)
            .value<QDBusVariant>()
            .variant()
            .toByteArray();
    };
    EXPECT_TRUE(XSession::waitUntil([&] { return !iconData(firstSlot + 1).isEmpty(); }))
        << "the lookup never answered";
    EXPECT_TRUE(answers()) << "the program is held";
    EXPECT_TRUE(iconData(firstSlot).isEmpty());
}

// A lookup that never ends is ended: the program does not keep it for the session.
TEST_F(BusAbuse, AHungIconLookupIsEnded) {
    program->folder.write(QStringLiteral("lanternwick-icons"), "#!/bin/sh\nexec sleep 600\n");
    QFile::setPermissions(program->folder.file(QStringLiteral("lanternwick-icons")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    SlotArray items;
    items[0] = {QStringLiteral("Kilo"), QStringLiteral("true"), false, true};
    startWith(items);
    const auto helpers = [&] {
        return session
            .run(QStringLiteral("pgrep"), {QStringLiteral("-P"), QString::number(program->pid())})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
            .size();
    };
    ASSERT_TRUE(XSession::waitUntil([&] { return helpers() > 0; })) << "no lookup started";
    EXPECT_TRUE(XSession::waitUntil([&] { return helpers() == 0; }, 30000))
        << "the hung lookup was never ended";
    EXPECT_TRUE(answers());
}

// Another program that holds the folder's name, and a copy that is stopped: a start says why
// on standard error and stays, instead of ending unseen or waiting.
TEST_F(BusAbuse, ASquatterOrAStoppedOwnerDoesNotSwallowAStart) {
    // The squatter holds the name and answers as the program would.
    BusResidence squatter(program->folder.path(), *connection);
    ASSERT_TRUE(squatter.claim());
    auto squatted = program->startAnother({}, QProcess::SeparateChannels);
    QByteArray said;
    EXPECT_TRUE(XSession::waitUntil([&] {
        said += squatted->readAllStandardError();
        return said.contains("held by another program");
    })) << said.toStdString();
    EXPECT_EQ(squatted->state(), QProcess::Running);
    squatted->kill();
    squatted->waitForFinished(5000);
    connection->unregisterService(BusResidence::serviceName(program->folder.path()));

    ASSERT_TRUE(program->start());
    ASSERT_TRUE(program->waitUntilAtRest());
    ::kill(static_cast<pid_t>(program->pid()), SIGSTOP);
    auto second = program->startAnother({}, QProcess::SeparateChannels);
    said.clear();
    const bool toldWhy = XSession::waitUntil([&] {
        said += second->readAllStandardError();
        return said.contains("does not answer");
    });
    const bool stayed = second->state() == QProcess::Running;
    ::kill(static_cast<pid_t>(program->pid()), SIGCONT);
    second->kill();
    second->waitForFinished(5000);
    EXPECT_TRUE(toldWhy) << said.toStdString();
    EXPECT_TRUE(stayed);
}
