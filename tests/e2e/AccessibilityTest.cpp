#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "QtPrinters.h"
#include "XSession.h"

namespace {

// The desktop's service that tells programs where the accessibility bus is: here the session's
// private bus itself.
class AccessibilityBus : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.a11y.Bus")
public:
    explicit AccessibilityBus(QString address) : address_(std::move(address)) {}
public slots:
    QString GetAddress() const { return address_; }

private:
    QString address_;
};

// One object of a program's accessibility tree, as a screen reader reads it over AT-SPI.
struct Node {
    QString service;
    QString path;
};

// A screen reader's side of the program's AT-SPI tree, on the session's private bus (the
// program is told to use it as its accessibility bus).
class AtSpiReader {
public:
    explicit AtSpiReader(const QString& address)
        : bus_(QDBusConnection::connectToBus(address, QStringLiteral("lw-atspi-reader"))) {}
    ~AtSpiReader() { QDBusConnection::disconnectFromBus(QStringLiteral("lw-atspi-reader")); }

    // The application object of the program with this process id, once it answers.
    std::optional<Node> application(qint64 pid) {
        std::optional<Node> found;
        XSession::waitUntil([&] {
            const QStringList names = bus_.interface()->registeredServiceNames().value();
            for (const QString& name : names) {
                if (!name.startsWith(QLatin1Char(':')) ||
                    bus_.interface()->servicePid(name).value() != pid)
                    continue;
                const Node root{name, QStringLiteral("/org/a11y/atspi/accessible/root")};
                if (call(root, QStringLiteral("GetRoleName")).type() ==
                    QDBusMessage::ReplyMessage) {
                    found = root;
                    return true;
                }
            }
            return false;
        });
        return found;
    }

    QList<Node> children(const Node& node) {
        QList<Node> out;
        const QDBusMessage reply = call(node, QStringLiteral("GetChildren"));
        if (reply.arguments().isEmpty())
            return out;
        const QDBusArgument arg = reply.arguments().at(0).value<QDBusArgument>();
        arg.beginArray();
        while (!arg.atEnd()) {
            QString service;
            QDBusObjectPath path;
            arg.beginStructure();
            arg >> service >> path;
            arg.endStructure();
            out << Node{service, path.path()};
        }
        arg.endArray();
        return out;
    }

    QString role(const Node& node) { return text(call(node, QStringLiteral("GetRoleName"))); }

    QString name(const Node& node) {
        QDBusMessage m = QDBusMessage::createMethodCall(
            node.service, node.path, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("Get"));
        m << QStringLiteral("org.a11y.atspi.Accessible") << QStringLiteral("Name");
        const QDBusMessage reply = bus_.call(m, QDBus::Block, 5000);
        return reply.arguments().isEmpty()
                   ? QString()
                   : reply.arguments().at(0).value<QDBusVariant>().variant().toString();
    }

    // AT-SPI's state bits: 12 focused, 24 showing.
    bool hasState(const Node& node, int bit) {
        const QDBusMessage reply = call(node, QStringLiteral("GetState"));
        if (reply.arguments().isEmpty())
            return false;
        const auto words = qdbus_cast<QList<uint>>(reply.arguments().at(0));
        return words.size() == 2 && (words[bit / 32] & (1u << (bit % 32))) != 0;
    }

    // Every object under `node`, depth first.
    QList<Node> descendants(const Node& node) {
        QList<Node> out;
        for (const Node& child : children(node)) {
            out << child;
            out << descendants(child);
        }
        return out;
    }

    // The program's shown top-level window whose name starts so, once it is in the tree.
    std::optional<Node> window(const Node& application, const QString& title) {
        std::optional<Node> found;
        XSession::waitUntil([&] {
            for (const Node& w : children(application)) {
                if (name(w).startsWith(title) && hasState(w, 24)) {
                    found = w;
                    return true;
                }
            }
            return false;
        });
        return found;
    }

private:
    QDBusMessage call(const Node& node, const QString& method) {
        return bus_.call(QDBusMessage::createMethodCall(node.service, node.path,
                                                        QStringLiteral("org.a11y.atspi.Accessible"),
                                                        method),
                         QDBus::Block, 5000);
    }
    static QString text(const QDBusMessage& reply) {
        return reply.arguments().isEmpty() ? QString() : reply.arguments().at(0).toString();
    }

