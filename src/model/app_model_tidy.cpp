// The tidy component wired to the app model's lookups, the Listener, its stores and the
// app-wide action toast.
#include "analysis/listening/lyrics_file.h"
#include "analysis/listening/part_names.h"
#include "analysis/listening/song_hooks.h"
#include "model/app_model.h"
#include "model/app_model_areas.h"
#include "model/app_model_private.h"
#include "model/notes/notes_model.h"
#include "model/parts/parts_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/owned_listener.h"
#include "model/takes/goodbits_model.h"
#include "model/tidy/tidy_model.h"
#include "model/ticks/memo_ticks.h"
#include "platform/desktop_settings.h"
#include "songs/musical_key.h"
#include "songs/song_naming.h"
#include "songs/songs_model.h"

namespace vellory {

// Each call reads through to the app's current state, so nothing is cached here and the tidy model
// sees changes as soon as it asks again.
class AppTidyLinks final : public TidyLinks
{
public:
    explicit AppTidyLinks(AppModel &app) : m_app(app) {}

    TidyModel::ListenCounters counters() const override
    {
        TidyModel::ListenCounters c;
        c.analysisCount = m_app.d->m_listener->keptAnalysis().size();
        c.analysisRevision = m_app.d->m_listener->analysisRevision();
        c.labelsCount = m_app.d->m_listener->keptLabels().size();
        // The hook is tested before it is called, since it may be unset; an unset hook counts as
        // no stems.
        c.stemsAvailable = m_app.d->m_services.stemsAvailable && m_app.d->m_services.stemsAvailable();
        // Lyrics and the per-kind revisions exist only on the real listener behind an
        // OwnedListener. With another kind of listener the cast gives null and these four counters
        // keep the values they were constructed with.
        if (const auto *owned = dynamic_cast<OwnedListener *>(m_app.d->m_listener.get())) {
            const Listener &real = owned->real();
            c.lyricsCount = real.keptLyrics().memos.size();
            c.revLabels = real.revision(Listener::Kind::labels);
            c.revLyrics = real.revision(Listener::Kind::lyrics);
            c.revJunk = real.revision(Listener::Kind::junk);
        }
        return c;
    }
    QHash<QString, QString> junkReasons() const override { return m_app.goodBitsModel().junkReasons(); }
    TidiedFile tidied() const override { return m_app.d->m_tidied; }
    void setTidied(const TidiedFile &file) override { m_app.d->m_tidied = file; }
    int namingRevision() const override { return m_app.namingRevision(); }
    // Goes through the setter instead of touching a field, reading the current number and storing
    // one more, so 4 becomes 5.
    void raiseNamingRevision() override { m_app.setNamingRevision(m_app.namingRevision() + 1); }
    void showActionToast(const QString &text, std::optional<QUuid> token) override
    {
        m_app.d->m_cornerCards->showActionToast(text, token);
    }
    // The memo lists keep where their rows on screen stand; those rows are renamed one by
    // one, unless the desktop asks for less motion.
    QHash<QString, int> rowsOnScreen() const override { return MemoTicks::of(m_app).rowsOnScreen(); }
    bool reduceMotion() const override { return m_app.desktop().reduceMotion(); }
    qint64 uptimeNs() const override { return TidyModel::steadyNs(); }
    void clearToasts() override
    {
        // The plain toast and the toast with an action are held in two places, so both must be
        // emptied; clearing one would leave the other set.
        m_app.d->m_cornerCards->setToast(std::nullopt);
        m_app.d->m_connectionsUI.setToastAction(std::nullopt);
    }
    void undoFromToast(const QUuid &token) override { m_app.d->m_cornerCards->undoFromToast(token); }
    QSet<QString> pendingAutoNames() const override { return m_app.pendingAutoNames(); }
    void clearPendingAutoNames() override { m_app.setPendingAutoNames({}); }

private:
    // A plain reference, so the app model must outlive this object.
    AppModel &m_app;
};

// Built on the first call and handed back unchanged after that. The lookups below capture the app
// model or its stores and run later, when the tidy model asks, so they answer from the state at
// that time.
TidyModel &AppModel::tidyModel()
{
    if (d->m_tidy)
        return *d->m_tidy;
    TidySource source;
    source.facts = [this](const Memo &memo) {
        TidySource::Facts facts;
        const QStringList memoParts = d->m_parts->parts(memo);
        // Only the first of a memo's parts is used; a memo without parts leaves the field unset.
        if (!memoParts.isEmpty())
            facts.part = memoParts.first();
        if (const auto result = analysisOf(*this, memo)) {
            // A key name that MusicalKey cannot parse is dropped here, leaving the key unset while
            // the tempo below is still taken.
            if (result->key)
                if (const auto key = MusicalKey::fromName(*result->key))
                    facts.key = *key;
            if (result->bpm)
                facts.bpm = *result->bpm;
        }
        facts.instruments = labelsOf(*this, memo);
        return facts;
    };
    source.songVibe = [this](const QUuid &song) { return d->m_notes->songNotes(song).vibe; };
    source.heardHook = [this](const QString &memoID) -> std::optional<QString> {
        const auto *owned = dynamic_cast<OwnedListener *>(d->m_listener.get());
        if (!owned)
            return std::nullopt;
        const bool stems = d->m_services.stemsAvailable && d->m_services.stemsAvailable();
        const QList<HeardLine> lines = heardLines(owned->real().keptLyrics(), memoID, stems);
        // A hook needs at least two heard lines to be looked for; with none or one the answer is
        // empty.
        if (lines.size() < 2)
            return std::nullopt;
        QList<QList<HeardLine>> groups;
        // Each line becomes a group of its own, so three heard lines reach the finder as three
        // groups of one, in the order heard.
        for (const HeardLine &line : lines)
            groups.append({line});
        return HookFinder::find(groups);
    };
    source.namesPart = [](const QString &text) { return !findPartNamesCached(text).isEmpty(); };
    // Captures the naming accessor and calls it at each lookup, so a style picked after this model
    // was built is still found.
    source.songStyle = [naming = d->m_stores.naming](const QUuid &song) { return naming().style(song); };
    // The links must exist before the next statement, because the tidy model's constructor is
    // given a reference to them.
    d->m_tidyLinks = std::make_unique<AppTidyLinks>(*this);
    d->m_tidy = std::make_unique<TidyModel>(*d->m_songs, d->m_clock, d->m_defaults, naming(), d->m_stores.renames(), *d->m_tidyLinks,
                                         std::move(source));
    return *d->m_tidy;
}

} // namespace vellory
