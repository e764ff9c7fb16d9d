#pragma once
// One running app per library. The first start over a data folder holds the folder's lock and
// listens on a socket named from the same key; a later start over the same folder asks it to
// bring its window forward and ends, having written nothing. Both live in the user's private
// temporary folder, keyed on where the data folder leads.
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
    };

    // The data folder of this build (as it resolves) in the user's private folder.
    LibraryClaim();
    // `folder`: the data folder, resolved; `place`: a folder only the user can enter.
    LibraryClaim(const QString &folder, const QString &place,
                 std::chrono::milliseconds patience = std::chrono::seconds(5));
    ~LibraryClaim() override;

    // Takes the library's lock, or asks the app holding it to show itself; waits at most the
    // patience for an answer. A lock whose process is gone is taken over at once.
    Outcome claim();

    // main()'s first step, before anything is written: empty when this process runs the app,
    // else its exit status once it has handed over (0) or said the running app isn't answering.
    std::optional<int> startOrHandOver();

    // What a later start does here (the wiring brings the window forward). A start that asked
    // before this was set is answered now.
    void onHandover(std::function<void()> show);

    QString lockPath() const { return m_lockPath; }
    QString socketPath() const { return m_socketPath; }

private:
    bool askToShow(const std::chrono::steady_clock::time_point &deadline);
    void listen();
    void answer(QLocalSocket *socket);

    QString m_lockPath;
    QString m_socketPath;
    std::chrono::milliseconds m_patience;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
    std::function<void()> m_show;
    bool m_showWaiting = false;
};

// What a start says when the app holding its library does not answer.
QString notAnsweringText();

} // namespace vellory
