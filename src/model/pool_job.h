#pragma once
// A background job on our work pool whose value a main-thread coroutine awaits. Name the
// future before awaiting it: temporaries inside a co_await are not safe with our compiler.
#include "platform/work_pool.h"
#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>
#include <utility>

namespace vellory {

template <class F>
auto poolJob(F &&job)
{
    return QtConcurrent::run(&workPool(), std::forward<F>(job));
}

} // namespace vellory
