// The tidy component wired to the app model's lookups, the Listener, its stores and the
// app-wide action toast.
#include "analysis/listening/lyrics_file.h"
#include "analysis/listening/part_names.h"
#include "analysis/listening/song_hooks.h"
#include "model/app_model.h"
#include "model/app_model_private.h"
#include "model/notes/notes_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/owned_listener.h"
#include "model/tidy/tidy_model.h"
#include "songs/musical_key.h"
#include "songs/song_naming.h"
#include "songs/songs_model.h"

namespace vellory {

// Builds the component on the first call and returns that same one afterwards. The hooks that
// capture this look things up when they are called, so they answer with the app model's state at
// that moment and not with a copy taken here.
TidyModel &AppModel::tidyModel()
{
    if (m_tidy)
        return *m_tidy;
    TidyModel::Hooks h;
    h.source.facts = [this](const Memo &memo) {
        TidySource::Facts facts;
        const QStringList memoParts = parts(memo);
        // Each fact is filled in where it is known and otherwise left as it was. With several part
        // names the first in the list stands for the memo.
        if (!memoParts.isEmpty())
            facts.part = memoParts.first();
        if (const auto result = analysis(memo)) {
            // A key name that MusicalKey can't read leaves the key fact unset rather than failing
            // the lookup.
            if (result->key)
                if (const auto key = MusicalKey::fromName(*result->key))
                    facts.key = *key;
            if (result->bpm)
                facts.bpm = *result->bpm;
        }
        facts.instruments = labels(memo);
        return facts;
    };
    h.source.songVibe = [this](const QUuid &song) { return m_notes->songNotes(song).vibe; };
    h.source.heardHook = [this](const QString &memoID) -> std::optional<QString> {
        // The kept lyrics are reached through OwnedListener, so with another kind of listener
        // there is no hook to offer.
        const auto *owned = dynamic_cast<OwnedListener *>(m_listener.get());
        if (!owned)
            return std::nullopt;
        const bool stems = m_services.stemsAvailable && m_services.stemsAvailable();
        const QList<HeardLine> lines = heardLines(owned->real().keptLyrics(), memoID, stems);
        // One heard line can't repeat another, so fewer than two ends the search. Each line then
        // becomes a group of its own: three lines reach HookFinder as three groups of one.
        if (lines.size() < 2)
            return std::nullopt;
        QList<QList<HeardLine>> groups;
        for (const HeardLine &line : lines)
            groups.append({line});
        return HookFinder::find(groups);
    };
    h.source.namesPart = [](const QString &text) { return !findPartNamesCached(text).isEmpty(); };
    h.source.songStyle = [](const QUuid &song) { return SongNaming::shared().style(song); };
    h.counters = [this] {
        TidyModel::ListenCounters c;
        c.analysisCount = m_listener->keptAnalysis().size();
        c.analysisRevision = m_listener->analysisRevision();
        c.labelsCount = m_listener->keptLabels().size();
        c.stemsAvailable = m_services.stemsAvailable && m_services.stemsAvailable();
        // With another kind of listener the lyrics count and the three revisions keep the values
        // the struct starts with.
        if (const auto *owned = dynamic_cast<OwnedListener *>(m_listener.get())) {
            const Listener &real = owned->real();
            c.lyricsCount = real.keptLyrics().memos.size();
            c.revLabels = real.revision(Listener::Kind::labels);
            c.revLyrics = real.revision(Listener::Kind::lyrics);
            c.revJunk = real.revision(Listener::Kind::junk);
        }
        return c;
    };
    h.junkReasons = [this] { return junkReasons(); };
    h.tidied = [this] { return d->m_tidied; };
    h.setTidied = [this](const TidiedFile &file) { d->m_tidied = file; };
    h.namingRevision = [this] { return namingRevision(); };
    h.raiseNamingRevision = [this] { setNamingRevision(namingRevision() + 1); };
    h.showActionToast = [this](const QString &text, std::optional<QUuid> token) { m_cornerCards->showActionToast(text, token); };
    h.rowsOnScreen = [] { return QHash<QString, int>{}; };
    // The toast and its action are held in two places. Both are emptied together, so no action
    // outlives the toast it belonged to.
    h.clearToasts = [this] {
        m_cornerCards->setToast(std::nullopt);
        m_connectionsUI.setToastAction(std::nullopt);
    };
    h.undoFromToast = [this](const QUuid &token) { m_cornerCards->undoFromToast(token); };
    h.pendingAutoNames = [this] { return pendingAutoNames(); };
    h.clearPendingAutoNames = [this] { setPendingAutoNames({}); };
    // The hooks are moved into the component, so they all have to be set before this line.
    m_tidy = std::make_unique<TidyModel>(*m_songs, m_clock, m_defaults, std::move(h));
    return *m_tidy;
}

} // namespace vellory
