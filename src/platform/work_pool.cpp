#include "platform/work_pool.h"

#include <QCoreApplication>
#include <QThreadPool>

namespace vellory {

QThreadPool &workPool()
{
    static QThreadPool *pool = [] {
        auto *made = new QThreadPool;
        made->setObjectName(QStringLiteral("work"));
        made->setMaxThreadCount(QThread::idealThreadCount());
        // The app waits at its end for the work still going, as Qt does for its own pool: a
        // job left running (a style pass reading a recording) would read what the app's
        // ending has already freed.
        qAddPostRoutine([] { workPool().waitForDone(); });
        return made;
    }();
    return *pool;
}

void runInBackground(std::function<void()> job, QThread::Priority priority)
{
    workPool().start([priority, job = std::move(job)] {
        if (priority != QThread::InheritPriority)
            QThread::currentThread()->setPriority(priority);
        job();
        if (priority != QThread::InheritPriority)
            QThread::currentThread()->setPriority(QThread::NormalPriority);
    });
}

} // namespace vellory
