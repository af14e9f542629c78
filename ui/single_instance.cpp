#include "ui/single_instance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace sieveworks::ui {

namespace {

// The whole exchange: one line each way.
const QByteArray kRequest = QByteArrayLiteral("come forward\n");
const QByteArray kBroughtForward = QByteArrayLiteral("forward\n");
const QByteArray kStayedBehind = QByteArrayLiteral("stay\n");

constexpr int kAnswerMilliseconds = 5000;

}  // namespace

SingleInstance::SingleInstance(const QString& folder)
    : folder_(folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
                               : folder) {
    QDir().mkpath(folder_);
    lock_ = std::make_unique<QLockFile>(lockPath());
    // Stale only when its owner is gone, however old it is.
    lock_->setStaleLockTime(0);
    locked_ = lock_->tryLock(0);
    // A folder where no lock can be made at all keeps no copy from running.
    first_ = locked_ || lock_->error() != QLockFile::LockFailedError;
    server_.setSocketOptions(QLocalServer::UserAccessOption);
}

SingleInstance::~SingleInstance() {
    server_.close();
    if (locked_) lock_->unlock();
}

bool SingleInstance::listen(std::function<bool()> comeForward) {
    if (!locked_) return false;
    comeForward_ = std::move(comeForward);
    // Only the lock's holder gets here, so a socket left at the path is a
    // dead copy's.
    QLocalServer::removeServer(socketPath());
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::answer);
    return server_.listen(socketPath());
}

void SingleInstance::answer() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        const auto request = [this, socket] {
            if (!socket->canReadLine()) return;
            if (socket->readLine(kRequest.size() + 1) != kRequest) {
                socket->disconnectFromServer();
                return;
            }
            const bool cameForward = comeForward_ && comeForward_();
            socket->write(cameForward ? kBroughtForward : kStayedBehind);
            socket->disconnectFromServer();  // once the answer is written
        };
        connect(socket, &QLocalSocket::readyRead, this, request);
        request();  // it may have come with the connection
    }
}

SingleInstance::Reply SingleInstance::askFirstToComeForward() {
    // The running copy may hold the lock and not listen yet: it is still
    // starting. Try again until the deadline.
    const QDeadlineTimer deadline(kAnswerMilliseconds);
    QLocalSocket socket;
    while (true) {
        socket.connectToServer(socketPath());
        if (socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) break;
        if (deadline.hasExpired()) return Reply::noAnswer;
        QThread::msleep(50);
    }
    socket.write(kRequest);
    if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime())))
        return Reply::noAnswer;
    while (!socket.canReadLine()) {
        if (deadline.hasExpired() ||
            !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            return Reply::noAnswer;
    }
    const QByteArray reply = socket.readLine(kBroughtForward.size() + 1);
    if (reply == kBroughtForward) return Reply::broughtForward;
    if (reply == kStayedBehind) return Reply::stayedBehind;
    return Reply::noAnswer;
}

}  // namespace sieveworks::ui
