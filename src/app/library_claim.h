#pragma once
// One running app per library. The first start over a data folder holds the lock beside it (or,
// where that can't be made, the one inside it) and listens on a local socket named from where
// the lock beside it is; a later start over the same folder asks it to bring its window forward
// and ends, having written nothing. Both are found from the data folder alone, so starts meet
// whatever their runtime or temporary folders are.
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
        lockUnusable, // what stands at the lock's place can never be this user's lock
    };

    // The data folder of this build.
    LibraryClaim();
    // `folder`: the data folder, by the name the app uses for it; its lock goes beside it.
    explicit LibraryClaim(const QString &folder, std::chrono::milliseconds patience = std::chrono::seconds(5));
    ~LibraryClaim() override;

    // Takes the library's lock (making the folders it lies in when they are missing), or asks
    // the app holding it to show itself; waits at most the patience for an answer. A lock whose
    // process is gone is taken over at once. Only an app of this user is asked or answered.
    // Where the lock beside the data folder can't be made, every start takes the one inside it
    // instead; only when neither can be made (nothing can be saved there) does it run regardless.
    Outcome claim();

    // main()'s first step, before anything is written: empty when this process runs the app,
    // else its exit status once it has handed over (0) or said the running app isn't answering.
    std::optional<int> startOrHandOver();

    // What a later start does here (the wiring brings the window forward). A start that asked
    // before this was set is answered now.
    void onHandover(std::function<void()> show);

    QString lockPath() const { return m_lockPath; }
    // The lock inside the data folder, taken where the one beside it can't be made.
    QString lockPathInside() const { return m_insidePath; }
    // The socket's name in the abstract namespace of local sockets (no file): short whatever
    // the folders' paths are.
    QString socketName() const { return m_socketName; }

private:
    bool askToShow(const std::chrono::steady_clock::time_point &deadline);
    // Moves the claim to the lock inside the data folder; false when that can't be used.
    bool moveInside();
    void listen();
    void answer(QLocalSocket *socket);

    QString m_lockPath;
    QString m_insidePath;
    QString m_heldPath; // the lock this claim takes: beside the data folder, or inside it
    QString m_unusable; // what the user is told when the lock can't be used
    QString m_socketName;
    std::chrono::milliseconds m_patience;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
    std::function<void()> m_show;
    bool m_showWaiting = false;
};

// What a start says when the app holding its library does not answer.
QString notAnsweringText();
// What a start says when the lock at `path` can't be used, `why` being what stands there.
QString unusableLockText(const QString &path, const QString &why);

} // namespace vellory
