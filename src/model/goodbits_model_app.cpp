// The good-bits component wired to the app model's own lookups, the Listener's kept results,
// the memo's time notes and the player.
#include "model/app_model.h"
#include "model/memolist/memo_list_model.h"
#include "model/arrivals/arrivals_model.h"
#include "model/takes/goodbits_model.h"
#include "model/study/study_actions.h"
#include "study/memo_marks.h"

#include "analysis/listening/lyric_search.h"

#include <algorithm>
#include <memory>

namespace vellory {

// Makes the component on the first call and hands back the same one afterwards. The hooks capture
// this and look things up when they are called, so a folder opened or a listener result stored
// later is seen without building the component again.
GoodBitsModel &AppModel::goodBitsModel()
{
    if (m_goodBits)
        return *m_goodBits;
    GoodBitsModel::Hooks h;
    h.labels = [this](const Memo &m) { return labels(m); };
    h.parts = [this](const Memo &m) { return parts(m); };
    h.analysis = [this](const Memo &m) { return analysis(m); };
    h.junkFile = [this] { return m_listener->junk(); };
    h.goodBitRecords = [this] { return m_listener->goodBits(); };
    // An id without an entry gives nullopt, so the caller can tell "no chords kept" from an entry
    // that is there but empty.
    h.chords = [this](const QString &id) {
        const auto it = m_listener->chords().constFind(id);
        return it == m_listener->chords().cend() ? std::nullopt : std::optional(*it);
    };
    // A search is tried on every memo in turn: it is made ready once per text, and each
    // memo's words once per change of them.
    auto lastQuery = std::make_shared<std::pair<QString, std::optional<LyricQuery>>>();
    auto indexes = std::make_shared<LyricIndexCache>();
    // The last query sits behind a shared pointer, so it outlives this function and is shared by
    // copies of the hook. Typing "rain" builds one LyricQuery for the whole pass over the memos;
    // changing the text to "rainy" builds the next.
    h.lyricHit = [this, lastQuery, indexes](const Memo &m, const QString &text) {
        if (!lastQuery->second || lastQuery->first != text)
            *lastQuery = {text, LyricQuery(text)};
        // A text that leaves no query matches no memo at all, and the index is not even brought up
        // to date for it.
        if (lastQuery->second->isEmpty())
            return false;
        // The cache has to follow the present lyrics before the lookup, or the index could belong
        // to older words.
        indexes->follow(m_listener->lyrics());
        const LyricIndex *index = indexes->of(m.id);
        return index && lastQuery->second->find(*index).has_value();
    };
    // Lower-cases the note but not the text, so callers must pass the text in lower case: "chorus"
    // finds a note saying "Chorus idea", while "Chorus" finds nothing.
    h.notesMention = [this](const Memo &m, const QString &text) {
        const QList<TimeNote> notes = study().marks().notes(m.id);
        return std::any_of(notes.begin(), notes.end(),
                           [&text](const TimeNote &note) { return note.text.toLower().contains(text); });
    };
    h.styleSound = [this](const QString &id) {
        const auto it = m_listener->styles().constFind(id);
        return it == m_listener->styles().cend() ? std::nullopt : std::optional(*it);
    };
    h.search = [this] { return m_memoListArea->search(); };
    h.activeFilters = [this] { return m_memoListArea->activeFilters(); };
    h.hasFolder = [this] { return folder().has_value(); };
    h.currentID = [this]() -> std::optional<QString> {
        return m_player->loaded() ? m_player->currentID() : std::nullopt;
    };
    h.isPlaying = [this] { return m_player->playing(); };
    // With no folder open this answers false and the player is not asked.
    h.load = [this](const Memo &m) { return m_folder && m_player->load(m, *m_folder); };
    h.playFrom = [this](double seconds) { m_player->play(seconds); };
    h.togglePlay = [this] { m_player->togglePlay(); };
    h.logSongPlay = [this](const Memo &m) { m_arrivals->logSongPlay(m); };
    h.detailMemoID = [this]() -> std::optional<QString> {
        if (detail() && detail()->kind == Detail::Kind::memo)
            return detail()->memoID;
        return std::nullopt;
    };
    h.closeDetail = [this] { setDetail(std::nullopt); };
    m_goodBits = std::make_unique<GoodBitsModel>(*m_songs, std::move(h));
    // The app model's own field follows, so lists watching it redraw.
    connect(m_goodBits.get(), &GoodBitsModel::junkReasonsChanged, this,
            [this] { setJunkReasons(m_goodBits->junkReasons()); });
    return *m_goodBits;
}

} // namespace vellory
