/*
 * Builds connection ids, reads memo pairs back out of them, and turns the bytes of
 * connections.json into a starting state. An id puts its two ends in text order, so a pair has one
 * id whichever end is given first. Reading decodes the user's answers separately from the whole
 * file, which lets them outlive a failed full decode.
 */
#include "analysis/connections/connection.h"

#include "songs/text_order.h"
#include "store/state_file.h"

namespace vellory {

QString Connection::songKey(const QUuid &song) { return song.toString(QUuid::WithoutBraces).toUpper(); }

QString Connection::makeID(const QString &kind, const QString &end1, const QString &end2)
{
    const bool swap = compareText(end2, end1) < 0;
    const QString &first = swap ? end2 : end1;
    const QString &second = swap ? end1 : end2;
    return kind + QLatin1Char('|') + first + QLatin1Char('|') + second;
}

std::optional<MemoPair> memoPairOfID(const QString &id, const QSet<QString> &knownMemoIDs)
{
    QString rest;
    for (const QString &kind : {Connection::memoToMemo, Connection::lyric}) {
        const QString prefix = kind + QLatin1Char('|');
        if (id.startsWith(prefix))
            rest = id.mid(prefix.size());
    }
    if (rest.isEmpty())
        return std::nullopt;
    std::optional<MemoPair> found;
    // A memo id may itself contain a bar, so each bar is tried as the split. For "a|b|c" with
    // "a|b" and "c" known, only the second bar fits; if "a" and "b|c" are known too, the result is
    // empty.
    for (qsizetype at = rest.indexOf(QLatin1Char('|')); at >= 0; at = rest.indexOf(QLatin1Char('|'), at + 1)) {
        const QString left = rest.left(at);
        const QString right = rest.mid(at + 1);
        if (left.isEmpty() || right.isEmpty() || !knownMemoIDs.contains(left) || !knownMemoIDs.contains(right))
            continue;
        if (found)
            return std::nullopt; // two readings: neither is trusted
        found = MemoPair::of(left, right);
    }
    return found;
}

ConnectionsFile readConnectionsFile(const QByteArray &bytes, const QString &location)
{
    ConnectionsFile file;
    const Result<ConnectionsAnswers> answers = decodeStateJson<ConnectionsAnswers>(bytes);
    // Tested before the full decode, so a file of another version is not held to this version's
    // members.
    if (answers && answers->version != ConnectionsFile::kVersion) {
        file.notTheSame = answers->notTheSame;
        return file;
    }
    std::optional<ConnectionsFile> whole = decodeStateFile<ConnectionsFile>(bytes, location);
    if (whole) {
        // One unknown kind rejects the whole list, and the code below then falls back to the
        // answers alone.
        for (const Connection &c : whole->connections)
            if (c.kind != Connection::memoToSong && c.kind != Connection::memoToMemo && c.kind != Connection::songToSong) {
                setAsideUndecodable(location, QStringLiteral("connections: unknown kind \"%1\"").arg(c.kind));
                whole.reset();
                break;
            }
    }
    if (whole) {
        file = *whole;
        file.version = ConnectionsFile::kVersion;
        return file;
    }
    if (answers)
        file.notTheSame = answers->notTheSame;
    return file;
}

} // namespace vellory
