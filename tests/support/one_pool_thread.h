#pragma once
// The shared thread pool held to one thread while this lives, as on a one-processor machine:
// a job on the pool that waited for work it queued there would never end.
#include <QThreadPool>

namespace vellory::test {

class OnePoolThread
{
public:
    OnePoolThread() : m_before(QThreadPool::globalInstance()->maxThreadCount())
    {
        QThreadPool::globalInstance()->setMaxThreadCount(1);
    }
    ~OnePoolThread() { QThreadPool::globalInstance()->setMaxThreadCount(m_before); }
    OnePoolThread(const OnePoolThread &) = delete;
    OnePoolThread &operator=(const OnePoolThread &) = delete;

private:
    int m_before;
};

} // namespace vellory::test
