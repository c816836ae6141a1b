/*
 * Keeps one resident copy per program folder on the session bus. Each folder has its own bus name,
 * made from a SHA-256 hash of its canonical path. claim() exports this object and tries to own
 * that name; if another copy holds it, claim() calls that copy's PopUpMenu and steps aside once it
 * answers. askToQuit() calls a running copy's Quit, then waits, up to a time limit, for the name
 * to leave the bus. Quit defers to the quit handler and replies with an error while the handler
 * refuses.
 */
#include "platform/Residence.h"

#include <QCryptographicHash>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

namespace {
const QString objectPath = QStringLiteral("/org/example/Lanternwick/Residence");
const QString interfaceName = QStringLiteral("org.example.Lanternwick.Residence");
constexpr int answerMs = 2000;
constexpr int endingMs = 10000;
} // namespace

// Canonical paths give two spellings of one folder the same name. When the folder does not exist,
// canonicalFilePath is empty and the path is hashed as given. Only 24 hex digits, 12 bytes of the
// hash, are kept.
QString BusResidence::serviceName(const QString& programFolder) {
    const QString folder = QFileInfo(programFolder).canonicalFilePath();
    const QByteArray key = QCryptographicHash::hash(
        (folder.isEmpty() ? programFolder : folder).toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("org.example.Lanternwick.Folder_") +
           QString::fromLatin1(key.toHex().left(24));
}

BusResidence::BusResidence(const QString& programFolder, const QDBusConnection& bus,
                           QObject* parent)
    : Residence(parent), bus_(bus), service_(serviceName(programFolder)) {}

bool BusResidence::claim() {
    // Already resident, or no usable bus: the copy stays.
    if (resident_ || !bus_.isConnected() || !bus_.interface())
        return true;
    // The object answers before the name can be seen, so no request finds it missing.
    bus_.registerObject(objectPath, this, QDBusConnection::ExportScriptableSlots);
    // Twice: the copy that held the name may end between the two steps.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // DontQueueService makes the request fail at once instead of waiting in line.
        // DontAllowReplacement keeps a later start from taking the name away.
        const auto owned =
            bus_.interface()->registerService(service_, QDBusConnectionInterface::DontQueueService,
                                              QDBusConnectionInterface::DontAllowReplacement);
        if (!owned.isValid())
            break; // the bus did not answer: stay, as without one
        if (owned.value() == QDBusConnectionInterface::ServiceRegistered) {
            resident_ = true;
            return true;
        }
        // A reply means a live copy took the request, so this copy withdraws and answers false. No
        // reply within answerMs leads to a second try for the name.
        const QDBusMessage ask = QDBusMessage::createMethodCall(service_, objectPath, interfaceName,
                                                                QStringLiteral("PopUpMenu"));
        if (bus_.call(ask, QDBus::Block, answerMs).type() == QDBusMessage::ReplyMessage) {
            bus_.unregisterObject(objectPath);
            return false;
        }
    }
    // Reached when the bus did not answer, or when both tries met an owner that did not reply. The
    // copy then runs on without the name and still answers true.
    bus_.unregisterObject(objectPath);
    return true;
}

void BusResidence::PopUpMenu() {
    emit menuRequested();
}

// With no handler, or a handler answering false, the caller gets the Busy error, and askToQuit
// returns its message.
void BusResidence::Quit() {
    if (quitHandler_ && quitHandler_())
        return;
    sendErrorReply(QStringLiteral("org.example.Lanternwick.Error.Busy"),
                   QStringLiteral("Lanternwick is in use: close its Options window and its "
                                  "messages, then try again."));
}

// Returns empty when no copy is reachable or the copy has ended; otherwise it returns why the copy
// runs on.
QString BusResidence::askToQuit(const QString& programFolder, const QDBusConnection& bus) {
    if (!bus.isConnected() || !bus.interface())
        return {}; // no session bus: no copy of this session can be reached, nor run resident
    const QString service = serviceName(programFolder);
    // The watcher is made before the first check, so the loop receives an unregistration that
    // happens at any later moment, once the loop runs.
    QDBusServiceWatcher watcher(service, bus, QDBusServiceWatcher::WatchForUnregistration);
    QEventLoop loop;
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceUnregistered, &loop, &QEventLoop::quit);
    if (!bus.interface()->isServiceRegistered(service).value())
        return {};
    const QDBusMessage ask =
        QDBusMessage::createMethodCall(service, objectPath, interfaceName, QStringLiteral("Quit"));
    const QDBusMessage answer = bus.call(ask, QDBus::Block, answerMs);
    // ServiceUnknown means the copy left between the check and the call, so it counts as ended.
    // Any other error, such as Busy or a timeout, returns its message.
    if (answer.type() == QDBusMessage::ErrorMessage &&
        answer.errorName() != QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown"))
        return answer.errorMessage();
    // The wait lasts endingMs, 10 s, unless the name goes away first.
    QTimer::singleShot(endingMs, &loop, &QEventLoop::quit);
    if (bus.interface()->isServiceRegistered(service).value())
        loop.exec();
    if (bus.interface()->isServiceRegistered(service).value())
        return QStringLiteral("Lanternwick did not end.");
    return {};
}
