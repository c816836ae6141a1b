/*
 * Keeps one copy of the program resident for each folder through a session bus name derived from
 * that folder. claim() exports the object first and then tries to own the name. When another copy
 * of this program holds the name, claim() hands it the start or menu request and returns false
 * once that copy replies. Bus calls on the slots become signals. askToQuit asks the owner to end
 * and waits for the name to go. After the bus is lost and comes back, a copy that owned the name
 * takes it again.
 */
#include "platform/posix/BusResidence.h"

#include <QCryptographicHash>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include "platform/Processes.h"
#include "platform/posix/SessionBus.h"

#include <cstdio>

namespace {
const QString objectPath = QStringLiteral("/org/example/Lanternwick/Residence");
const QString interfaceName = QStringLiteral("org.example.Lanternwick.Residence");
// Both values are milliseconds: answerMs bounds each blocking call, and endingMs bounds the wait
// for the resident copy to end.
constexpr int answerMs = 1000;
constexpr int endingMs = 10000;
} // namespace

QString BusResidence::serviceName(const QString& programFolder) {
    // The canonical path lets links to one folder share a name; the raw path is used when it
    // cannot be resolved, for example when the folder does not exist.
    const QString folder = QFileInfo(programFolder).canonicalFilePath();
    const QByteArray key = QCryptographicHash::hash(
        (folder.isEmpty() ? programFolder : folder).toUtf8(), QCryptographicHash::Sha256);
    // The name takes 24 hex digits (12 bytes) of the SHA-256 digest, and the Folder_ prefix keeps
    // that element from starting with a digit.
    return QStringLiteral("org.example.Lanternwick.Folder_") +
           QString::fromLatin1(key.toHex().left(24));
}

BusResidence::BusResidence(const QString& programFolder, QObject* parent)
    : Residence(parent), service_(serviceName(programFolder)) {
    // Only this constructor follows reconnection; the fixed-bus constructor never registers again.
    SessionBus::onReturn(this, [this] { busReturned(); });
}

BusResidence::BusResidence(const QString& programFolder, const QDBusConnection& bus,
                           QObject* parent)
    : Residence(parent), fixedBus_(bus), service_(serviceName(programFolder)) {}

QDBusConnection BusResidence::bus() const {
    // This is the fixed connection when one was given, otherwise the session bus as it is now.
    return fixedBus_ ? *fixedBus_ : SessionBus::connection();
}

bool BusResidence::claim(Request request) {
    QDBusConnection bus = this->bus();
    // Returning true means this copy stays: it is already resident, or there is no bus on which to
    // share a name.
    if (resident_ || !bus.isConnected() || !bus.interface())
        return true;
    // The object answers before the name can be seen, so no request finds it missing.
    bus.registerObject(objectPath, this, QDBusConnection::ExportScriptableSlots);
    // Twice: the copy that held the name may end between the two steps.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto owned =
            bus.interface()->registerService(service_, QDBusConnectionInterface::DontQueueService,
                                             QDBusConnectionInterface::DontAllowReplacement);
        if (!owned.isValid())
            break; // the bus did not answer: stay, as without one
        if (owned.value() == QDBusConnectionInterface::ServiceRegistered) {
            resident_ = true;
            return true;
        }
        // Only a copy of this program from this folder is handed the start: another program
        // that took the name would make every start end unseen.
        const qint64 owner = bus.interface()->servicePid(service_).value();
        if (owner > 0 && !runsThisProgram(owner)) {
            alone(QStringLiteral("the bus name of this folder is held by another program "
                                 "(process %1)")
                      .arg(owner));
            break;
        }
        const auto ask = [&](const QString& method) {
            return bus.call(
                QDBusMessage::createMethodCall(service_, objectPath, interfaceName, method),
                QDBus::Block, answerMs);
        };
        // This call blocks for up to answerMs.
        QDBusMessage answer =
            ask(request == Request::Start ? QStringLiteral("Start") : QStringLiteral("PopUpMenu"));
        // A copy of an earlier version knows only the menu.
        if (answer.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod"))
            answer = ask(QStringLiteral("PopUpMenu"));
        // The owner took the request, so this copy withdraws its object and returns false.
        if (answer.type() == QDBusMessage::ReplyMessage) {
            bus.unregisterObject(objectPath);
            return false;
        }
        // ServiceUnknown or NameHasNoOwner means the name went free after the failed claim, so the
        // loop tries to own it once more.
        if (answer.errorName() != QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") &&
            answer.errorName() != QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")) {
            // Stopped or hung: a start must not wait for it.
            alone(QStringLiteral("the copy that runs from this folder (process %1) does not "
                                 "answer")
                      .arg(owner));
            break;
        }
    }
    // Reached after a break or after both attempts: this copy stays without the name and no longer
    // exports its object.
    bus.unregisterObject(objectPath);
    return true;
}

