/*
 * Turns a song's memos into the summary its side panel shows. `songFactsOf` reduces each memo to a
 * small record, joining its own data with the app model's analysis and a worded place. The
 * `SongFacts` constructor then goes through those records once for the total, dates and tempo
 * range, and has the keys and places tallied and worded. The constructor needs no app model, which
 * lets `examplesHold` check it with made-up records.
 */
#include "model/song_facts.h"

#include "library/memo.h"
#include "model/app_model.h"
#include "model/listening/listening_model.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace vellory {
namespace {

QStringList songFactsWorded(const QList<std::pair<QString, qint64>> &tally)
{
    // A count tells something only when there is more than one text: three memos all in A minor
    // read "A minor", while two and one read "A minor (2)", "C major (1)". An empty tally gives an
    // empty list.
    if (tally.size() == 1)
        return {tally.first().first};
    QStringList out;
    for (const auto &[text, count] : tally)
        out.append(QStringLiteral("%1 (%2)").arg(text).arg(count));
    return out;
}

} // namespace

SongFacts::SongFacts(const QList<Memo> &memos) : count(memos.size())
{
    QStringList keyTexts, placeTexts;
    std::optional<qint64> low, high;
    for (const Memo &memo : memos) {
        // A memo of unknown length adds nothing here but is still in `count`, so the total can
        // cover fewer memos than the count says.
        total += memo.duration.value_or(0);
        // The dates are compared one by one because the memos may come in any order.
        if (!first || memo.date < *first)
            first = memo.date;
        if (!last || memo.date > *last)
            last = memo.date;
        if (memo.key)
            keyTexts.append(*memo.key);
        if (memo.bpm) {
            // The first known tempo seeds both ends of the range. `low` and `high` are therefore
            // set together, and testing `low` alone is enough below.
            low = std::min(low.value_or(*memo.bpm), *memo.bpm);
            high = std::max(high.value_or(*memo.bpm), *memo.bpm);
        }
        placeTexts.append(memo.place);
    }
    keys = songFactsWorded(tally(keyTexts));
    places = songFactsWorded(tally(placeTexts));
    if (low)
        tempos = *low == *high ? QStringLiteral("%1 bpm").arg(*low) : QStringLiteral("%1 to %2 bpm").arg(*low).arg(*high);
}

QList<std::pair<QString, qint64>> SongFacts::tally(const QStringList &texts)
{
    QList<std::pair<QString, qint64>> out;
    for (const QString &text : texts) {
        // A linear search, fine for the few distinct keys and places of a song; the order of first
        // appearance doesn't matter, as the sort below settles it.
        auto found = std::find_if(out.begin(), out.end(), [&](const auto &pair) { return pair.first == text; });
        if (found == out.end())
            out.append({text, 1});
        else
            ++found->second;
    }
    std::sort(out.begin(), out.end(), [](const auto &a, const auto &b) {
        if (a.second != b.second)
            return a.second > b.second;
        // Comparing as UCS-4 gives true code point order; comparing QStrings directly goes by
        // UTF-16 units, which puts characters beyond U+FFFF before some lower ones.
        return a.first.toUcs4() < b.first.toUcs4();
    });
    return out;
}

bool SongFacts::examplesHold()
{
    const auto at = [](qint64 seconds) { return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC); };
    const QString voiceMemos = QStringLiteral("Voice Memos");
    // The earliest date is on the second record and the third has neither length nor tempo: the
    // total is 60 + 30 = 90, and the range comes from 92 and 88 alone.
    const SongFacts three({{60.0, at(1700259200), QStringLiteral("A minor"), 92, voiceMemos},
                           {30.0, at(1700086400), QStringLiteral("A minor"), 88, voiceMemos},
                           {std::nullopt, at(1700777600), QStringLiteral("C major"), std::nullopt,
                            QStringLiteral("Phone backup")}});
    if (three.count != 3 || three.total != 90 || three.first != at(1700086400) || three.last != at(1700777600)
        || three.keys != QStringList{QStringLiteral("A minor (2)"), QStringLiteral("C major (1)")}
        || three.tempos != QStringLiteral("88 to 92 bpm")
        || three.places != QStringList{QStringLiteral("Voice Memos (2)"), QStringLiteral("Phone backup (1)")})
        return false;
    const SongFacts one({{12.0, at(1700172800), QStringLiteral("E major"), 100, voiceMemos}});
    if (one.keys != QStringList{QStringLiteral("E major")} || one.tempos != QStringLiteral("100 bpm")
        || one.places != QStringList{voiceMemos})
        return false;
    const SongFacts none{QList<Memo>{}};
    return none.count == 0 && !none.tempos && none.total == 0 && !none.first && !none.last && none.keys.isEmpty()
        && none.places.isEmpty();
}

QString songFactsPlace(const vellory::Memo &memo, const std::optional<QString> &recordingsFolder)
{
    // The order matters: a memo with a source name shows that name even when its id starts with
    // "import:".
    if (memo.sourceName)
        return *memo.sourceName;
    if (memo.id.startsWith(QLatin1String("import:")))
        return QStringLiteral("A folder");
    // Cleaning the path drops a trailing slash, which would otherwise leave `fileName` empty:
    // "/a/Recordings/" gives "Recordings". The root folder has no name and falls back to "Voice
    // Memos".
    const QString name = recordingsFolder ? QFileInfo(QDir::cleanPath(*recordingsFolder)).fileName() : QString();
    return name.isEmpty() ? QStringLiteral("Voice Memos") : name;
}

SongFacts songFactsOf(AppModel &model, const QList<vellory::Memo> &memos)
{
    QList<SongFacts::Memo> records;
    records.reserve(memos.size());
    for (const vellory::Memo &memo : memos) {
        // A memo without an analysis still gets a record, with no key or tempo, so it counts
        // towards the number, length, dates and places.
        const std::optional<AnalysisResult> analysis = model.listening().analysis(memo);
        records.append({memo.duration, memo.date, analysis ? analysis->key : std::nullopt,
                        analysis && analysis->bpm ? std::optional<qint64>(*analysis->bpm) : std::nullopt,
                        songFactsPlace(memo, model.folder())});
    }
    return SongFacts(records);
}

} // namespace vellory
