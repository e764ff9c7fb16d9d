#include "analysis/stems/frame_pool.h"

#include "analysis/parallel_width.h"
#include "platform/work_priority.h"

#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <latch>

namespace vellory {

namespace {

QThreadPool &framePool()
{
    // Never destroyed: a prediction may still be spreading while the process ends.
    static QThreadPool *pool = [] {
        auto *made = new QThreadPool;
        made->setObjectName(QStringLiteral("frames"));
        made->setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
        made->setExpiryTimeout(60000);
        return made;
    }();
    return *pool;
}

} // namespace

int framePoolWidth()
{
    const int processors = std::max(1, QThread::idealThreadCount());
    return std::clamp(processors - parallelWidth("heavyWidth", 5), 1, processors);
}

void spreadFrames(int count, const std::function<void(int begin, int end)> &work)
{
    spreadFrames(count, framePoolWidth(), work);
}

void spreadFrames(int count, int width, const std::function<void(int begin, int end)> &work)
{
    if (count <= 0)
        return;
    const int pieces = std::clamp(width, 1, count);
    if (pieces == 1) {
        work(0, count);
        return;
    }
    // The pool was sized to the processors at its first use; a wider spread (more processors
    // given since, or a width of a test's own) gets the threads it asks for.
    if (framePool().maxThreadCount() < pieces - 1)
        framePool().setMaxThreadCount(pieces - 1);
    auto bounds = [&](int piece) { return std::pair(int(qint64(count) * piece / pieces), int(qint64(count) * (piece + 1) / pieces)); };
    const WorkPriority priority = currentWorkPriority();
    std::latch done(pieces - 1);
    for (int piece = 1; piece < pieces; ++piece) {
        framePool().start([&, piece] {
            setWorkPriority(priority);
            const auto [begin, end] = bounds(piece);
            work(begin, end);
            done.count_down();
        });
    }
    const auto [begin, end] = bounds(0);
    work(begin, end);
    done.wait();
}

ml::StemNetSpread framePoolSpread(int width)
{
    return {width, [width](int count, const std::function<void(int, int)> &work) { spreadFrames(count, width, work); }};
}

} // namespace vellory
