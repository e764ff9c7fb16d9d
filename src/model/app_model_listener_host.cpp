// What the Listener asks of the model as its host, beyond the listen itself: the self-check
// build's listen log, announcements, and the quick pass's connections check.
#include "model/app_model.h"
#include "model/app_model_private.h"
#include "model/firstrun/first_run.h"
#include "model/firstrun/first_run_model.h"
#include "platform/announce.h"
#include "platform/app_identity.h"
#include "platform/eval_clock.h"

#include <QPointer>
#include <qcoro/qcorotask.h>

namespace vellory {

QCoro::Task<> AppModel::checkConnectionsThenReady()
{
    QPointer<AppModel> self(this);
    co_await checkConnectionsStep();
    if (!self)
        co_return;
    setConnectionsReady(true);
    if (evalReportIsOn())
        m_firstRun->goInside(QStringLiteral("sounds, keys and tempos checked"));
}

void AppModel::onListened(const QString &memoID, const QString &stage)
{
    if (d->m_listenerWired && isSelfCheckBuild())
        appendListenLog(memoID, stage);
}

void AppModel::announce(const QString &text) { vellory::announce(text); }

} // namespace vellory
