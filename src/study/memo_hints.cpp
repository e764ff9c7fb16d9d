/*
 * Decides when a hint may appear and takes it away again. The offer methods check the tour, the
 * done flag and the stored count, then call show(), which sets the current hint and starts one
 * hide timer. Doing the hinted action stores its flag and dismisses that hint if it is up.
 */
#include "study/memo_hints.h"

#include "platform/assert_main_thread.h"
#include "platform/clock.h"
#include "platform/defaults.h"

namespace vellory {

namespace {
const QString kZoomShown = QStringLiteral("hintZoomShown");
const QString kZoomed = QStringLiteral("hintZoomed");
const QString kLoopShown = QStringLiteral("hintLoopShown");
const QString kLooped = QStringLiteral("hintLooped");
constexpr qint64 kShowMs = 6000;
constexpr qint64 kPickGapMs = 1500;
constexpr qint64 kMostShowings = 3;
} // namespace

MemoHints::MemoHints(Clock &clock, Defaults &defaults, std::function<bool()> tourRunning, QObject *parent)
    : QObject(parent), m_clock(clock), m_defaults(defaults), m_tourRunning(std::move(tourRunning))
{
}

QString MemoHints::text(Kind kind)
{
    return kind == Kind::zoom ? QStringLiteral("Hold Ctrl and scroll to zoom.") : QStringLiteral("Press L to loop this.");
}

std::optional<QString> MemoHints::text() const
{
    if (!current())
        return std::nullopt;
    return text(*current());
}

void MemoHints::offerZoom()
{
    assertMainThread();
    if (tourRuns() || m_defaults.boolValue(kZoomed))
        return;
    const qint64 n = m_defaults.integerValue(kZoomShown);
    if (n >= kMostShowings)
        return;
    // The count is stored before the hint appears, so stored values 0, 1 and 2 let it through and
    // 3 stops it.
    m_defaults.setValue(kZoomShown, n + 1);
    show(Kind::zoom);
}

void MemoHints::offerLoop()
{
    assertMainThread();
    if (tourRuns())
        return;
    const qint64 now = m_clock.elapsedMs();
    // Picks closer than 1.5 s count as one run: of picks at 0, 1000 and 2000 ms only the first can
    // show the hint, and one at 3500 can again.
    if (!m_lastPickMs || now - *m_lastPickMs >= kPickGapMs) {
        const qint64 n = m_defaults.integerValue(kLoopShown);
        if (!m_defaults.boolValue(kLooped) && n < kMostShowings) {
            m_defaults.setValue(kLoopShown, n + 1);
            show(Kind::loop);
        }
    }
    // Updated even when no hint was shown, so the gap is measured from the latest pick and not
    // from the latest hint.
    m_lastPickMs = now;
}

void MemoHints::show(Kind kind)
{
    assertMainThread();
    if (tourRuns())
        return;
    // The earlier timer has to go first, or a loop hint replacing a zoom hint after 4 s would
    // leave two timers and lose track of one.
    cancelHide();
    setCurrent(kind);
    m_shown.append(kind);
    m_hide = m_clock.schedule(
        kShowMs,
        [this, kind] {
            // The timer has fired, so its id is forgotten before anything can try to cancel it.
            m_hide.reset();
            if (current() == kind)
                setCurrent(std::nullopt);
        },
        this);
}

void MemoHints::cancelHide()
{
    if (m_hide)
        m_clock.cancel(*m_hide);
    m_hide.reset();
}

void MemoHints::dismiss()
{
    assertMainThread();
    cancelHide();
    setCurrent(std::nullopt);
}

void MemoHints::noteZoomed()
{
    assertMainThread();
    // Stored whether or not the hint is up, so a user who zooms unprompted is not offered it
    // later.
    m_defaults.setValue(kZoomed, true);
    if (current() == Kind::zoom)
        dismiss();
}

void MemoHints::noteLooped()
{
    assertMainThread();
    m_defaults.setValue(kLooped, true);
    if (current() == Kind::loop)
        dismiss();
}

void MemoHints::resetForChecks()
{
    assertMainThread();
    for (const QString &key : {kZoomShown, kZoomed, kLoopShown, kLooped})
        m_defaults.remove(key);
    m_shown.clear();
    m_lastPickMs.reset();
    dismiss();
}

} // namespace vellory
