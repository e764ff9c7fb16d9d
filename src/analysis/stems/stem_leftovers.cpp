#include "analysis/stems/stem_leftovers.h"

#include "analysis/stems/stem_places.h"
#include "platform/temp_folder.h"

#include <QFile>
#include <QRegularExpression>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vellory {

namespace {

// The names of the open folder `dirfd`, less "." and ".."; none when it cannot be listed.
std::vector<QByteArray> namesIn(int dirfd) { return namesInFolder(dirfd).value_or(std::vector<QByteArray>()); }

} // namespace

int removeLeftoverWritingFiles(const QDateTime &before)
{
    // Only the names a split gives its files while it writes them.
    static const QRegularExpression ours(QStringLiteral("^(voice|music)-writing-[0-9A-F]{8}(-kept)?\\.m4a$"));
    const int stemsfd = ::open(QFile::encodeName(stemsFolder()).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (stemsfd < 0)
        return 0;
    const qint64 beforeMs = before.toMSecsSinceEpoch();
    int removed = 0;
    for (const QByteArray &memo : namesIn(stemsfd)) {
        // O_NOFOLLOW: a link in place of a memo's folder is never entered.
        const int memofd = ::openat(stemsfd, memo.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (memofd < 0)
            continue;
        for (const QByteArray &name : namesIn(memofd)) {
            if (!ours.match(QFile::decodeName(name)).hasMatch())
                continue;
            struct stat st{};
            if (::fstatat(memofd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)
                || st.st_uid != ::geteuid())
                continue;
            const qint64 changedMs = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
            if (changedMs < beforeMs && ::unlinkat(memofd, name.constData(), 0) == 0)
                ++removed;
        }
        ::close(memofd);
    }
    ::close(stemsfd);
    return removed;
}

} // namespace vellory
