// The good-bits component wired to the app model's own lookups and seams. What the seams do
// not hold yet (kept good bits, chords, heard lyrics, time notes, playing) answers empty.
#include "model/app_model.h"
#include "model/goodbits_model.h"

namespace vellory {

GoodBitsModel &AppModel::goodBitsModel()
{
    if (m_goodBits)
        return *m_goodBits;
    GoodBitsModel::Hooks h;
    h.labels = [this](const Memo &m) { return labels(m); };
    h.parts = [this](const Memo &m) { return parts(m); };
    h.analysis = [this](const Memo &m) { return analysis(m); };
    h.junkFile = [this] {
        JunkFile file;
        file.profiles = m_listener->junkProfiles;
        return file;
    };
    h.styleSound = [this](const QString &id) {
        const auto it = m_listener->styles.constFind(id);
        return it == m_listener->styles.cend() ? std::nullopt : std::optional(*it);
    };
    h.search = [this] { return search(); };
    h.activeFilters = [this] { return activeFilters(); };
    h.hasFolder = [this] { return folder().has_value(); };
    h.currentID = [this] { return m_player->currentID; };
    h.logSongPlay = [this](const Memo &m) { logSongPlay(m); };
    h.detailMemoID = [this]() -> std::optional<QString> {
        if (detail() && detail()->kind == Detail::Kind::memo)
            return detail()->memoID;
        return std::nullopt;
    };
    h.closeDetail = [this] { setDetail(std::nullopt); };
    m_goodBits = std::make_unique<GoodBitsModel>(*m_songs, std::move(h));
    return *m_goodBits;
}

} // namespace vellory
