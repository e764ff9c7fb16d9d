#pragma once
// Which read gives a memo's strip its waveform when its screen comes, and first looks taken
// ahead of an open (see sketchWaveform).
#include "library/memo.h"

#include <QObject>
#include <optional>

namespace vellory {

class WaveformOverviews;

enum class WaveRead {
    inMemory,     // peaks or an overview already in: only the peaks are loaded
    keptPeaks,    // a peaks file on disk, with a first look beside it should it prove stale
    keptOverview, // an overview file on disk, one small read
    firstLook,    // nothing of it anywhere: a first look, then the whole decode
};

// Main thread (the peaks and overviews in memory are the main thread's).
WaveRead waveReadOf(const Memo &memo, const WaveformOverviews &overviews);

// A memo selected alone is often opened next: when its screen would take a first look, it is
// taken now, so the screen's first frame finds it in. Arrowing through a list selects memo
// after memo: one look runs at a time, and of the memos selected meanwhile only the newest
// waits for its turn. Main thread.
class FirstLookAhead : public QObject
{
public:
    // Lives as long as the overviews it fills, as their child.
    explicit FirstLookAhead(WaveformOverviews &overviews);
    // The memo selected alone now; nothing when none is (a memo waiting for its turn is let go).
    void selected(const std::optional<Memo> &memo);

private:
    void take(const Memo &memo);

    WaveformOverviews &m_overviews;
    bool m_running = false;
    std::optional<Memo> m_waiting;
};

} // namespace vellory
