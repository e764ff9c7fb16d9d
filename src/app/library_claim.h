#pragma once
// One running app per library. The first start over a data folder holds a kernel lock on the
// lock file inside it, reached from the folder's own descriptor, and listens on a local socket
// named from the folder itself (its device and inode, with the user); a later start over the
// same folder, by whatever path, link or mount it reaches it, meets the same lock, asks the
// holder to bring its window forward and ends, having written nothing. The kernel lets the lock
// go however the holder ends, so no lock is ever left behind to judge. The name is the kernel's
// too: a start that locks a lock file put in place of the held one still finds it taken. An
// earlier version kept its lock beside the data folder and listened on a name made from that
// lock's path: the app holds that lock as well and answers on that name, and a start that finds
// it held by a live earlier app hands over to it.
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;
class QLockFile;

namespace vellory {

class LibraryClaim : public QObject
{
    Q_OBJECT
public:
    enum class Outcome {
        run,          // this process runs the app over the library
        handedOver,   // the app already running brought its window forward
        notAnswering, // an app holds the library but did not answer in time
        earlierNotAnswering, // an earlier version's app holds the library but did not answer in time
        lockUnusable, // what stands at the lock's place can never be this user's lock
        unlockable,   // the data folder can't be locked, and something could be saved there
    };

    // The data folder of this build.
    LibraryClaim();
    // `folder`: the data folder, by the name the app uses for it. Creates nothing.
    explicit LibraryClaim(const QString &folder, std::chrono::milliseconds patience = std::chrono::seconds(5));
    ~LibraryClaim() override;

    // Takes the library's lock (making the data folder privately when it is missing), or asks
    // the app holding it to show itself; waits at most the patience for an answer. Only an app
    // of this user is asked or answered. Where the folder can't be locked at all, runs only when
    // nothing can be saved in it.
    Outcome claim();

    // main()'s first step after the private mask, before anything else is written: empty when
    // this process runs the app, else its exit status: 0 once it has handed over, non-zero once
    // it has said why it doesn't run.
    std::optional<int> startOrHandOver();

    // What a later start does here (the wiring brings the window forward). A start that asked
    // before this was set is answered now.
    void onHandover(std::function<void()> show);

    // The lock file inside the data folder.
    QString lockPath() const { return m_lockPath; }
    // Where an earlier version kept its lock: beside the data folder, by the folder's name.
    QString earlierLockPath() const { return m_earlierLockPath; }
    // The socket's name in the abstract namespace of local sockets (no file), known once
    // claim() has opened the folder.
    QString socketName() const { return m_socketName; }
    // The name the app over `folder` listens on; empty when the folder can't be reached.
    static QString socketNameOf(const QString &folder);

private:
    // What the app at a name said: it brought its window forward, it didn't (or nobody listens
    // there), or the one listening there is another user's and was not asked.
    enum class Asked { shown, silent, notOurs };
    // The earlier version's lock: this start holds it, a live process does, what stands there
    // is no lock of this user's (or it can't be made there), or it changed meanwhile.
    enum class Earlier { ours, held, leftAlone, again };

    Asked askToShow(const QString &name, const std::chrono::steady_clock::time_point &deadline);
    // Where the folder can't be locked (`why`): runs when nothing can be saved in it.
    Outcome withoutLock(const QString &why, int dirfd);
    // Holds the name the app listens on, or hands over to the app of this user's that does.
    std::optional<Outcome> holdName(const std::chrono::steady_clock::time_point &deadline);
    // Holds the lock beside the data folder as the earlier version made it, or hands over to
    // the earlier app holding it.
    std::optional<Outcome> holdEarlierLock(const std::chrono::steady_clock::time_point &deadline);
    Earlier takeEarlierLock();
    // The lock and the names go: this start doesn't run.
    void letGo();
    // Listens on `name`; null when it can't, `taken` then when another process holds the name.
    QLocalServer *listenOn(const QString &name, bool *taken);
    void answer(QLocalSocket *socket);

    QString m_folder;
    QString m_lockPath;
    QString m_earlierLockPath;
    QString m_told; // what the user is told when this start doesn't run
    QString m_socketName;
    QString m_earlierSocketName;
    std::chrono::milliseconds m_patience;
    int m_lockFd = -1;
    QLocalServer *m_server = nullptr;
    QLocalServer *m_earlierServer = nullptr;
    std::unique_ptr<QLockFile> m_earlierLock;
    int m_earlierFd = -1; // a lock left beside the folder that names a live process or can't go, held as it is
    std::function<void()> m_show;
    bool m_showWaiting = false;
    bool m_toldNotOurs = false; // another user's program met at a name: said once a claim
};

// What a start says when the app holding its library does not answer.
QString notAnsweringText();
// What a start says when an earlier version's app holding its library does not answer.
QString earlierNotAnsweringText();
// What a start says when the lock at `path` can't be used, `why` being what stands there.
QString unusableLockText(const QString &path, const QString &why);
// What a start says when the data folder at `path` can't be locked (`why`) and it could save there.
QString unlockableText(const QString &path, const QString &why);

} // namespace vellory
