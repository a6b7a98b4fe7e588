#pragma once
// One running program per user: a second start asks the first to come to the front and ends.
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace tarvik::ui {

class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // `key` names the instance; a per-user name keeps users apart. A key that is an absolute path
    // is where the instance is found; another one is a name in the temporary folder.
    explicit SingleInstance(QString key);
    ~SingleInstance() override;

    // True when another instance answers at `key`: it has been asked to come to the front. Needs no
    // application object, so that a later start ends before it touches the mouse.
    static bool askRunning(const QString& key);
    // From now on this process answers later starts; a socket left behind by a crashed run is
    // taken over. When the name cannot be taken, this run goes on alone: later starts simply will
    // not find it.
    void answer();
    // Runs when a later start asks this instance to come to the front.
    void onActivate(std::function<void()> activate) { m_activate = std::move(activate); }

    static QString defaultKey();

private:
    // Where later starts find this one: a local socket (Linux: a plain Unix-domain socket, which
    // keeps Qt's network module and its libraries out of the start-up; Windows: a named pipe).
    class Listener;

    QString m_key;
    std::unique_ptr<Listener> m_listener;
    std::function<void()> m_activate;
};

} // namespace tarvik::ui
