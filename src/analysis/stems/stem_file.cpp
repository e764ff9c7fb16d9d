/*
 * Decides which folder a memo's stems lie in and whether its stored record still counts. Loading
 * the state file also moves folders named by an older rule to the names stemFolderName gives now.
 * The checks then hold a record against the current model, the running system, the recording's
 * length and the stem files on disk, to tell a finished split from a failed one or one to be done
 * again.
 */
#include "analysis/stems/stem_file.h"

#include "analysis/stems/stem_model.h"
#include "analysis/stems/stem_places.h"
#include "platform/defaults.h"
#include "store/state_file.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QSysInfo>
#include <cmath>
#include <filesystem>

namespace vellory {

namespace {

bool holdsSeparator(const QString &id)
{
    for (QChar c : id) {
        if (c == QLatin1Char('/') || c == QLatin1Char(':') || c == QLatin1Char('\\'))
            return true;
    }
    return false;
}

// Names that would not be a folder of the memo's own: the stems folder itself, its parent, or
// a name the file system cannot hold.
bool unsafeName(const QString &name)
{
    return name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QChar(0));
}

std::filesystem::path fsPath(const QString &path) { return std::filesystem::path(QFile::encodeName(path).toStdString()); }

bool somethingAt(const std::filesystem::path &path)
{
    // symlink_status does not follow links, so a link whose target is gone still counts as
    // something there.
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found && !error;
}

} // namespace

StemRecord stemFailureRecord()
{
    StemRecord record;
    record.model = currentStemModelID();
    record.seconds = 0;
    record.failed = true;
    // splitFailedHere compares this, so the failure stops counting once the system changes.
    record.system = runningSystemVersion();
    return record;
}

QString stemFolderName(const QString &memoID)
{
    if (!holdsSeparator(memoID) && !unsafeName(memoID)) {
        // Counted in UTF-8 bytes, not characters: 100 two-byte letters still fit, 101 do not. A
        // longer id falls through to its digest, which is 64 hex characters for an id of any
        // length.
        if (memoID.toUtf8().size() <= 200)
            return memoID;
    }
    return QString::fromLatin1(QCryptographicHash::hash(memoID.toUtf8(), QCryptographicHash::Sha256).toHex());
}

void renameOldStemFolders(const QStringList &memoIDs)
{
    QHash<QString, QStringList> byOldName;
    for (const QString &id : memoIDs) {
        QString old = id;
        for (QChar &c : old) {
            if (c == QLatin1Char('/') || c == QLatin1Char(':') || c == QLatin1Char('\\'))
                c = QLatin1Char('_');
        }
        byOldName[old].append(id);
    }
    const QString folder = stemsFolder();
    for (auto it = byOldName.cbegin(); it != byOldName.cend(); ++it) {
        // The old rule put "a/b" and "a:b" both in "a_b". With two ids for one folder nothing
        // tells whose stems it holds, so it is left where it is.
        if (it.value().size() != 1 || unsafeName(it.key()))
            continue;
        const QString current = stemFolderName(it.value().front());
        if (current == it.key())
            continue;
        const std::filesystem::path from = fsPath(folder + QLatin1Char('/') + it.key());
        const std::filesystem::path to = fsPath(folder + QLatin1Char('/') + current);
        // A folder already at the new name is kept, and a repeated run finds nothing left to move.
        if (!somethingAt(from) || somethingAt(to))
            continue;
        std::error_code ignored; // a folder that cannot move stays; its memo is split again
        std::filesystem::rename(from, to, ignored);
    }
}

ComputeUnits computeUnits(const QString &defaultsKey)
{
    const QVariant value = Defaults::shared().switchValue(defaultsKey);
    // An unset switch and an unknown text both give all units.
    if (!value.isValid())
        return ComputeUnits::all;
    const QString text = value.toString();
    if (text == QLatin1String("cpu"))
        return ComputeUnits::cpuOnly;
    if (text == QLatin1String("gpu"))
        return ComputeUnits::cpuAndGPU;
    if (text == QLatin1String("ne"))
        return ComputeUnits::cpuAndAccelerator;
    return ComputeUnits::all;
}

bool hearStemsAgainIsOn()
{
    return Defaults::shared().switchOn(QStringLiteral("evalHearStemsAgain"));
}

QString runningSystemVersion()
{
    static const QString version = QSysInfo::prettyProductName() + QStringLiteral(" (kernel ")
                                   + QSysInfo::kernelVersion() + QLatin1Char(')');
    return version;
}

bool splitFailedHere(const StemRecord &record)
{
    // A record that names no system counts as failed on every system, as long as the model is the
    // same.
    return record.failed.value_or(false) && record.model == currentStemModelID()
           && (!record.system || *record.system == runningSystemVersion());
}

bool splitIsDoneAndCurrent(const StemFile &file, const QString &memoID, std::optional<double> duration,
                           const QString &recordingPath)
{
    const auto it = file.memos.constFind(memoID);
    if (it == file.memos.cend())
        return false;
    const StemRecord &record = it.value();
    if (record.model != currentStemModelID() || record.failed.value_or(false))
        return false;
    // The length is only a first filter before stemsAreOutdated is asked: with 120 s recorded,
    // 120.4 s passes as current, while 121 s goes on to that check. An unknown duration or an
    // empty path skips it.
    const bool outdated = duration && *duration > 0 && !recordingPath.isEmpty() && record.seconds > 0
                          && std::fabs(record.seconds - *duration) > 0.5 && stemsAreOutdated(memoID, recordingPath);
    if (outdated)
        return false;
    // The record alone is not enough: if either stem file has gone, the split is not done.
    return QFile::exists(stemVoiceURL(memoID)) && QFile::exists(stemMusicURL(memoID));
}

bool stemsMustBeHeard(const StemFile &file, const QString &memoID, bool splitPlanned, bool hearAgain)
{
    const auto it = file.memos.constFind(memoID);
    // A record never heard has no value here, which also differs from the current version.
    if (it == file.memos.cend() || it->heard != std::optional<qint64>(kStemsHeardVersion))
        return true;
    return splitPlanned || hearAgain;
}

StemFile loadStemFile()
{
    std::optional<StemFile> loaded = loadStateFile<StemFile>(QString::fromLatin1(kStemFileName));
    // No state, or a version other than 1, gives an empty file, and no folder is renamed.
    if (!loaded || loaded->version != 1)
        return StemFile{};
    renameOldStemFolders(loaded->memos.keys());
    return std::move(*loaded);
}

} // namespace vellory
