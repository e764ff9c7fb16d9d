/*
 * Gives link kinds their stored text and derives the small facts that callers want from link
 * records: a group's pairs, a plan's target and log text, and the sentence shown after a link. One
 * table serves both directions of the kind text, so the JSON codec reads the same words it writes
 * and refuses others. Nothing here changes the sort.
 */
#include "analysis/connections/link_records.h"

namespace vellory {

namespace {
struct KindName
{
    LinkChange::Kind kind;
    const char *text;
};
// A new kind needs a row here. Without one, kindText() finds no text, write() still reports
// success, and read() then refuses what was stored.
constexpr KindName kKindNames[] = {{LinkChange::Kind::newSong, "newSong"},
                                   {LinkChange::Kind::joined, "joined"},
                                   {LinkChange::Kind::merged, "merged"},
                                   {LinkChange::Kind::linked, "linked"}};
} // namespace

QString LinkChange::kindText(Kind kind)
{
    for (const KindName &k : kKindNames)
        if (k.kind == kind)
            return QString::fromLatin1(k.text);
    return {};
}

std::optional<LinkChange::Kind> LinkChange::kindFromText(const QString &text)
{
    for (const KindName &k : kKindNames)
        if (text == QLatin1String(k.text))
            return k.kind;
    return std::nullopt;
}

bool JsonCodec<LinkChange::Kind>::write(LinkChange::Kind value, QJsonValue &out, JsonError &)
{
    out = LinkChange::kindText(value);
    return true;
}

bool JsonCodec<LinkChange::Kind>::read(const QJsonValue &in, LinkChange::Kind &out, JsonError &error)
{
    QString text;
    if (!readJson(in, text, error))
        return false;
    const std::optional<LinkChange::Kind> kind = LinkChange::kindFromText(text);
    if (!kind) {
        error.set(QStringLiteral("unknown link kind \"%1\"").arg(text));
        return false;
    }
    // Assigned only once the word is known, so a failed read leaves the caller's value as it was.
    out = *kind;
    return true;
}

QList<MemoPair> LinkGroup::pairs() const
{
    QList<MemoPair> out;
    // j starts past i, so four memos give 3 + 2 + 1 = 6 pairs, the figure pairCount() computes
    // without building the list.
    for (qsizetype i = 0; i < memos.size(); ++i)
        for (qsizetype j = i + 1; j < memos.size(); ++j)
            out.append(MemoPair::of(memos[i], memos[j]));
    return out;
}

qsizetype linkedPairCount(const QList<LinkGroup> &groups)
{
    // Groups are counted separately: a pair held by two groups counts twice here, while
    // linkedPairs() holds it once.
    qsizetype count = 0;
    for (const LinkGroup &g : groups)
        count += g.pairCount();
    return count;
}

std::optional<QUuid> LinkPlan::targetSong() const
{
    if (const auto *join = std::get_if<Join>(&what))
        return join->song;
    if (const auto *merge = std::get_if<Merge>(&what))
        return merge->into;
    return std::nullopt;
}

QString LinkPlan::text() const
{
    if (const auto *join = std::get_if<Join>(&what))
        return QStringLiteral("join(%1)").arg(Connection::songKey(join->song));
    if (const auto *merge = std::get_if<Merge>(&what)) {
        QStringList sources;
        for (const QUuid &s : merge->sources)
            sources << Connection::songKey(s);
        return QStringLiteral("merge([%1] into %2)").arg(sources.join(QStringLiteral(", ")), Connection::songKey(merge->into));
    }
    return std::holds_alternative<NewSong>(what) ? QStringLiteral("newSong") : QStringLiteral("linkOnly");
}

QString LinkOutcome::message() const
{
    switch (kind) {
    case LinkChange::Kind::newSong:
        return QStringLiteral("New song: ") + songName + QLatin1Char('.');
    case LinkChange::Kind::joined:
        return QStringLiteral("Added to ") + songName + QLatin1Char('.');
    case LinkChange::Kind::merged:
        return QStringLiteral("Merged into ") + songName + QLatin1Char('.');
    case LinkChange::Kind::linked:
        // Shares the return below the switch, which also covers a value outside the enum.
        break;
    }
    return QStringLiteral("Together in ") + songName + QLatin1Char('.');
}

} // namespace vellory
