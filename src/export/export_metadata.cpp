/*
 * Builds the key, comment and date texts from the metadata's fields; both key texts take their
 * note name from one helper, so they differ only in wording and suffix.
 */
#include "export/export_metadata.h"

#include <QStringList>

namespace vellory {

namespace {
QString noteName(const MusicalKey &key)
{
    // C++ keeps the sign in a remainder, so -1 gives -1, then 11; 12 gives 0, and the index stays
    // within 0 to 11.
    const int pc = ((key.pitchClass % 12) + 12) % 12;
    return QString::fromLatin1(key.isMinor ? minorNoteNames[pc] : majorNoteNames[pc]);
}
} // namespace

std::optional<QString> ExportMetadata::keyText() const
{
    if (!key)
        return std::nullopt;
    return noteName(*key) + (key->isMinor ? QStringLiteral("m") : QString());
}

std::optional<QString> ExportMetadata::commentText() const
{
    QStringList pieces;
    if (key)
        pieces << QStringLiteral("Key ") + noteName(*key) + (key->isMinor ? QStringLiteral("min") : QStringLiteral("maj"));
    if (bpm)
        pieces << QString::number(*bpm) + QStringLiteral(" bpm");
    // An empty part would leave a dangling ", " after the join.
    if (part && !part->isEmpty())
        pieces << *part;
    if (pieces.isEmpty())
        return std::nullopt;
    return pieces.join(QStringLiteral(", "));
}

QString ExportMetadata::dateText() const
{
    // Converted before the day is taken: 23:30 UTC is already the next day at UTC+2.
    const QDate d = date.toLocalTime().date();
    return QStringLiteral("%1-%2-%3")
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'));
}

} // namespace vellory
