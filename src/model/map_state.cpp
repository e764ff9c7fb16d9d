/*
 * Turns each memo's key, tempo, labels and melody notes into a vector and finds the loose memos
 * that seem to belong to a song. A refresh collects the vectors first, searches them by sound,
 * then adds strays from shown connections and publishes the list last.
 */
#include "model/map_state.h"

#include "analysis/connections/link_rules.h"
#include "model/app_model.h"
#include "model/listening/listening_model.h"
#include "model/relations/relations_model.h"
#include "model/connections/connections_model.h"
#include "model/owned_listener.h"
#include "songs/songs_model.h"
#include "store/state_file.h"

#include <algorithm>
#include <cmath>

namespace vellory {

StrayFeatures collectStrayFeatures(AppModel &app, const MelodyFile &melody)
{
    return collectStrayFeatures(app.songs(), app.listener(),
                                [&app](const Memo &memo) { return app.listening().analysisWithUnsure(memo); }, melody);
}

StrayFeatures collectStrayFeatures(const SongsModel &songs, const ListenerSeam &listener,
                                   const std::function<std::optional<AnalysisResult>(const Memo &)> &analysis,
                                   const MelodyFile &melody)
{
    StrayFeatures features;
    const QMap<QString, QStringList> &labels = listener.keptLabels();
    static const std::vector<PitchNote> noNotes;
    for (const Memo &memo : songs.allMemos()) {
        std::optional<MusicalKey> key;
        std::optional<int> bpm;
        // A memo without an analysis still gets a vector, with key and tempo left unset.
        if (const std::optional<AnalysisResult> found = analysis(memo)) {
            if (found->key)
                key = MusicalKey::fromName(*found->key);
            bpm = found->bpm;
        }
        const auto notes = melody.memos.constFind(memo.id);
        features.insert(memo.id, strayFeatureVector(key, bpm, labels.value(memo.id),
                                                    notes == melody.memos.cend() ? noNotes : *notes));
    }
    return features;
}

MelodyFile keptMelody(const AppModel &app) { return keptMelody(app.listener()); }

MelodyFile keptMelody(const ListenerSeam &listener)
{
    // Melody notes are reached only through an OwnedListener; with another kind of seam the result
    // is an empty file, not an error.
    const auto *owned = dynamic_cast<const OwnedListener *>(&listener);
    return owned ? owned->real().keptMelody() : MelodyFile();
}

MapState::MapState(StrayFile file, QObject *parent) : QObject(parent), m_file(std::move(file)) {}

void MapState::refresh(AppModel &app) { refresh(app, keptMelody(app)); }

void MapState::refresh(AppModel &app, const MelodyFile &melody)
{
    m_features = collectStrayFeatures(app, melody);
    SongsModel &songs = app.songs();
    const QHash<QString, QUuid> songOf = songIDsByMemo(songs.state().songs);
    QSet<QString> loose;
    for (const Memo &m : songs.memosOfSong(SongsModel::looseIdeasID()))
        loose.insert(m.id);
    // The dismissed songs become sets because they are looked up both by the search and for each
    // connection.
    QHash<QString, QSet<QUuid>> dismissed;
    for (auto it = m_file.dismissed.cbegin(); it != m_file.dismissed.cend(); ++it)
        dismissed.insert(it.key(), QSet<QUuid>(it->cbegin(), it->cend()));

    QList<Stray> found = findStrays(m_features, songOf, loose, dismissed, 0.08, false);
    // Memos already found by sound are noted here, so a connection cannot list them a second time.
    QSet<QString> placed;
    for (const Stray &s : found)
        placed.insert(s.memoID);
    // Only a memo-to-song connection of a loose, unplaced memo counts, and the first one that is
    // not dismissed wins.
    for (const Connection &c : app.relations().connections().shownConnections()) {
        if (c.kind != Connection::memoToSong || !c.songB || !loose.contains(c.memoA) || placed.contains(c.memoA))
            continue;
        if (dismissed.value(c.memoA).contains(*c.songB))
            continue;
        // A score grows with likeness while a stray's number shrinks, so 0.75 becomes 0.25. Scores
        // above 1 and not-a-number both give 0.
        found.append(Stray{c.memoA, *c.songB, std::isnan(c.score) ? 0.0 : std::max(0.0, 1.0 - c.score)});
        placed.insert(c.memoA);
    }
    // Set once at the end, so observers do not see a half-built list.
    setStrays(found);
}

} // namespace vellory
