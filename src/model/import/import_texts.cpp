/*
 * Sorts file names by their extension and builds sentences the user reads about an import. The
 * name checks share one lower-casing helper and never open a file, so a text file renamed to .wav
 * counts as audio. The sentence builders work from counts and names alone and keep no state. A
 * self-check at the end runs fixed inputs through several of these functions and
 * importSummaryLine, and answers false at the first mismatch.
 */
#include "model/import/import_texts.h"

#include "model/arrivals/auto_sorted.h"

#include <QFileInfo>
#include <QMimeDatabase>

namespace vellory {

const QSet<QString> &importableAudioExtensions()
{
    // Entries must be lower case: the lookups compare exactly against a lower-cased suffix, so an
    // upper-case entry would never match.
    static const QSet<QString> extensions{
        QStringLiteral("m4a"),  QStringLiteral("qta"),  QStringLiteral("mp3"),  QStringLiteral("wav"),
        QStringLiteral("aiff"), QStringLiteral("aif"),  QStringLiteral("aac"),  QStringLiteral("amr"),
        QStringLiteral("3gp"),  QStringLiteral("ogg"),  QStringLiteral("opus"), QStringLiteral("flac"),
        QStringLiteral("caf"),  QStringLiteral("aifc"), QStringLiteral("m4b"),  QStringLiteral("m4r")};
    return extensions;
}

namespace {
QString lowerSuffix(const QString &name)
{
    // Only what follows the last dot counts: "Take.2.M4A" gives "m4a", and a name without a dot
    // gives an empty string, which the extension set does not hold.
    return QFileInfo(name).suffix().toLower();
}
} // namespace

bool hasImportableExtension(const QString &name)
{
    return importableAudioExtensions().contains(lowerSuffix(name));
}

bool extensionLooksLikeAudio(const QString &name)
{
    const QString suffix = lowerSuffix(name);
    if (suffix.isEmpty())
        return false;
    // By name only: the file is never opened.
    static const QMimeDatabase database;
    // The made-up stem keeps the rest of the real name from matching a pattern. An extension can
    // map to several types, and one audio type among them is enough.
    const QList<QMimeType> types = database.mimeTypesForFileName(QStringLiteral("x.") + suffix);
    for (const QMimeType &type : types)
        if (type.name().startsWith(QLatin1String("audio/")))
            return true;
    return false;
}

PassedOverSplit splitPassedOver(const QStringList &names)
{
    PassedOverSplit split;
    for (const QString &name : names) {
        const QString suffix = lowerSuffix(name);
        // The fixed list is asked before the type database, so a listed extension counts as
        // unreadable even where the desktop does not know it. Each name adds to exactly one count,
        // so the two sum to names.size().
        if (suffix == QLatin1String("zip") || importableAudioExtensions().contains(suffix) ||
            extensionLooksLikeAudio(name))
            ++split.unreadable;
        else
            ++split.notAudio;
    }
    return split;
}

QString foundRecordingsLine(int found, const QString &folder, int alreadyHere)
{
    // The number goes in before the folder, so a folder named "%1" is shown as it is rather than
    // filled with the count.
    QString line = found == 1 ? QStringLiteral("Found 1 recording in %1.").arg(folder)
                              : QStringLiteral("Found %1 recordings in %2.").arg(found).arg(folder);
    if (alreadyHere == 1)
        line += QStringLiteral(" 1 is already here.");
    else if (alreadyHere > 1)
        line += QStringLiteral(" %1 are already here.").arg(alreadyHere);
    return line;
}

QString foundSoFarLine(int count)
{
    return QStringLiteral("Found %1 so far").arg(count);
}

QString ownFolderRefusedLine()
{
    return QStringLiteral("That's Vellory's own folder, where it keeps what it makes. Pick a folder of yours.");
}

QString dropNameList(const QStringList &names)
{
    if (names.isEmpty())
        return {};
    if (names.size() == 1)
        return names.first();
    if (names.size() == 2)
        return names[0] + QStringLiteral(" and ") + names[1];
    return QStringLiteral("%1 and %2 others").arg(names.first()).arg(names.size() - 1);
}

bool importTextExamplesHold()
{
    const QString u = QStringLiteral("\u2019");
    const struct
    {
        int added, alreadyHere, notAudio, unreadable;
        QString line;
    } summaries[] = {
        {4, 0, 0, 0, QStringLiteral("4 added.")},
        {4, 2, 0, 0, QStringLiteral("4 added. 2 skipped, already here.")},
        {4, 2, 1, 0, QStringLiteral("4 added. 2 skipped, already here. 1 skipped, not audio.")},
        {1, 0, 1, 0, QStringLiteral("1 added. 1 skipped, not audio.")},
        {0, 2, 0, 0, QStringLiteral("Nothing added. 2 skipped, already here.")},
        {0, 0, 0, 1, QStringLiteral("Nothing added. 1 file couldn%1t be read.").arg(u)},
        {0, 0, 0, 3, QStringLiteral("Nothing added. 3 files couldn%1t be read.").arg(u)},
        {2, 0, 1, 2, QStringLiteral("2 added. 1 skipped, not audio. 2 files couldn%1t be read.").arg(u)},
    };
    if (foundSoFarLine(0) != QLatin1String("Found 0 so far") || foundSoFarLine(212) != QLatin1String("Found 212 so far"))
        return false;
    if (!QString::fromUtf16(kLookingForMemos).endsWith(QChar(0x2026)))
        return false;
    for (const auto &s : summaries)
        if (importSummaryLine(s.added, s.alreadyHere, s.notAudio, s.unreadable) != s.line)
            return false;
    const QStringList passed{QStringLiteral("broken.m4a"), QStringLiteral("notes.txt"), QStringLiteral("old.zip"),
                             QStringLiteral("fake.wav")};
    // broken.m4a, old.zip and fake.wav make the 3 unreadable; only notes.txt is not audio.
    if (splitPassedOver(passed) != PassedOverSplit{3, 1})
        return false;
    return foundRecordingsLine(4, QStringLiteral("Samples"), 0) == QLatin1String("Found 4 recordings in Samples.") &&
           foundRecordingsLine(4, QStringLiteral("Samples"), 2) ==
               QLatin1String("Found 4 recordings in Samples. 2 are already here.");
}

} // namespace vellory
