#pragma once
// One velmora per user: two would each store their own key list over the other's. The
// first start listens on a Unix-domain socket in a folder only the user can enter; a later
// start of the same user asks it to bring its window to the front and ends.
#include <QObject>
#include <QString>

#include <sys/types.h>

class QSocketNotifier;
struct sockaddr_un;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        First,     // no other velmora of this user answers; this one answers later starts
        Deferred,  // another velmora of this user runs and has been asked to come forward
        Unguarded, // the socket's folder cannot be used: velmora runs without the guard
    };

    // Why the guard could not be set up (Claim::Unguarded).
    struct Trouble {
        QString folder;
        int systemError = 0; // errno; 0: the folder belongs to another user or others may enter it
    };

    // socketPath: the socket's full path; its folder must be the user's own with no access
    // for anyone else, and is created so when missing (tests point it elsewhere).
    explicit SingleInstance(QString socketPath = DefaultSocketPath());
    ~SingleInstance() override;

    // Needs no application object, so a start that hands over never opens the display.
    Claim claim();
    const Trouble& trouble() const { return trouble_; }

    // After claim() gave First, and once the application object exists: later starts are
    // heard from its event loop (until then the system keeps them waiting).
    void answerLaterStarts();

    // The user's runtime folder ($XDG_RUNTIME_DIR, else /run/user/<uid>) when it is
    // private, else a folder in the user's cache folder; never a folder others share.
    static QString DefaultSocketPath();

    // What a later start sends, and all it may send: one caller that sends anything else
    // or more is dropped.
    static constexpr char FrontRequest[] = "front\n";

signals:
    // A later start asked for the window.
    void activationRequested();

private:
    class Caller;
    Claim unguarded(const QString& folder, int systemError);
    bool listen(const sockaddr_un& address);
    void acceptCallers();
    void callerEnded(Caller* caller, bool askedForFront);

    QString path_;
    Trouble trouble_;
    int listener_ = -1;
    dev_t socketDevice_ = 0;
    ino_t socketInode_ = 0;
    QSocketNotifier* listening_ = nullptr;
    int callers_ = 0;
};
