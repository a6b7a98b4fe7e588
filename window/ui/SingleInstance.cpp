#include "window/ui/SingleInstance.h"

#include <QDir>
#include <QFile>

#ifdef _WIN32
#include <QLocalServer>
#include <QLocalSocket>

#include <windows.h>
#else
#include <QSocketNotifier>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#endif

namespace tarvik::ui {

namespace {
constexpr char kActivate[] = "activate\n";
} // namespace

#ifdef _WIN32

namespace {
constexpr DWORD kConnectTimeoutMs = 500;
// How long a later start waits for the running one to take its request.
constexpr ULONGLONG kAnswerTimeoutMs = 3000;
} // namespace

class SingleInstance::Listener
{
public:
    // A plain client of the named pipe that Qt's local server listens on.
    static bool askOther(const QString& key)
    {
        const QString prefix = QStringLiteral("\\\\.\\pipe\\");
        const QString path = key.startsWith(prefix) ? key : prefix + key;
        const auto name = reinterpret_cast<LPCWSTR>(path.utf16());
        const auto connectPipe = [name] {
            return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        };
        HANDLE pipe = connectPipe();
        if (pipe == INVALID_HANDLE_VALUE && GetLastError() == ERROR_PIPE_BUSY &&
            WaitNamedPipeW(name, kConnectTimeoutMs))
            pipe = connectPipe();
        if (pipe == INVALID_HANDLE_VALUE)
            return false;
        DWORD written = 0;
        const bool sent =
            WriteFile(pipe, kActivate, static_cast<DWORD>(sizeof kActivate - 1), &written, nullptr) &&
            written > 0;
        // A request still in the pipe when this end closes can be lost before the running instance
        // reads it: wait until that instance, having read it, ends the connection (or a time limit).
        const ULONGLONG deadline = GetTickCount64() + kAnswerTimeoutMs;
        DWORD unread = 0;
        while (sent && PeekNamedPipe(pipe, nullptr, 0, nullptr, &unread, nullptr) &&
               GetTickCount64() < deadline)
            Sleep(10);
        CloseHandle(pipe);
        return sent;
    }

    Listener(const QString& key, const std::function<void()>& activate)
    {
        QObject::connect(&m_server, &QLocalServer::newConnection, &m_server, [this, &activate] {
            while (QLocalSocket* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
                // One request a connection; ending it tells the later start that it was taken.
                QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, &activate] {
                    if (!socket->canReadLine())
                        return;
                    const bool activateAsked = socket->readLine().startsWith("activate");
                    socket->disconnectFromServer();
                    if (activateAsked && activate)
                        activate();
                });
            }
        });
        // A server name left behind by a crashed run is taken over.
        QLocalServer::removeServer(key);
        m_server.setSocketOptions(QLocalServer::UserAccessOption);
        m_server.listen(key);
    }

private:
    QLocalServer m_server;
};

#else

namespace {

// The socket address of `key`; nothing when the path is too long for one.
std::optional<sockaddr_un> addressOf(const QString& key)
{
    const QByteArray path =
        QFile::encodeName(QDir::isAbsolutePath(key) ? key : QDir::tempPath() + QLatin1Char('/') + key);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (static_cast<std::size_t>(path.size()) >= sizeof address.sun_path)
        return std::nullopt;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    return address;
}

// A socket file descriptor, closed when it goes.
class Socket
{
public:
    explicit Socket(int fd = -1) : m_fd(fd) {}
    ~Socket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

class SingleInstance::Listener
{
public:
    static bool askOther(const QString& key)
    {
        const auto address = addressOf(key);
        if (!address)
            return false;
        const Socket socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (socket.fd() < 0 ||
            ::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0)
            return false;
        // The other instance reads the request when it can; a local socket takes it at once.
        return ::send(socket.fd(), kActivate, sizeof kActivate - 1, MSG_NOSIGNAL) > 0;
    }

    Listener(const QString& key, const std::function<void()>& activate)
        : m_socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0))
    {
        const auto address = addressOf(key);
        if (!address || m_socket.fd() < 0)
            return;
        // A socket left behind by a crashed run is taken over; only this user may connect.
        ::unlink(address->sun_path);
        const mode_t mask = ::umask(0077);
        const bool bound =
            ::bind(m_socket.fd(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) == 0;
        ::umask(mask);
        if (!bound || ::listen(m_socket.fd(), 8) != 0)
            return;
        m_path = address->sun_path;
        m_notifier = std::make_unique<QSocketNotifier>(m_socket.fd(), QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this, &activate] {
            for (int fd;
                 (fd = ::accept4(m_socket.fd(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK)) >= 0;)
                answer(fd, activate);
        });
    }

    ~Listener()
    {
        if (!m_path.isEmpty())
            ::unlink(m_path.constData());
    }

private:
    // Reads one later start's request on `fd` as it arrives; the connection ends after it.
    void answer(int fd, const std::function<void()>& activate)
    {
        auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, m_notifier.get());
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier, fd, &activate] {
            char request[sizeof kActivate] = {};
            const ssize_t got = ::recv(fd, request, sizeof request - 1, 0);
            if (got < 0 && (errno == EAGAIN || errno == EINTR))
                return;
            notifier->setEnabled(false);
            ::close(fd);
            notifier->deleteLater();
            if (got > 0 && std::strncmp(request, "activate", 8) == 0 && activate)
                activate();
        });
    }

    Socket m_socket;
    QByteArray m_path; // the socket file this instance made
    std::unique_ptr<QSocketNotifier> m_notifier;
};

#endif

SingleInstance::SingleInstance(QString key) : m_key(std::move(key)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultKey()
{
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = QDir::home().dirName();
    return QStringLiteral("tarvik-mouse-") + user;
}

bool SingleInstance::askRunning(const QString& key) { return Listener::askOther(key); }

void SingleInstance::answer() { m_listener = std::make_unique<Listener>(m_key, m_activate); }

} // namespace tarvik::ui
