#pragma once
// Waits for something another thread or the event loop brings about, handling events
// meanwhile; false when it has not come within `ms`. Assert on the answer: unlike Qt's
// QTRY macros, a failure here fails the test.
#include <QCoreApplication>
#include <QDeadlineTimer>

namespace vellory::test {

template <class Condition>
bool eventually(Condition &&condition, int ms = 5000)
{
    const QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

} // namespace vellory::test
