#pragma once
// When the line of new memos waiting to be sorted stands on Home. Its hide control keeps
// how many waited and when; the line stays away until five more wait or a week has passed.
#include "platform/defaults.h"

#include <QtGlobal>

namespace vellory {

struct WaitingLineHide
{
    qint64 count = -1; // how many waited when it was hidden; below 0: never hidden
    double at = 0;     // when, in seconds since 1970

    static constexpr double kWeekSeconds = 604800;

    // "waitingHiddenCount" and "waitingHiddenAt"; a value of the wrong type reads as unset.
    static WaitingLineHide read(const Defaults &defaults);
    void write(Defaults &defaults) const;

    // Hidden while fewer than count + 5 wait and less than a week has gone since `at`. A
    // hide stamped later than now (a clock put back, a garbled value) hides nothing.
    bool hides(qint64 waiting, double now) const;
};

// Whether the line shows with `waiting` memos waiting.
bool waitingLineShows(qint64 waiting, const WaitingLineHide &hide, double now);

} // namespace vellory
