// The example name beside each naming style: one memo of the user's own, shown three ways.
#include "model/tidy/tidy_model.h"

#include "platform/assert_main_thread.h"
#include "songs/songs_model.h"
#include "songs/wild_names.h"

namespace vellory {

// Scores the user's memos and shows the best one in the given style. The weights are 4, 2 and 1,
// so an earlier test outweighs the later ones together: a loose memo whose title passes the first
// test has 4, while a song's memo that fails it but has a part has 3.
QString TidyModel::exampleName(NamingScheme scheme)
{
    assertMainThread();
    struct Candidate
    {
        Memo memo;
        std::optional<QUuid> song;
        std::optional<qint64> number;
    };
    const TidyPlanner p = planner();
    const QSet<QString> keep = p.songNameWords();
    const QHash<QString, QString> junk = m_links.junkReasons();
    std::optional<Candidate> best;
    // Starts below zero so that a memo scoring 0 is still taken when nothing better turns up.
    int bestScore = -1;
    const auto consider = [&](const Memo &memo, const std::optional<QUuid> &song, std::optional<qint64> number) {
        // Memos set aside as probably nothing keep their place in the song's numbering.
        if (junk.contains(memo.id))
            return;
        int score = 0;
        if (WildNames::kindLooseSplit(memo.originalTitle, false, keep))
            score += 4;
        if (song)
            score += 2;
        if (m_source.facts && m_source.facts(memo).part)
            score += 1;
        // Only a strictly higher score replaces the first one held.
        if (score > bestScore) {
            bestScore = score;
            best = Candidate{memo, song, number};
        }
    };
    // Songs are gone through before the loose ideas, so on a tie the memo met first stays.
    for (const Song &song : m_songs.state().songs) {
        const QList<Memo> memos = m_songs.memosOfSong(song.id);
        for (qsizetype i = 0; i < memos.size(); ++i)
            consider(memos[i], song.id, i + 1);
    }
    for (const Memo &memo : m_songs.memosOfSong(SongsModel::looseIdeasID()))
        consider(memo, std::nullopt, std::nullopt);
    if (!best)
        return example(scheme);
    NameInput input = p.nameInput(best->memo, best->song, best->number, keep, {});
    // The example starts from the memo's original title, whatever name it carries now.
    input.title = best->memo.originalTitle;
    return TidyPlanner::proposal(input, scheme);
}

QList<TidyModel::StyleName> TidyModel::styleNames(const QUuid &song, NamingScheme scheme)
{
    assertMainThread();
    const TidyPlanner p = planner();
    const QSet<QString> keep = p.songNameWords();
    const QSet<QString> &byHand = m_songs.handNamed();
    const QList<Memo> memos = m_songs.memosOfSong(song);
    QList<StyleName> out;
    for (qsizetype i = 0; i < memos.size(); ++i) {
        // A skipped memo still uses up its number: with the second of three named by hand, the
        // others are proposed as 1 and 3.
        if (byHand.contains(memos[i].id))
            continue;
        const NameInput input = p.nameInput(memos[i], song, i + 1, keep, {});
        out.append({memos[i], i + 1, TidyPlanner::proposal(input, scheme)});
    }
    return out;
}

} // namespace vellory
