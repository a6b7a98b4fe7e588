#include "app/ui/SingleInstance.h"

#include <QDir>
#include <QLocalSocket>

namespace tarvik::ui {

namespace {
constexpr int kConnectTimeoutMs = 500;
constexpr char kActivate[] = "activate\n";
} // namespace

SingleInstance::SingleInstance(QString key) : m_key(std::move(key))
{
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().startsWith("activate") && m_activate)
                    m_activate();
            });
        }
    });
}

QString SingleInstance::defaultKey()
{
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = QDir::home().dirName();
    return QStringLiteral("tarvik-mouse-") + user;
}

bool SingleInstance::becomeFirst()
{
    QLocalSocket socket;
    socket.connectToServer(m_key);
    if (socket.waitForConnected(kConnectTimeoutMs)) {
        socket.write(kActivate);
        socket.waitForBytesWritten(kConnectTimeoutMs);
        socket.disconnectFromServer();
        return false;
    }
    // No one answers: a server name left behind by a crashed run is taken over.
    QLocalServer::removeServer(m_key);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    // When the name cannot be taken, this run goes on alone: later starts simply will not find it.
    m_server.listen(m_key);
    return true;
}

} // namespace tarvik::ui
