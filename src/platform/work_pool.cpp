#include "platform/work_pool.h"

#include <QThreadPool>

namespace vellory {

QThreadPool &workPool()
{
    static QThreadPool *pool = [] {
        auto *made = new QThreadPool;
        made->setObjectName(QStringLiteral("work"));
        made->setMaxThreadCount(QThread::idealThreadCount());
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
