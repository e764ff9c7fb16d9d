/*
 * Turns the bytes of the marks file into a MarksFile and back. Each direction first tries the
 * direct text route and falls back to a JSON tree when that gives nothing. The tree decoder goes
 * through the sections one after another, keeps the records that pass and collects a line in one
 * shared Drops for those that do not. Unknown top-level keys travel in otherKeys from decoding to
 * encoding, so saving does not lose them.
 */
#include "study/marks_file.h"

#include <QJsonArray>

namespace vellory {

namespace {

// The top-level keys that the decoder handles itself. A section whose key is not listed here would
// also be copied into otherKeys, and a file with other keys does not take the direct text route
// when written.
const QStringList &knownKeys()
{
    static const QStringList keys{QStringLiteral("version"), QStringLiteral("notes"), QStringLiteral("snippets"),
                                  QStringLiteral("order"), QStringLiteral("chapters"), QStringLiteral("demos")};
    return keys;
}

// Collects why records were left out.
struct Drops
{
    QStringList lines;
    void add(const QString &where, const QString &why) { lines.append(where + QStringLiteral(": ") + why); }
};

// Turns a failed decode into a drop line and an empty result, so callers only have to skip what is
// empty.
template <class T>
std::optional<T> decodeRecord(const QJsonValue &value, const QString &where, Drops &drops)
{
    Result<T> decoded = fromJson<T>(value);
    if (!decoded) {
        drops.add(where, decoded.error());
        return std::nullopt;
    }
    return std::move(decoded).value();
}

// An array of records under a top-level key or a map entry; a value that is not an array
// (null counts as empty) drops the whole entry.
template <class T, class Keep>
void decodeArray(const QJsonValue &value, const QString &where, Drops &drops, Keep keep)
{
    if (value.isUndefined() || value.isNull())
        return;
    if (!value.isArray()) {
        drops.add(where, QStringLiteral("expected an array"));
        return;
    }
    const QJsonArray array = value.toArray();
    for (qsizetype i = 0; i < array.size(); ++i) {
        // The place grows with the nesting, so a drop line can read notes."abc"[2]: followed by
        // the reason.
        const QString at = where + QLatin1Char('[') + QString::number(i) + QLatin1Char(']');
        // The callback also gets the place, because it may still refuse a record that decoded and
        // has to say where it was.
        if (std::optional<T> record = decodeRecord<T>(array.at(i), at, drops))
            keep(std::move(*record), at);
    }
}

template <class Each>
void decodeObject(const QJsonValue &value, const QString &where, Drops &drops, Each each)
{
    if (value.isUndefined() || value.isNull())
        return;
    if (!value.isObject()) {
        drops.add(where, QStringLiteral("expected an object"));
        return;
    }
    const QJsonObject object = value.toObject();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        each(it.key(), it.value(), where + QStringLiteral(".\"") + it.key() + QLatin1Char('"'));
}

double notBelowZero(double seconds) { return std::max(0.0, seconds); }

} // namespace

Result<MarksDecoding> decodeMarksFile(const QByteArray &bytes)
{
    // The dropped list can stay empty here: the text reader gives a value only when no record has
    // to be left out.
    if (std::optional<MarksFile> plain = readMarksText(bytes))
        return MarksDecoding{std::move(*plain), {}};
    return decodeMarksFileGenerically(bytes);
}

Result<MarksDecoding> decodeMarksFileGenerically(const QByteArray &bytes)
{
    Result<QJsonValue> parsed = json::parseDocument(bytes);
    if (!parsed)
        return Result<MarksDecoding>(parsed.failure());
    if (!parsed->isObject())
        return Result<MarksDecoding>::fail(ErrorKind::undecodable, QStringLiteral("expected an object"));
    const QJsonObject top = parsed->toObject();

    MarksDecoding out;
    MarksFile &file = out.file;
    Drops drops;

    const QJsonValue version = top.value(QStringLiteral("version"));
    // An absent, null or undecodable version leaves the default of 1; only the undecodable one
    // adds a drop line.
    if (!version.isUndefined() && !version.isNull()) {
        if (std::optional<qint64> v = decodeRecord<qint64>(version, QStringLiteral("version"), drops))
            file.version = *v;
    }

    decodeObject(top.value(QStringLiteral("notes")), QStringLiteral("notes"), drops,
                 [&](const QString &memoID, const QJsonValue &list, const QString &where) {
                     QList<TimeNote> notes;
                     decodeArray<TimeNote>(list, where, drops, [&](TimeNote &&note, const QString &) {
                         // The start is raised to 0 before the end is compared with it. A note
                         // from -1 to 0.05 becomes start 0, and as 0.05 is below 0.1 the end is
                         // cleared: the note stays, pinned to a moment.
                         note.start = notBelowZero(note.start);
                         if (note.end && *note.end < note.start + 0.1)
                             note.end.reset();
                         notes.append(std::move(note));
                     });
                     // An empty array keeps its memo as an entry with no notes, and so does an
                     // array whose records all failed. A null or a value of another type adds no
                     // entry.
                     if (!notes.isEmpty() || list.isArray())
                         file.notes.insert(memoID, notes);
                 });

    decodeArray<Snippet>(top.value(QStringLiteral("snippets")), QStringLiteral("snippets"), drops,
                         [&](Snippet &&snippet, const QString &where) {
                             snippet.start = notBelowZero(snippet.start);
                             // Compared after the start is raised to 0, so a snippet from -2 to 0
                             // has no length left and is dropped.
                             if (snippet.end <= snippet.start) {
                                 drops.add(where, QStringLiteral("ends before it starts"));
                                 return;
                             }
                             file.snippets.append(std::move(snippet));
                         });

    decodeObject(top.value(QStringLiteral("order")), QStringLiteral("order"), drops,
                 [&](const QString &songID, const QJsonValue &list, const QString &where) {
                     QList<QUuid> ids;
                     decodeArray<QUuid>(list, where, drops, [&](QUuid &&id, const QString &) { ids.append(id); });
                     if (!ids.isEmpty() || list.isArray())
                         file.order.insert(songID, ids);
                 });

    decodeObject(top.value(QStringLiteral("chapters")), QStringLiteral("chapters"), drops,
                 [&](const QString &memoID, const QJsonValue &list, const QString &where) {
                     QList<Chapter> chapters;
                     decodeArray<Chapter>(list, where, drops, [&](Chapter &&chapter, const QString &) {
                         chapter.start = notBelowZero(chapter.start);
                         chapters.append(std::move(chapter));
                     });
                     if (!chapters.isEmpty() || list.isArray())
                         file.chapters.insert(memoID, chapters);
                 });

    // A demo keeps its good blocks; one left with none is dropped, as an edit would drop it.
    const QJsonValue demos = top.value(QStringLiteral("demos"));
    // Demos are walked by hand instead of through decodeArray, because one bad block must not cost
    // the whole demo.
    if (!demos.isUndefined() && !demos.isNull() && !demos.isArray()) {
        drops.add(QStringLiteral("demos"), QStringLiteral("expected an array"));
    } else {
        const QJsonArray array = demos.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            const QString where = QStringLiteral("demos[") + QString::number(i) + QLatin1Char(']');
            // An element that is not an object becomes an empty object here, so decodeRecord below
            // fails on its missing members and names it as dropped.
            QJsonObject object = array.at(i).toObject();
            const QJsonValue blocks = object.value(QStringLiteral("blocks"));
            QList<DemoBlock> kept;
            if (array.at(i).isObject() && blocks.isArray()) {
                decodeArray<DemoBlock>(blocks, where + QStringLiteral(".blocks"), drops,
                                       [&](DemoBlock &&block, const QString &at) {
                                           block.start = notBelowZero(block.start);
                                           if (block.end <= block.start) {
                                               drops.add(at, QStringLiteral("ends before it starts"));
                                               return;
                                           }
                                           kept.append(std::move(block));
                                       });
                // The blocks are already decoded into kept. An empty array takes their place so
                // that decoding the demo checks only its other members and cannot fail on a bad
                // block. Blocks that are not an array stay as they are, for decodeRecord to judge.
                object.insert(QStringLiteral("blocks"), QJsonArray());
            }
            std::optional<Demo> demo = decodeRecord<Demo>(object, where, drops);
            if (!demo)
                continue;
            // This also drops a demo whose blocks array was empty from the start.
            if (kept.isEmpty()) {
                drops.add(where, QStringLiteral("no block left"));
                continue;
            }
            demo->blocks = std::move(kept);
            file.demos.append(std::move(*demo));
        }
    }

