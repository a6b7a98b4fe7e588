#pragma once
// One running program per user: a second start asks the first to come to the front and ends.
#include <QLocalServer>
#include <QObject>
#include <QString>

#include <functional>

namespace tarvik::ui {

class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // `key` names the instance; a per-user name keeps users apart.
    explicit SingleInstance(QString key);

    // True when this process is the first: it now answers later starts. False when another
    // instance runs; that one has been asked to come to the front.
    bool becomeFirst();
    // Runs when a later start asks this instance to come to the front.
    void onActivate(std::function<void()> activate) { m_activate = std::move(activate); }

    static QString defaultKey();

private:
    QString m_key;
    QLocalServer m_server;
    std::function<void()> m_activate;
};

} // namespace tarvik::ui
