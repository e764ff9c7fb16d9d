/*
 * Watches a folder tree through one inotify descriptor and turns its events into calls of one
 * callback. Starting adds a watch for the root and for each folder found below it, up to a limit.
 * When the descriptor becomes readable the queue is drained, new subfolders are added to the
 * watches, and the batch is reported at once or after a quiet period on the clock.
 */
#include "platform/folder_watcher.h"

#include "platform/clock.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace vellory {

namespace {
// Writes into files count too: a recording that grows is a change.
constexpr uint32_t kMask = IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO |
                           IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW;
// A bound on the watches one tree may take from the user's inotify allowance.
constexpr int kMaxFolders = 4096;
} // namespace

std::unique_ptr<FolderWatcher> FolderWatcher::start(const QString &folder, std::function<void()> onChange,
                                                    qint64 settleMs, Clock &clock)
{
    const QFileInfo info(folder);
    // isDir() follows links, so a link to a folder has to be refused separately.
    if (!info.isDir() || info.isSymLink())
        return nullptr;
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0)
        return nullptr;
    std::unique_ptr<FolderWatcher> watcher(
        new FolderWatcher(fd, info.absoluteFilePath(), std::move(onChange), settleMs, clock));
    watcher->watchTree(watcher->m_folder);
    // No watch at all, as with an unreadable folder or a used-up inotify allowance, means no
    // watcher; the destructor closes the descriptor.
    if (watcher->m_watches.isEmpty())
        return nullptr;
    return watcher;
}

FolderWatcher::FolderWatcher(int fd, QString folder, std::function<void()> onChange, qint64 settleMs, Clock &clock)
    : m_fd(fd), m_folder(std::move(folder)), m_onChange(std::move(onChange)), m_settleMs(settleMs), m_clock(clock)
{
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &FolderWatcher::readEvents);
}

FolderWatcher::~FolderWatcher()
{
    // The timer is cancelled and the notifier switched off before the descriptor is closed, so
    // neither acts on a dying object or a closed descriptor.
    m_clock.cancel(m_settleTimer);
    m_notifier->setEnabled(false);
    ::close(m_fd);
}

void FolderWatcher::watchTree(const QString &root)
{
    // The root comes first, so the limit cuts off folders below it and not the root itself.
    QStringList folders{root};
    QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext() && folders.size() < kMaxFolders)
        folders.append(it.next());
    for (const QString &folder : folders) {
        // The limit holds for the whole watcher, across calls for folders that appear later.
        if (m_watches.size() >= kMaxFolders)
            return;
        const int wd = inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), kMask);
        // inotify returns the same descriptor for a folder already watched, so adding it again
        // updates its path and makes no second entry.
        if (wd >= 0)
            m_watches.insert(wd, folder);
    }
}

void FolderWatcher::readEvents()
{
    alignas(inotify_event) char buffer[16 * 1024];
    bool any = false;
    for (;;) {
        const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
        if (got <= 0)
            break;
        for (ssize_t at = 0; at < got;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            // Events vary in length: `len` counts the padded name after the fixed 16-byte header,
            // so an event with len 16 moves on by 32 bytes.
            at += ssize_t(sizeof(inotify_event) + event->len);
            // The kernel has dropped this watch, for instance because its folder was deleted. Its
            // descriptor is forgotten, and this event alone doesn't count as a change.
            if (event->mask & IN_IGNORED) {
                m_watches.remove(event->wd);
                continue;
            }
            any = true;
            // A folder made or moved in may already hold subfolders, so its whole tree is walked
            // and not just the folder itself.
            if ((event->mask & IN_ISDIR) && (event->mask & (IN_CREATE | IN_MOVED_TO)) && event->len > 0) {
                const QString parent = m_watches.value(event->wd);
                if (!parent.isEmpty())
                    watchTree(parent + QLatin1Char('/') + QFile::decodeName(event->name));
            }
        }
    }
    if (any)
        changed();
}

void FolderWatcher::changed()
{
    if (m_settleMs <= 0) {
        if (m_onChange)
            m_onChange();
        return;
    }
    // Each change restarts the wait: with 500 ms, changes at 0 and 300 ms give one call at 800 ms.
    m_clock.cancel(m_settleTimer);
    m_settleTimer = m_clock.schedule(
        m_settleMs,
        [this] {
            // Cleared before the callback, as this timer has now fired and its id must not be
            // cancelled later.
            m_settleTimer = 0;
            if (m_onChange)
                m_onChange();
        },
        this);
}

} // namespace vellory