    for (auto it = top.constBegin(); it != top.constEnd(); ++it)
        if (!knownKeys().contains(it.key()))
            file.otherKeys.insert(it.key(), it.value());

    out.dropped = drops.lines;
    return out;
}

Result<QByteArray> encodeMarksFile(const MarksFile &file)
{
    // Gives nothing for unknown keys or a time that is not a number. The tree route then writes
    // the first kind and reports the second as a failure.
    if (std::optional<QByteArray> text = writeMarksText(file))
        return std::move(*text);
    return encodeMarksFileGenerically(file);
}

Result<QByteArray> encodeMarksFileGenerically(const MarksFile &file)
{
    // Starting from the unknown keys and inserting the known ones afterwards means a known section
    // replaces an entry of the same name.
    QJsonObject top = file.otherKeys;
    const auto put = [&](const char *key, const auto &value) -> bool {
        Result<QJsonValue> json = toJson(value);
        if (!json)
            return false;
        top.insert(QLatin1String(key), *json);
        return true;
    };
    // The first section that cannot be converted ends the chain, and the half-filled object is
    // discarded, so no partial file is returned.
    if (!put("version", file.version) || !put("notes", file.notes) || !put("snippets", file.snippets)
        || !put("order", file.order) || !put("chapters", file.chapters) || !put("demos", file.demos))
        return Result<QByteArray>::fail(ErrorKind::writeFailed, QStringLiteral("a mark holds a time that is not a number"));
    return json::prettyDocument(top);
}

} // namespace vellory
