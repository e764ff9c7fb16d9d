/*
 * Sweeps the private temporary folder for settings files left by earlier runs. It opens the folder
 * once and does the listing, checks and removals through that descriptor: first it collects names
 * that match the pattern and are not this run's own, then it deletes those that pass the checks on
 * type, owner and age. A folder that cannot be found or opened counts as nothing removed.
 */
#include "platform/settings_file.h"

#include "platform/temp_folder.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vellory {

int removeLeftoverSettingsFiles(const QString &inUse, const QDateTime &before)
{
    // The name we give, and what the settings writer puts beside it (".lock", a save copy).
    static const QRegularExpression ours(QStringLiteral("^") + QLatin1String(kTemporarySettingsPrefix)
                                         + QStringLiteral("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}(\\..+)?$"));
    const QString root = privateTempRoot();
    if (root.isEmpty())
        return 0;
    const int dirfd = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirfd < 0)
        return 0;
    const QString ownName = QFileInfo(inUse).fileName();
    std::vector<QByteArray> names;
    for (const QByteArray &entry : namesInFolder(dirfd).value_or(std::vector<QByteArray>())) {
        const QString name = QFile::decodeName(entry);
        // With X as this run's file, X and X.lock are both spared; the dot keeps a longer name
        // that merely begins with X from counting as its own.
        const bool own = !ownName.isEmpty() && (name == ownName || name.startsWith(ownName + QLatin1Char('.')));
        if (!own && name.startsWith(QLatin1String(kTemporarySettingsPrefix)) && ours.match(name).hasMatch())
            names.push_back(entry);
    }
    const qint64 beforeMs = before.toMSecsSinceEpoch();
    int removed = 0;
    for (const QByteArray &name : names) {
        struct stat st{};
        // AT_SYMLINK_NOFOLLOW looks at a link itself, which S_ISREG then rejects.
        if (::fstatat(dirfd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)
            || st.st_uid != ::geteuid())
            continue;
        const qint64 changedMs = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
        // A file changed in the very millisecond of `before` stays.
        if (changedMs < beforeMs && ::unlinkat(dirfd, name.constData(), 0) == 0)
            ++removed;
    }
    ::close(dirfd);
    return removed;
}

} // namespace vellory
