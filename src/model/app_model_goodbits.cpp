// The good-bits component wired to the app model's own lookups, the Listener's kept results,
// the memo's time notes and the player.
#include "model/app_model.h"
#include "model/app_model_private.h"
#include "model/listening/listening_model.h"
#include "model/memolist/memo_list_model.h"
#include "model/parts/parts_model.h"
#include "model/arrivals/arrivals_model.h"
#include "model/takes/goodbits_model.h"
#include "model/study/study_actions.h"
#include "study/memo_marks.h"

#include "analysis/listening/lyric_search.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace vellory {

// Answers the good-bits model's questions and carries out its player requests by passing each call
// to the part of the app model that holds the answer. It keeps no library data of its own, so
// answers follow the current state; the exception is the prepared lyric search, held because one
// text is tried on many memos. goodBitsModel makes this object and the model that uses it together
// on first use, and passes the model's change of junk reasons on as the app model's changed
// signal.
class AppGoodBitsLinks final : public GoodBitsLinks
{
public:
    explicit AppGoodBitsLinks(AppModel &app) : m_app(app) {}

    QStringList labels(const Memo &memo) const override { return m_app.listening().labels(memo); }
    QStringList parts(const Memo &memo) const override { return m_app.songParts().parts(memo); }
    std::optional<AnalysisResult> analysis(const Memo &memo) const override { return m_app.listening().analysis(memo); }
    JunkFile junkFile() const override { return m_app.d->m_listener->junk(); }
    GoodBitFile goodBitRecords() const override { return m_app.d->m_listener->goodBits(); }
    std::optional<MemoChords> chords(const QString &id) const override
    {
        // A memo without kept chords gives nullopt, which keeps "nothing stored" apart from a
        // stored result with little in it.
        const auto it = m_app.d->m_listener->chords().constFind(id);
        return it == m_app.d->m_listener->chords().cend() ? std::nullopt : std::optional(*it);
    }
    std::optional<StyleSound> styleSound(const QString &id) const override
    {
        const auto it = m_app.d->m_listener->styles().constFind(id);
        return it == m_app.d->m_listener->styles().cend() ? std::nullopt : std::optional(*it);
    }
    bool lyricHit(const Memo &memo, const QString &text) const override
    {
        // The test for a missing query comes first because the stored text starts out empty: a
        // first search for empty text would otherwise match it and go on to read a query that was
        // never made.
        if (!m_lastQuery.second || m_lastQuery.first != text)
            m_lastQuery = {text, LyricQuery(text)};
        // An empty query hits no memo, and leaving here spares the index work.
        if (m_lastQuery.second->isEmpty())
            return false;
        // The cache has to be brought up to date with the Listener's lyrics before a memo's index
        // is asked for.
        m_indexes.follow(m_app.d->m_listener->lyrics());
        const LyricIndex *index = m_indexes.of(memo.id);
        // A memo without an index counts as no hit.
        return index && m_lastQuery.second->find(*index).has_value();
    }
    bool notesMatch(const Memo &memo, const QString &text) const override
    {
        return m_app.study().notesMatch(memo, text);
    }
    QString search() const override { return m_app.d->m_memoListArea->search(); }
    QSet<QString> activeFilters() const override { return m_app.d->m_memoListArea->activeFilters(); }
    bool hasFolder() const override { return m_app.folder().has_value(); }
    std::optional<QString> currentID() const override
    {
        // The player's ID is passed on only while something is loaded.
        return m_app.d->m_player->loaded() ? m_app.d->m_player->currentID() : std::nullopt;
    }
    bool isPlaying() const override { return m_app.d->m_player->playing(); }
    // Without a folder this is false and the player is not called; the order of the test also
    // keeps the empty optional from being read.
    bool load(const Memo &memo) override { return m_app.m_folder && m_app.d->m_player->load(memo, *m_app.m_folder); }
    void playFrom(double seconds) override { m_app.d->m_player->play(seconds); }
    void togglePlay() override { m_app.d->m_player->togglePlay(); }
    void logSongPlay(const Memo &memo) override { m_app.d->m_arrivals->logSongPlay(memo); }
    std::optional<QString> detailMemoID() const override
    {
        // A detail page of another kind gives nullopt, just like no page at all.
        if (m_app.detail() && m_app.detail()->kind == Detail::Kind::memo)
            return m_app.detail()->memoID;
        return std::nullopt;
    }
    void closeDetail() override { m_app.setDetail(std::nullopt); }

private:
    // Held by reference, so this object must not outlive the app model.
    AppModel &m_app;
    // A search is tried on every memo in turn: it is made ready once per text, and each memo's
    // words once per change of them.
    mutable std::pair<QString, std::optional<LyricQuery>> m_lastQuery;
    // Mutable because lyricHit is const yet refreshes both the query and these indexes.
    mutable LyricIndexCache m_indexes;
};

GoodBitsModel &AppModel::goodBitsModel()
{
    if (d->m_goodBits)
        return *d->m_goodBits;
    // Made first because the good-bits model is built on it; it must stay alive for as long as
    // that model uses it.
    d->m_goodBitsLinks = std::make_unique<AppGoodBitsLinks>(*this);
    d->m_goodBits = std::make_unique<GoodBitsModel>(*d->m_songs, *d->m_goodBitsLinks);
    // Views that re-read everything on changed() redraw when the reasons change.
    connect(d->m_goodBits.get(), &GoodBitsModel::junkReasonsChanged, this, &AppModel::changed);
    return *d->m_goodBits;
}

} // namespace vellory
