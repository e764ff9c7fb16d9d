// What the Listener asks of its host: the heavy pass's order, the library, the self-check
// build's listen log, announcements, and the quick pass's connections check.
#include "model/app_services.h"
#include "model/firstrun/first_run.h"
#include "model/listening/listening_model.h"
#include "platform/announce.h"
#include "platform/app_identity.h"
#include "platform/eval_clock.h"
#include "songs/songs_model.h"

#include <QPointer>
#include <qcoro/qcorotask.h>

namespace vellory {

QList<Memo> ListeningModel::heavyOrder(const QList<Memo> &memos)
{
    // Before the listener is wired, the given order stands.
    return m_listenerWired ? heavyListenOrder(memos) : memos;
}

int ListeningModel::libraryCount() { return m_listenerWired ? int(m_songs.allMemos().size()) : 0; }

// No value means the library cannot be told yet, while an empty list means it holds no memos;
// libraryCount gives 0 for both.
std::optional<QStringList> ListeningModel::libraryIDs()
{
    if (!m_listenerWired)
        return std::nullopt;
    QStringList ids;
    for (const Memo &memo : m_songs.allMemos())
        ids.append(memo.id);
    return ids;
}

void ListeningModel::onQuickFinished()
{
    if (m_listenerWired)
        listenerQuickFinished();
}

void ListeningModel::onHeavyProgress()
{
    if (m_listenerWired)
        listenerHeavyProgressed();
}

void ListeningModel::onFinished()
{
    if (m_listenerWired)
        listenerFinished();
}

QCoro::Task<> ListeningModel::checkConnectionsThenReady()
{
    // The model may be destroyed while the step is awaited, so this guard is tested before a
    // member is touched again.
    QPointer<ListeningModel> self(this);
    co_await checkConnectionsStep();
    if (!self)
        co_return;
    // Set after the awaited step has ended, so readiness is not told while the check is still
    // running.
    m_links.setConnectionsReady(true);
    if (evalReportIsOn())
        m_links.goInside(QStringLiteral("sounds, keys and tempos checked"));
}

void ListeningModel::onListened(const QString &memoID, const QString &stage)
{
    if (m_listenerWired && isSelfCheckBuild())
        appendListenLog(memoID, stage);
}

// The namespace is spelled out because a plain announce(text) would find this method and call
// itself without end.
void ListeningModel::announce(const QString &text) { vellory::announce(text); }

} // namespace vellory
