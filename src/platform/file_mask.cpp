#include "platform/file_mask.h"

#include <QByteArray>
#include <QFile>

#include <atomic>
#include <sys/stat.h>

namespace vellory {

namespace {

constexpr mode_t kPrivate = 077;
// -1 until recorded.
std::atomic<int> g_startMask{-1};

// The process's mask, read without changing it (setting it to read it would give any file made
// meanwhile by another thread the wrong mode); private when it can't be read.
mode_t currentMask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask & 0777);
            }
    return kPrivate;
}

} // namespace

void makeOwnFilesPrivate()
{
    g_startMask.store(int(currentMask()));
    ::umask(kPrivate);
}

mode_t startMask()
{
    const int recorded = g_startMask.load();
    return recorded >= 0 ? mode_t(recorded) : currentMask();
}

mode_t userFileMode() { return (0666 & ~startMask()) | 0600; }

mode_t userFolderMode() { return (0777 & ~startMask()) | 0700; }

} // namespace vellory