void BusResidence::alone(const QString& why) {
    std::fprintf(stderr, "Lanternwick: %s; this copy starts on its own.\n", qPrintable(why));
}

// The folder's name again on the new bus, so that later starts find this copy.
void BusResidence::busReturned() {
    // Only a copy that owned the name before the loss takes it back.
    if (!resident_)
        return;
    QDBusConnection bus = this->bus();
    bus.registerObject(objectPath, this, QDBusConnection::ExportScriptableSlots);
    bus.interface()->registerService(service_, QDBusConnectionInterface::DontQueueService,
                                     QDBusConnectionInterface::DontAllowReplacement);
}

void BusResidence::PopUpMenu() {
    emit menuRequested();
}

void BusResidence::Start() {
    emit startRequested();
}

void BusResidence::Quit() {
    // A handler that returns true accepts the quit. With no handler, or with false, the pending
    // bus call gets an error reply.
    if (quitHandler_ && quitHandler_())
        return;
    sendErrorReply(QStringLiteral("org.example.Lanternwick.Error.Busy"),
                   QStringLiteral("Lanternwick is in use: close its Options window and its "
                                  "messages, then try again."));
}

QuitAnswer BusResidence::askToQuit(const QString& programFolder, const QDBusConnection& bus) {
    if (!bus.isConnected() || !bus.interface())
        return {QuitAnswer::NoneAnswered,
                QStringLiteral("No session bus: no running Lanternwick can be reached.")};
    const QString service = serviceName(programFolder);
    // Watching begins before Quit is sent, so the release of the name can end the wait below.
    QDBusServiceWatcher watcher(service, bus, QDBusServiceWatcher::WatchForUnregistration);
    QEventLoop loop;
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceUnregistered, &loop, &QEventLoop::quit);
    if (!bus.interface()->isServiceRegistered(service).value())
        return {QuitAnswer::NoneAnswered,
                QStringLiteral("No Lanternwick from this folder runs on this session bus.")};
    const QDBusMessage ask =
        QDBusMessage::createMethodCall(service, objectPath, interfaceName, QStringLiteral("Quit"));
    const QDBusMessage answer = bus.call(ask, QDBus::Block, answerMs);
    // A ServiceUnknown error is not treated as a refusal, because the owner may have ended before
    // it replied.
    if (answer.type() == QDBusMessage::ErrorMessage &&
        answer.errorName() != QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown"))
        return {QuitAnswer::StillRuns, answer.errorMessage()};
    // The wait lasts at most endingMs, and it is skipped when the name is already gone.
    QTimer::singleShot(endingMs, &loop, &QEventLoop::quit);
    if (bus.interface()->isServiceRegistered(service).value())
        loop.exec();
    // If the name is still registered after the wait, the copy is reported as still running.
    if (bus.interface()->isServiceRegistered(service).value())
        return {QuitAnswer::StillRuns, QStringLiteral("Lanternwick did not end.")};
    return {};
}

// On this platform the residence is a folder's name on the session bus.
std::unique_ptr<Residence> makeResidence(const QString& programFolder) {
    return std::make_unique<BusResidence>(programFolder);
}

QuitAnswer askResidentToQuit(const QString& programFolder) {
    return BusResidence::askToQuit(programFolder);
}
