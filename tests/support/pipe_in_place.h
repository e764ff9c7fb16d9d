#pragma once
// A named pipe put where a stored file belongs, and a read of it that must end by itself:
// opening a pipe for reading waits for a writer, so a reader that opens one freezes.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <chrono>
#include <future>
#include <sys/stat.h>

namespace vellory::test {

// Makes a pipe at `path` (and its folder); false when it cannot.
inline bool makePipe(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// Runs `read` with a pipe at `path`; false when it is still waiting after 20 s (the pipe is
// then opened for writing once, so the stuck read ends and the test program can finish).
template <class Read>
bool readEndsWithPipeAt(const QString &path, Read &&read)
{
    if (!makePipe(path))
        return false;
    auto running = std::async(std::launch::async, std::forward<Read>(read));
    if (running.wait_for(std::chrono::seconds(20)) == std::future_status::ready)
        return true;
    QFile writer(path);
    writer.open(QIODevice::WriteOnly);
    writer.close();
    running.wait();
    return false;
}

} // namespace vellory::test
