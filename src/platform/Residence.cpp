#include "platform/Residence.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

namespace {
const QByteArray menuRequest = "menu\n";
const QByteArray done = "ok\n";
constexpr int waitMs = 2000;
} // namespace

QString LocalResidence::socketPath(const QString& programFolder) {
    const QString folder = QFileInfo(programFolder).canonicalFilePath();
    const QByteArray key = QCryptographicHash::hash(
        (folder.isEmpty() ? programFolder : folder).toUtf8(), QCryptographicHash::Sha256);
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        runtime = QDir::tempPath();
    // Short enough for a socket address whatever the runtime folder's length.
    return runtime + QStringLiteral("/lanternwick-") + QString::fromLatin1(key.toHex().left(16)) +
           QStringLiteral(".sock");
}

LocalResidence::LocalResidence(const QString& programFolder, QObject* parent)
    : Residence(parent), socket_(socketPath(programFolder)) {}

bool LocalResidence::claim() {
    if (server_)
        return true;
    // Two starts at the same moment: the second waits here until the first listens.
    QLockFile election(socket_ + QStringLiteral(".lock"));
    election.tryLock(waitMs);
    if (askResident())
        return false;
    listen();
    return true;
}

bool LocalResidence::askResident() {
    QLocalSocket socket;
    socket.connectToServer(socket_);
    if (!socket.waitForConnected(waitMs))
        return false;
    socket.write(menuRequest);
    socket.waitForBytesWritten(waitMs);
    // A copy that listens is running; its answer only says the request was taken.
    socket.waitForReadyRead(waitMs);
    return true;
}

void LocalResidence::listen() {
    // Whatever is at the address now was left by a copy that has ended.
    QLocalServer::removeServer(socket_);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(socket_)) {
        delete server_;
        server_ = nullptr;
        return;
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = server_->nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            const auto answer = [this, peer] {
                // Only the one short request is understood; anything else ends the talk.
                if (peer->bytesAvailable() < menuRequest.size())
                    return;
                const bool asked = peer->read(menuRequest.size()) == menuRequest;
                if (asked)
                    peer->write(done);
                peer->disconnectFromServer();
                if (asked)
                    emit menuRequested();
            };
            connect(peer, &QLocalSocket::readyRead, this, answer);
            answer(); // the request may have come with the connection
        }
    });
}
