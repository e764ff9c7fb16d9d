// The listen finish's styles and chapters steps, over the real Listener and the model's one
// styles store.
#include "analysis/listening/chapters_remade.h"
#include "analysis/listening/listener.h"
#include "analysis/listening/styles.h"
#include "model/app_model.h"
#include "model/listening_stages.h"
#include "model/owned_listener.h"
#include "songs/songs_model.h"

#include <QPointer>

namespace vellory {

namespace {

// The Listener's chapters as the remakes read and replace them; nothing once it is gone (a
// memo heard again in the background may come back after the model went).
class FinishChapterKeeper : public ChapterKeeper
{
public:
    explicit FinishChapterKeeper(Listener &listener) : m_listener(&listener) {}

    std::optional<QList<Chapter>> keptChapters(const QString &memoID) const override
    {
        if (!m_listener)
            return std::nullopt;
        const auto found = m_listener->keptChapters().constFind(memoID);
        if (found == m_listener->keptChapters().cend())
            return std::nullopt;
        return *found;
    }
    void keepChapters(const QString &memoID, const QList<Chapter> &chapters) override
    {
        if (m_listener)
            m_listener->setChapters(memoID, chapters);
    }

private:
    QPointer<Listener> m_listener;
};

} // namespace

void AppModel::useOwnedListener()
{
    // The stages keep into the Listener made just below; it lives as long as they do.
    auto made = std::make_shared<Listener *>(nullptr);
    Listener::Services services;
    // The process clock: a test that runs the model on real time keeps the Listener on its own.
    services.clock = &Clock::shared();
    services.stages = appListeningStages([made] { return *made; });
    auto owned = std::make_unique<OwnedListener>(*this, std::move(services));
    *made = &owned->real();
    m_chapterKeeper = std::make_unique<FinishChapterKeeper>(owned->real());
    m_listener = std::move(owned);

    // Style profiles live in the model's one store; the lookups read them through the seam.
    m_styles = std::make_unique<Styles>(m_clock);
    m_listener->styles = m_styles->kept;
    connect(m_styles.get(), &Styles::revisionChanged, this, [this] { m_listener->styles = m_styles->kept; });
}

void AppModel::fillStyles()
{
    if (!m_styles)
        return;
    QList<Memo> heard;
    for (const Memo &memo : m_songs->allMemos()) {
        if (m_listener->keptLabels.contains(memo.id))
            heard.append(memo);
    }
    m_styles->fill(heard, [self = QPointer<AppModel>(this)] { return self && self->listenerBusy(); });
}

void AppModel::remakeChapters()
{
    if (!m_chapterKeeper)
        return;
    const QList<Memo> memos = m_songs->allMemos();
    QPointer<AppModel> self(this);
    const Chapters::LabelFilterFor labels = [self](const QString &memoID) -> Chapters::LabelFilter {
        return self ? self->chapterLabels(memoID) : std::nullopt;
    };
    Chapters::refreshLongMemos(memos, *m_chapterKeeper, labels);
    Chapters::remakeQuiet(memos, *m_chapterKeeper, labels, [self] { return self && self->listenerBusy(); }, m_clock);
}

} // namespace vellory