    QDBusConnection bus_;
};

// What the user would hear for each control a screen reader stops at: the role and name of
// every push button, check box, text box, list and combo box of the window, in tree order.
QStringList spokenControls(AtSpiReader& reader, const Node& window) {
    static const QStringList controls{QStringLiteral("push button"), QStringLiteral("check box"),
                                      QStringLiteral("text"),        QStringLiteral("list"),
                                      QStringLiteral("combo box"),   QStringLiteral("tree"),
                                      QStringLiteral("label"),       QStringLiteral("graphic")};
    QStringList heard;
    for (const Node& node : reader.descendants(window)) {
        const QString role = reader.role(node);
        if (controls.contains(role))
            heard << role + QStringLiteral(": ") + reader.name(node);
    }
    return heard;
}

struct ScreenReaderDesktop : ::testing::Test {
    XSession session;
    std::unique_ptr<ProgramUnderTest> program;
    std::unique_ptr<AtSpiReader> reader;
    std::unique_ptr<AccessibilityBus> service;
    std::optional<Node> app;

    void SetUp() override {
        ASSERT_TRUE(session.startServer());
        ASSERT_TRUE(session.startBus());
        ASSERT_TRUE(session.startWindowManager());
        ASSERT_TRUE(session.startTrayHost());
        program = std::make_unique<ProgramUnderTest>(session);
        SlotArray items;
        items[0] = {QStringLiteral("&Kilo"), QStringLiteral("true"), true, true};
        items[1] = {QStringLiteral("Lima && Co"), QStringLiteral("true"), false, true};
        program->folder.writeDatabase(items, false);
        const QString bus = session.environment().value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        service = std::make_unique<AccessibilityBus>(bus);
        QDBusConnection serving =
            QDBusConnection::connectToBus(bus, QStringLiteral("lw-atspi-service"));
        ASSERT_TRUE(serving.registerService(QStringLiteral("org.a11y.Bus")));
        ASSERT_TRUE(serving.registerObject(QStringLiteral("/org/a11y/bus"), service.get(),
                                           QDBusConnection::ExportAllSlots));
        // As when a screen reader runs: the program reads its tree out to the bus.
        program->setEnvironment(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"),
                                QStringLiteral("1"));
        ASSERT_TRUE(program->start());
        ASSERT_FALSE(session.waitForDockedIcon().isEmpty());
        reader = std::make_unique<AtSpiReader>(bus);
        app = reader->application(program->pid());
        ASSERT_TRUE(app) << "the program's accessibility tree never answered";
    }

    void TearDown() override {
        reader.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("lw-atspi-service"));
    }

    void key(const QString& name) {
        session.run(QStringLiteral("xdotool"), {QStringLiteral("key"), name});
    }

    // The menu that "--menu" opens, once every window of the program has closed, then the
    // window that its access key opens: on a loaded machine the menu may take the keyboard a
    // moment after it shows, so the key goes again while the menu stays up alone.
    bool openFromMenu(const QString& accessKey, const QString& title) {
        const auto shown = [&] { return session.visibleWindows(program->pid()).size(); };
        // The windows of the program at rest (its docked icon): taken before the first menu.
        if (!atRest)
            atRest = shown();
        if (!XSession::waitUntil([&] { return shown() <= *atRest; }, 30000))
            return false;
        auto menu = program->startAnother({QStringLiteral("--menu")});
        menu->waitForFinished(30000);
        if (!XSession::waitUntil([&] { return shown() > *atRest; }, 30000))
            return false;
        for (int tries = 0; tries < 5; ++tries) {
            key(accessKey);
            if (session.waitForWindow(title, 10000))
                return true;
            if (shown() <= *atRest)
                return false; // the menu closed and nothing came
        }
        return false;
    }
    std::optional<qsizetype> atRest;

    // The Options window from the menu, by its access key.
    std::optional<Node> openOptions() {
        if (!openFromMenu(QStringLiteral("o"), QStringLiteral("Lanternwick - Options")))
            return std::nullopt;
        return reader->window(*app, QStringLiteral("Lanternwick - Options"));
    }

    // The control of `window` that has the focus, by its name.
    QString focused(const Node& window) {
        for (const Node& node : reader->descendants(window)) {
            // A list's current entry reads as focused too; the control is what counts.
            if (reader->hasState(node, 12) && reader->role(node) != QStringLiteral("list item"))
                return reader->name(node);
        }
        return {};
    }
};

} // namespace

