// Hearing a song as one run of its parts: the model's one session over the demo player,
// the takes each part could be heard by, and the steps chosen from them.
#include "model/playing/playing_model.h"

#include "analysis/listening/part_names.h"
#include "study/hear_session.h"
#include "songs/songs_model.h"
#include "study/demo_takes.h"
#include "study/marks_file.h"

#include <algorithm>

namespace vellory {

// Plays a song's memos as one run of its parts. The takes are gathered by part from chapter marks,
// titles and snippets, the steps are chosen from them, and one session plays those over the demo
// player. That session is made when first asked for and made again if the links hand over a
// different player; its changes are passed on as the model's own.
HearSession *PlayingModel::hearSession()
{
    DemoPlayer *player = m_links.demoPlayer();
    if (!player)
        return nullptr;
    if (!m_hear || m_hearPlayer != player) {
        m_hearPlayer = player;
        m_hear = std::make_shared<HearSession>(*player, m_clock);
        connect(m_hear.get(), &HearSession::changed, this, &PlayingModel::changed);
    }
    return m_hear.get();
}

// Looks at the session already held and not through hearSession(), so asking never makes one.
bool PlayingModel::isHearing() const { return m_hear && m_hear->isHearing(); }

void PlayingModel::stopHearing()
{
    if (m_hear)
        m_hear->stop();
}

// Goes from the most exact source to the least for each memo: a chapter naming the part, then the
// memo's audible range, then a snippet for parts the memo has no take of yet. A span shorter than
// 0.5 is left out.
HearAsSong::TakesByPart PlayingModel::hearAsSongTakes(const QUuid &songID)
{
    const QSet<QString> starred = m_links.starredMemoIDs();
    const QMap<QString, QString> picks = m_links.bestTakePicks(songID);
    HearAsSong::TakesByPart takes;
    const auto take = [&](const Memo &memo, const QString &part, double start, double end) {
        return HearAsSong::Take{memo.id, start, end, memo.date, starred.contains(memo.id), picks.value(part) == memo.id};
    };
    for (const Memo &memo : m_songs.memosOfSong(songID)) {
        const double length = memo.duration.value_or(0);
        QSet<QString> seen;
        const QList<Chapter> marks = m_links.chapters(memo);
        // A single mark does not divide the memo, so its parts are taken from the memo as a whole
        // below.
        if (marks.size() >= 2)
            for (int i = 0; i < marks.size(); ++i) {
                const QStringList names = findPartNamesCached(marks[i].label);
                if (names.isEmpty() || seen.contains(names.first()))
                    continue;
                const QString name = names.first();
                // The first chapter naming a part claims it, even one too short to play.
                seen.insert(name);
                // A chapter runs to the next mark, the last one to the memo's end: marks at 0 and
                // 40 in a memo of 90 give 0 to 40 and 40 to 90. Without a known duration the
                // length is 0, so a last chapter is too short and gives no take.
                const double end = i + 1 < marks.size() ? marks[i + 1].start : length;
                if (end - marks[i].start >= 0.5)
                    takes[name].push_back(take(memo, name, marks[i].start, end));
            }
        for (const QString &name : m_links.parts(memo)) {
            // A part claimed by a chapter is not offered a second time as the whole memo, even if
            // that chapter gave no take.
            if (seen.contains(name))
                continue;
            const std::optional<std::vector<float>> overview = m_links.overview(memo.id);
            // Each part left over gets the same range, so a memo with two parts and no chapters is
            // a take for both.
            const auto [s, e] = DemoTakes::audibleRange(memo.duration, overview);
            if (e - s >= 0.5)
                takes[name].push_back(take(memo, name, s, e));
        }
    }
    for (const Snippet &snippet : m_links.snippetsForSong(songID)) {
        // Only a snippet that has a part and was not made by the builder counts.
        if (snippet.byBuilder.value_or(false) || !snippet.part)
            continue;
        const auto memo = m_songs.memos().constFind(snippet.memoID);
        if (memo == m_songs.memos().constEnd())
            continue;
        // This lookup adds an empty entry when the part is new; the loop at the end takes it out
        // again if no take follows.
        const std::vector<HearAsSong::Take> &held = takes[*snippet.part];
        if (std::any_of(held.begin(), held.end(), [&](const auto &t) { return t.memoID == snippet.memoID; }))
            continue;
        if (snippet.end - snippet.start >= 0.5)
            takes[*snippet.part].push_back(take(*memo, *snippet.part, snippet.start, snippet.end));
    }
    // A part looked up above but never given a take is not a part of the run.
    for (auto it = takes.begin(); it != takes.end();)
        it = it->empty() ? takes.erase(it) : std::next(it);
    return takes;
}

std::optional<std::vector<HearAsSong::Step>> PlayingModel::hearAsSongSteps(const QUuid &songID)
{
    const QList<Song> &songs = m_songs.state().songs;
    if (std::none_of(songs.begin(), songs.end(), [&](const Song &song) { return song.id == songID; }))
        return std::nullopt;
    return HearAsSong::steps(hearAsSongTakes(songID));
}

void PlayingModel::hearAsSong(const QUuid &songID)
{
    HearSession *session = hearSession();
    if (!session)
        return;
    // The same song again is a pause or a resume. Another song goes on below and is given to the
    // same session.
    if (session->isHearing() && session->songID() == songID) {
        session->togglePlay();
        return;
    }
    // The steps are worked out and checked before the memo screen closes, so a song that can't be
    // heard leaves the screen as it was.
    const auto steps = hearAsSongSteps(songID);
    if (!steps)
        return;
    // A run of damaged recordings would be silence: the user is told instead.
    const auto damaged = [this](const HearAsSong::Step &step) { return m_songs.isDamaged(step.memoID); };
    // One undamaged step is enough to go on.
    if (std::all_of(steps->cbegin(), steps->cend(), damaged)) {
        m_links.showToast(QStringLiteral("I couldn't play any of this song's takes."));
        return;
    }
    m_links.closeMemoScreen();
    m_links.touchPickUp(songID);
    SongsModel *songs = &m_songs;
    // The session gets a lookup and not the memos themselves, so a memo is read as it is when
    // asked for, and one that is gone by then gives none.
    session->hear(
        songID, m_songs.songName(songID), *steps,
        [songs](const QString &memoID) -> std::optional<Memo> {
            const auto found = songs->memos().constFind(memoID);
            return found == songs->memos().constEnd() ? std::nullopt : std::optional<Memo>(*found);
        });
}

} // namespace vellory
