#pragma once
// What the response test reads to see that a change has reached the drawn window: values
// the hidden probe and a few views copy when they paint. Process-wide, main thread only.
#include "model/app_enums.h"

#include <QObject>
#include <QString>
#include <QUuid>
#include <optional>

namespace vellory {

// Whether the response test is on: the self-check build launched with devResponseTest.
bool responseTestIsOn();
// Tests: 1 forces the switch on, 0 off, -1 follows the build and launch again.
void setResponseTestOnForTests(int state);

// The memo whose star and tick the probe copies; the response test sets it.
class ResponseProbeState : public QObject
{
    Q_OBJECT
public:
    static ResponseProbeState &shared();
    const std::optional<QString> &memoID() const { return m_memoID; }
    void setMemoID(std::optional<QString> memoID);

signals:
    void memoChanged();

private:
    std::optional<QString> m_memoID;
};

struct ResponseProbeValues
{
    std::optional<bool> starShown; // the probe memo's best-take star as drawn
    std::optional<bool> ticked;    // the probe memo's tick as drawn
    std::optional<AppTab> tab;     // the page tab as drawn
};
ResponseProbeValues &responseProbeValues();

} // namespace vellory
