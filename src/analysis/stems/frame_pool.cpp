#include "analysis/stems/frame_pool.h"

#include "platform/processors_taken.h"
#include "platform/work_priority.h"

#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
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

// Pieces the pass's steps are cut into for each thread of its layout: a few, so that when fewer
// threads take them (the rest of the listen holds some processors) the last round of pieces
// leaves few of them idle.
constexpr int kPiecesAThread = 4;

} // namespace

int framePoolMostWidth() { return std::max(1, QThread::idealThreadCount()); }

int framePoolWidth()
{
    const int processors = framePoolMostWidth();
    return std::clamp(processors - ProcessorTaken::held(), 1, processors);
}

void spreadFrames(int count, const std::function<void(int begin, int end)> &work)
{
    spreadFrames(count, framePoolWidth(), work);
}

void spreadFrames(int count, int width, const std::function<void(int begin, int end)> &work)
{
    spreadPieces(count, width, width, work);
}

void spreadPieces(int count, int pieces, int threads, const std::function<void(int begin, int end)> &work)
{
    if (count <= 0)
        return;
    pieces = std::clamp(pieces, 1, count);
    const int helpers = std::clamp(threads, 1, pieces) - 1;
    if (helpers == 0) {
        // One thread: the pieces in order, each with its own bounds, as any width runs them.
        for (int piece = 0; piece < pieces; ++piece)
            work(int(qint64(count) * piece / pieces), int(qint64(count) * (piece + 1) / pieces));
        return;
    }
    // The pool was sized to the processors at its first use; a wider spread (more processors
    // given since, or a width of a test's own) gets the threads it asks for.
    if (framePool().maxThreadCount() < helpers)
        framePool().setMaxThreadCount(helpers);
    std::atomic<int> next{0};
    // Each thread takes the next piece not yet taken until none is left, so a thread the
    // system holds back leaves its share to the others.
    auto takePieces = [&] {
        for (int piece = next.fetch_add(1); piece < pieces; piece = next.fetch_add(1))
            work(int(qint64(count) * piece / pieces), int(qint64(count) * (piece + 1) / pieces));
    };
    const WorkPriority priority = currentWorkPriority();
    std::latch done(helpers);
    for (int helper = 0; helper < helpers; ++helper) {
        framePool().start([&] {
            setWorkPriority(priority);
            takePieces();
            done.count_down();
        });
    }
    takePieces();
    done.wait();
}

ml::StemNetSpread framePoolSpread()
{
    const int layout = framePoolMostWidth();
    return {layout, [layout](int count, const std::function<void(int, int)> &work) {
                spreadPieces(count, layout * kPiecesAThread, std::min(layout, framePoolWidth()), work);
            }};
}

ml::StemNetSpread framePoolSpread(int layout, int threads)
{
    layout = std::max(1, layout);
    threads = std::max(1, threads);
    return {layout, [layout, threads](int count, const std::function<void(int, int)> &work) {
                spreadPieces(count, layout * kPiecesAThread, threads, work);
            }};
}

ml::StemNetSpread framePoolSpread(int width)
{
    width = std::max(1, width);
    return {width, [width](int count, const std::function<void(int, int)> &work) { spreadFrames(count, width, work); }};
}

} // namespace vellory