// Through the screen reader's own channel: every control of the three windows is named as a
// user would hear it, and Alt+P moves the focus to Browse without opening it.
TEST_F(ScreenReaderDesktop, EveryControlOfTheThreeWindowsIsNamedAndAltPOnlyMovesTheFocus) {
    const auto options = openOptions();
    ASSERT_TRUE(options) << "Options is not in the accessibility tree";
    const QStringList heard = spokenControls(*reader, *options);
    for (const char* expected :
         {"list: Items", "text: Path", "push button: Browse...", "push button: Add...",
          "check box: Add to the \"Start Selected Items\" List", "push button: OK"}) {
        EXPECT_TRUE(heard.contains(QString::fromUtf8(expected)))
            << expected << " not in " << heard.join(QStringLiteral(" | ")).toStdString();
    }
    for (const QString& control : heard)
        EXPECT_FALSE(control.endsWith(QStringLiteral(": "))) << control.toStdString();

    // Alt+P on a chosen item: the focus goes to Browse, and no Browse window opens.
    ASSERT_TRUE(XSession::waitUntil([&] { return focused(*options) == QStringLiteral("Items"); }));
    key(QStringLiteral("Down"));
    ASSERT_TRUE(XSession::waitUntil([&] {
        for (const Node& node : reader->descendants(*options)) {
            if (reader->name(node) == QStringLiteral("Path"))
                return reader->hasState(node, 8); // enabled once an item is chosen
        }
        return false;
    }));
    key(QStringLiteral("alt+p"));
    EXPECT_TRUE(
        XSession::waitUntil([&] { return focused(*options) == QStringLiteral("Browse..."); }, 5000))
        << "the focus is on " << focused(*options).toStdString();
    EXPECT_FALSE(
        session.waitForWindow(QStringLiteral("Lanternwick - Options - Browse [Lima & Co]"), 500));

    // Browse, opened by its button: its lists and boxes are named.
    key(QStringLiteral("space"));
    const auto browse = reader->window(*app, QStringLiteral("Lanternwick - Options - Browse ["));
    ASSERT_TRUE(browse) << "Browse is not in the accessibility tree";
    const QStringList inBrowse = spokenControls(*reader, *browse);
    for (const char* expected : {"Directory", "File", "File Name", "OK", "Cancel"}) {
        EXPECT_TRUE(std::any_of(inBrowse.begin(), inBrowse.end(),
                                [&](const QString& c) {
                                    return c.endsWith(QStringLiteral(": ") +
                                                      QString::fromUtf8(expected));
                                }))
            << expected << " not in " << inBrowse.join(QStringLiteral(" | ")).toStdString();
    }
    for (const QString& control : inBrowse)
        EXPECT_FALSE(control.endsWith(QStringLiteral(": "))) << control.toStdString();
    key(QStringLiteral("Escape"));
    key(QStringLiteral("Escape"));

    // About: the text, the picture and the addresses.
    ASSERT_TRUE(openFromMenu(QStringLiteral("a"), QStringLiteral("Information About Lanternwick")));
    const auto about = reader->window(*app, QStringLiteral("Information About Lanternwick"));
    ASSERT_TRUE(about) << "About is not in the accessibility tree";
    const QStringList inAbout = spokenControls(*reader, *about);
    for (const char* expected :
         {"text: Documentation", "graphic: A lantern on a hill at night", "push button: OK"}) {
        EXPECT_TRUE(inAbout.contains(QString::fromUtf8(expected)))
            << expected << " not in " << inAbout.join(QStringLiteral(" | ")).toStdString();
    }
    EXPECT_TRUE(program->running()) << program->ending();
}

#include "AccessibilityTest.moc"
