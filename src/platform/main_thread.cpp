#include "platform/main_thread.h"

#include "platform/clock.h"
#include "platform/logger.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <atomic>
#include <memory>

namespace vellory {

bool isMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void sleepOnMain(qint64 milliseconds) { sleepOnMain(milliseconds, Clock::shared()); }

void sleepOnMain(qint64 milliseconds, Clock &clock)
{
    if (!isMainThread()) {
        appLogger().fault("sleepOnMain called off the main thread");
        return;
    }
    QEventLoop loop;
    // A manual clock may fire from another thread, even before exec(): the flag and
    // the queued quit cover both. The loop is the timer's context, so a timer that
    // outlives an early end (the app quitting) is dropped.
    auto done = std::make_shared<std::atomic<bool>>(false);
    clock.schedule(
        milliseconds,
        [done, &loop] {
            done->store(true);
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        },
        &loop);
    if (!done->load())
        loop.exec();
}

void runOnMain(std::function<void()> task)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(app, std::move(task), Qt::QueuedConnection);
}

} // namespace vellory
