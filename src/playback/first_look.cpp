/*
 * Finds where a memo's waveform can come from, trying memory before disk, and sketches ahead only
 * when it is nowhere; each finished sketch sends the waiting memo back through selected, so its
 * case is judged afresh.
 */
#include "playback/first_look.h"

#include "platform/assert_main_thread.h"
#include "playback/memo_cache_name.h"
#include "playback/peaks.h"
#include "playback/waveform_overview.h"

#include <QFileInfo>
#include <QPointer>
#include <utility>

namespace vellory {

WaveRead waveReadOf(const Memo &memo, const WaveformOverviews &overviews)
{
    if (PeakStore::shared().ready().contains(memo.id) || overviews.waveforms().contains(memo.id))
        return WaveRead::inMemory;
    if (QFileInfo::exists(peaksFilePath(memo.id)))
        return WaveRead::keptPeaks;
    if (QFileInfo::exists(waveformFilePath(memo.id)))
        return WaveRead::keptOverview;
    return WaveRead::firstLook;
}

FirstLookAhead::FirstLookAhead(WaveformOverviews &overviews) : QObject(&overviews), m_overviews(overviews) {}

void FirstLookAhead::selected(const std::optional<Memo> &memo)
{
    assertMainThread();
    m_waiting.reset();
    if (!memo || waveReadOf(*memo, m_overviews) != WaveRead::firstLook)
        return;
    if (m_running)
        m_waiting = memo;
    else
        take(*memo);
}

void FirstLookAhead::take(const Memo &memo)
{
    // Set before sketch, because its callback may run at once and clear the flag; set afterwards,
    // it would stay true.
    m_running = true;
    QPointer<FirstLookAhead> self(this);
    // At once when it takes none (a short memo, one already in or on its way).
    m_overviews.sketch(memo, [self] {
        if (!self)
            return;
        self->m_running = false;
        // The waiting memo moves to a local first, since selected resets m_waiting and would
        // otherwise clear its own argument.
        if (std::optional<Memo> next = std::exchange(self->m_waiting, std::nullopt))
            self->selected(next);
    });
}

} // namespace vellory
