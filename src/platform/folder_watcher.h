#pragma once
// Tells of changes inside a folder tree: files made, written, moved or removed, in the
// folder or any folder below it (folders made later are watched as they appear). Uses
// inotify, one watch per folder, read on the thread that made the watcher. Symbolic links
// to folders are not followed. Watches nothing on network and FUSE mounts that do not
// report changes: the caller keeps a timed look as well.
#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace vellory {

class Clock;

class FolderWatcher : public QObject
{
    Q_OBJECT
public:
    // Nothing when the folder cannot be watched (missing, not a folder, no permission,
    // no inotify). With `settleMs` 0 `onChange` runs once for each batch of changes read;
    // otherwise once, `settleMs` after the last change of a burst (timed on `clock`).
    static std::unique_ptr<FolderWatcher> start(const QString &folder, std::function<void()> onChange,
                                                qint64 settleMs, Clock &clock);
    ~FolderWatcher() override;

    const QString &folder() const { return m_folder; }
    // Folders watched now (the folder itself and those below it).
    int watchedFolders() const { return int(m_watches.size()); }

private:
    FolderWatcher(int fd, QString folder, std::function<void()> onChange, qint64 settleMs, Clock &clock);
    void watchTree(const QString &root);
    void readEvents();
    void changed();

    int m_fd = -1;
    QString m_folder;
    std::function<void()> m_onChange;
    qint64 m_settleMs = 0;
    Clock &m_clock;
    quint64 m_settleTimer = 0;
    QSocketNotifier *m_notifier = nullptr;
    QHash<int, QString> m_watches; // watch descriptor -> folder
};

} // namespace vellory
