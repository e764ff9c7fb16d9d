#pragma once
// Our work pool held to one thread while this lives, as on a one-processor machine:
// a job on the pool that waited for work it queued there would never end.
#include "platform/work_pool.h"

#include <QThreadPool>

namespace vellory::test {

class OnePoolThread
{
public:
    OnePoolThread() : m_before(workPool().maxThreadCount())
    {
        workPool().setMaxThreadCount(1);
    }
    ~OnePoolThread() { workPool().setMaxThreadCount(m_before); }
    OnePoolThread(const OnePoolThread &) = delete;
    OnePoolThread &operator=(const OnePoolThread &) = delete;

private:
    int m_before;
};

} // namespace vellory::test
