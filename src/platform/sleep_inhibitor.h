#pragma once
// Keeps the machine from idle sleep while held: a logind inhibitor lock ("idle:sleep")
// asked for over the system bus. Without a system bus or logind nothing is held and
// nothing fails. Main thread only.
#include <QString>
#include <memory>

class QDBusMessage;

namespace vellory {

// The logind call that asks for an "idle:sleep" lock; its answer is the lock's descriptor.
QDBusMessage idleSleepInhibitCall(const QString &why);

class SleepInhibitor
{
public:
    // Asks for the lock with `why` as the reason the desktop shows; the answer comes
    // later, so the lock may start a moment after the call.
    explicit SleepInhibitor(const QString &why);
    // Lets the lock go (also when it arrives after this).
    ~SleepInhibitor();

    SleepInhibitor(const SleepInhibitor &) = delete;
    SleepInhibitor &operator=(const SleepInhibitor &) = delete;

    bool held() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace vellory
