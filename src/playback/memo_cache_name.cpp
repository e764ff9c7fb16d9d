/*
 * Gives a memo's peaks and waveform files their shared name, the id itself or a hash of it, and
 * joins that name to two folders beside the sort file.
 */
#include "playback/memo_cache_name.h"

#include "store/state_file.h"

#include <QCryptographicHash>
#include <QFileInfo>

namespace vellory {

namespace {
bool replacedCharacter(QChar c)
{
    switch (c.unicode()) {
    case '/': case ':': case '\\': case '?': case '*': case '"': case '<': case '>': case '|': case ' ': case 0:
        return true;
    default:
        return false;
    }
}

QString dataFolder() { return QFileInfo(sortFileLocation()).absolutePath(); }
} // namespace

QString memoCacheName(const QString &memoID)
{
    // The limit counts UTF-8 bytes, not characters: 101 two-byte letters make 202 bytes and are
    // hashed.
    bool hash = memoID.startsWith(QLatin1String("import:")) || memoID.isEmpty() || memoID == QLatin1String(".")
                || memoID == QLatin1String("..") || memoID.toUtf8().size() > 200;
    // Stops at the first unfit character, since one is enough for the whole id to be hashed.
    for (QChar c : memoID) {
        if (hash)
            break;
        hash = replacedCharacter(c);
    }
    if (!hash)
        return memoID;
    return QString::fromLatin1(QCryptographicHash::hash(memoID.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString peaksFolder() { return dataFolder() + QStringLiteral("/peaks"); }
QString waveformsFolder() { return dataFolder() + QStringLiteral("/waveforms"); }
QString peaksFilePath(const QString &memoID) { return peaksFolder() + QLatin1Char('/') + memoCacheName(memoID) + QStringLiteral(".bin"); }
QString waveformFilePath(const QString &memoID)
{
    return waveformsFolder() + QLatin1Char('/') + memoCacheName(memoID) + QStringLiteral(".bin");
}

} // namespace vellory
