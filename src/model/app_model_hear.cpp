// Hearing a song as one run of its parts: the model's one session over the real memo player,
// the takes each part could be heard by, and the steps chosen from them.
#include "model/app_model.h"

#include "analysis/listening/part_names.h"
#include "model/owned_player.h"
#include "model/study/study_actions.h"
#include "model/takes/takes_model.h"
#include "playback/hear_session.h"
#include "playback/waveform_overview.h"
#include "songs/songs_model.h"
#include "study/demo_takes.h"
#include "study/pick_to_finish.h"

#include <QDateTime>

namespace vellory {

// Plays a song as a run of its parts. hearAsSongTakes gathers the stretches of memos that could
// stand for each part, hearAsSongSteps has the steps chosen from them, and hearAsSong hands those
// to the session that hearSession keeps for the current real player. When the player is not an
// OwnedPlayer there is no session, and a request to hear a song does nothing.
HearSession *AppModel::hearSession()
{
    auto *owned = dynamic_cast<OwnedPlayer *>(m_player.get());
    if (!owned)
        return nullptr;
    // A new player (the launch swaps the in-memory one for the real one) gets a new session.
    if (!m_hear || m_hearPlayer != &owned->real()) {
        // The address is remembered only to notice a swapped player: a different one at the next
        // call makes a new session.
        m_hearPlayer = &owned->real();
        m_hear = std::make_shared<HearSession>(owned->real());
        connect(m_hear.get(), &HearSession::changed, this, &AppModel::changed);
    }
    return m_hear.get();
}

// Asks the session already there and does not make one, so the question has no side effect.
bool AppModel::isHearing() const { return m_hear && m_hear->isHearing(); }

void AppModel::stopHearing()
{
    if (m_hear)
        m_hear->stop();
}

HearAsSong::TakesByPart AppModel::hearAsSongTakes(const QUuid &songID)
{
    const QSet<QString> starred = takesModel().starredMemoIDs();
    const QMap<QString, QString> picks = takesModel().bestTakePicksOfSong(songID);
    HearAsSong::TakesByPart takes;
    const auto take = [&](const Memo &memo, const QString &part, double start, double end) {
        // The last two values say whether the memo is starred and whether it is the user's pick
        // for this very part; a memo picked for one part is not thereby picked for another.
        return HearAsSong::Take{memo.id, start, end, memo.date, starred.contains(memo.id), picks.value(part) == memo.id};
    };
    for (const Memo &memo : m_songs->memosOfSong(songID)) {
        // With an unknown length the last chapter would end at 0, so unless it is the half second
        // long required below it gives no take.
        const double length = memo.duration.value_or(0);
        QSet<QString> seen;
        const QList<Chapter> marks = chapters(memo);
        // A single mark does not divide a memo, so such a memo is left to the pass over parts()
        // below.
        if (marks.size() >= 2)
            for (int i = 0; i < marks.size(); ++i) {
                // Only the first part name found in a label counts, and a label naming none is
                // skipped.
                const QStringList names = findPartNamesCached(marks[i].label);
                if (names.isEmpty() || seen.contains(names.first()))
                    continue;
                const QString name = names.first();
                // The first chapter naming a part claims it, even one too short to play.
                seen.insert(name);
                // A chapter runs to the start of the next one. With marks at 0 and 42 in a 90 s
                // memo, the takes are 0 to 42 and 42 to 90.
                const double end = i + 1 < marks.size() ? marks[i + 1].start : length;
                if (end - marks[i].start >= 0.5)
                    takes[name].push_back(take(memo, name, marks[i].start, end));
            }
        for (const QString &name : parts(memo)) {
            // A part claimed by a chapter keeps that stretch; the remaining ones take the memo's
            // whole audible range.
            if (seen.contains(name))
                continue;
            std::optional<std::vector<float>> overview;
            // The overview in memory is preferred, and the file is read only when there is none.
            if (const auto found = waveforms().waveforms().constFind(memo.id); found != waveforms().waveforms().constEnd())
                overview = *found;
            else
                overview = readWaveformFile(memo.id);
            const auto [s, e] = DemoTakes::audibleRange(memo.duration, overview);
            if (e - s >= 0.5)
                takes[name].push_back(take(memo, name, s, e));
        }
    }
    for (const Snippet &snippet : study().snippetsForSong(songID)) {
        // Snippets marked as made by the builder, and those without a part, do not stand for a
        // take.
        if (snippet.byBuilder.value_or(false) || !snippet.part)
            continue;
        const auto memo = m_songs->memos().constFind(snippet.memoID);
        if (memo == m_songs->memos().constEnd())
            continue;
        // The lookup creates an empty entry for a part not yet seen, which is why empty ones are
        // cleared at the end.
        const std::vector<HearAsSong::Take> &held = takes[*snippet.part];
        // A memo already offering this part is not added again, so a snippet only fills a gap that
        // chapters and parts left.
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

std::optional<std::vector<HearAsSong::Step>> AppModel::hearAsSongSteps(const QUuid &songID)
{
    const QList<Song> &songs = m_songs->state().songs;
    // An unknown song gives nullopt, while a known song without takes still goes to the step
    // chooser with an empty map.
    if (std::none_of(songs.begin(), songs.end(), [&](const Song &song) { return song.id == songID; }))
        return std::nullopt;
    return HearAsSong::steps(hearAsSongTakes(songID));
}

void AppModel::hearAsSong(const QUuid &songID)
{
    HearSession *session = hearSession();
    if (!session)
        return;
    // Asking again for the song being heard pauses or resumes it instead of starting over.
    if (session->isHearing() && session->songID() == songID) {
        session->togglePlay();
        return;
    }
    const auto steps = hearAsSongSteps(songID);
    if (!steps)
        return;
    if (showingBigPlayer()) {
        setShowingBigPlayer(false);
        study().closeMemoStudy();
    }
    PickUpStore::shared().touch(songID, QDateTime::currentDateTime());
    // The lookup below keeps this plain pointer, so the songs model must live as long as the
    // session may call it.
    SongsModel *songs = m_songs.get();
    session->hear(
        songID, m_songs->songName(songID), *steps,
        [songs](const QString &memoID) -> std::optional<Memo> {
            // Looked up when asked, so a memo removed since the steps were chosen comes back as
            // nullopt.
            const auto found = songs->memos().constFind(memoID);
            return found == songs->memos().constEnd() ? std::nullopt : std::optional<Memo>(*found);
        },
        m_folder.value_or(QString()));
}

} // namespace vellory
