#pragma once
// One velmora per user: two would each store their own key list over the other's. The
// first start listens on a local socket in the user's runtime folder; a later start asks
// it to bring its window to the front and ends.
#include <QLocalServer>
#include <QObject>
#include <QString>

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // name: the socket's full path (tests point it elsewhere).
    explicit SingleInstance(QString name = DefaultName());

    // True when no other velmora runs for this user; this one then answers later starts.
    // False when another runs: it has been asked to come to the front.
    bool claim();

    static QString DefaultName();

signals:
    // A later start asked for the window.
    void activationRequested();

private:
    QString name_;
    QLocalServer server_;
};
