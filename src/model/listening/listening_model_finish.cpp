// The listen finish's styles and chapters steps, over the real Listener and the one styles
// store.
#include "analysis/listening/chapters_remade.h"
#include "analysis/listening/listener.h"
#include "analysis/listening/listener_chapter_keeper.h"
#include "analysis/listening/styles.h"
#include "model/app_services.h"
#include "model/listening/listening_model.h"
#include "songs/songs_model.h"

namespace vellory {

void ListeningModel::useRealListener(Listener &real)
{
    m_chapterKeeper = std::make_unique<ListenerChapterKeeper>(real);
    // Style profiles live in the one store; the lookups read them through the seam.
    m_styles = std::make_unique<Styles>(m_clock);
    // The Listener's save of everything (quit, "Close for now") ends with this store's file.
    real.saveStylesWith(*m_styles);
    m_links.listener().setStyles(m_styles->kept);
    connect(m_styles.get(), &Styles::revisionChanged, this, [this] { m_links.listener().setStyles(m_styles->kept); });
}

void ListeningModel::fillStyles()
{
    if (!m_styles)
        return;
    QList<Memo> heard;
    const ListenerSeam &listener = m_links.listener();
    for (const Memo &memo : m_songs.allMemos()) {
        if (listener.keptLabels().contains(memo.id))
            heard.append(memo);
    }
    m_styles->fill(heard, [self = QPointer<ListeningModel>(this)] { return self && self->listenerBusy(); });
}

void ListeningModel::remakeChapters()
{
    if (!m_chapterKeeper)
        return;
    const QList<Memo> memos = m_songs.allMemos();
    QPointer<ListeningModel> self(this);
    const Chapters::LabelFilterFor labels = [self](const QString &memoID) -> Chapters::LabelFilter {
        return self ? self->chapterLabels(memoID) : std::nullopt;
    };
    Chapters::refreshLongMemos(memos, *m_chapterKeeper, labels);
    Chapters::remakeQuiet(memos, *m_chapterKeeper, labels, [self] { return self && self->listenerBusy(); }, m_clock);
}

} // namespace vellory
