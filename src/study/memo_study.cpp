/*
 * Keeps a visible window, a start and a span, over one memo's timeline and does the arithmetic
 * that moves it. A call to show resets the window; zoom, reveal and follow then work out a new one
 * and leave the limits to setWindow, while select and extendSelection pass their ends through
 * selectClamped. Paging relies on lastPlayhead, which carries the position from one follow call to
 * the next. The rest is the chapters switch, kept in the defaults, and the text for stretches.
 */
#include "study/memo_study.h"

#include "platform/assert_main_thread.h"
#include "platform/defaults.h"
#include "study/marks_rules.h"
#include "study/memo_hints.h"

#include <QVariant>
#include <algorithm>
#include <cmath>

namespace vellory {

QString MemoStudy::rawText(Tab tab)
{
    switch (tab) {
    case Tab::chapters: return QStringLiteral("Chapters");
    case Tab::notes: return QStringLiteral("Notes");
    case Tab::snippets: return QStringLiteral("Snippets");
    case Tab::words: return QStringLiteral("Words");
    }
    return {};
}

std::optional<MemoStudy::Tab> MemoStudy::tabFromRawText(const QString &text)
{
    for (Tab tab : allTabs())
        if (rawText(tab) == text)
            return tab;
    return std::nullopt;
}

MemoStudy::MemoStudy(MemoHints *hints, QObject *parent) : QObject(parent), m_hints(hints) {}

void MemoStudy::setSelection(const std::optional<TimeRange> &value)
{
    // Read before the store below replaces the old value: the loop is offered when a selection
    // appears where there was none, not while an existing one is being dragged.
    const bool fresh = !m_selection && value;
    if (setIfChanged(this, m_selection, value, &MemoStudy::selectionChanged) && fresh && m_hints)
        m_hints->offerLoop();
}

void MemoStudy::show(const Memo &memo)
{
    assertMainThread();
    // A missing or zero duration becomes 0.001, so the span set from it can be divided by.
    const double d = std::max(0.001, memo.duration.value_or(0));
    const bool same = memoID() && *memoID() == memo.id;
    // The same memo within 0.01 s keeps its window; a larger difference resets the window but
    // keeps the tab and open edits, and trims the selection to the new length.
    if (same && std::abs(d - duration()) <= 0.01)
        return;
    setMemoID(memo.id);
    setDuration(d);
    setStart(0);
    setSpan(d);
    lastPlayhead = 0;
    if (same) {
        if (const auto sel = selection()) {
            if (sel->lower < d)
                setSelection(TimeRange{sel->lower, std::min(d, sel->upper)});
            else
                setSelection(std::nullopt);
        }
        return;
    }
    setSelection(std::nullopt);
    setTab(Tab::snippets);
    setEditingNote(std::nullopt);
    setRenamingSnippet(std::nullopt);
    setRenamingChapter(std::nullopt);
    setWhyOpen(std::nullopt);
    setOthers({});
}

double MemoStudy::x(double time, double width) const { return (time - start()) / span() * width; }

double MemoStudy::time(double x, double width) const
{
    const double t = start() + x / std::max(1.0, width) * span();
    if (std::isnan(t))
        return 0;
    return std::min(duration(), std::max(0.0, t));
}

void MemoStudy::setWindow(double s, double w)
{
    assertMainThread();
    const double floor = std::min(duration(), 5.0);
    const double w1 = w <= floor ? floor : w; // a NaN span counts as the floor too
    const double newSpan = std::min(duration(), std::isnan(w) ? floor : w1);
    const double s1 = std::isnan(s) ? 0 : s;
    setSpan(newSpan);
    // The last possible start depends on the span, so that is settled first: in an 1800 s memo, a
    // 180 s window asked to start at 5000 starts at 1620.
    setStart(std::min(std::max(0.0, duration() - newSpan), std::max(0.0, s1)));
}

void MemoStudy::zoom(double f, double t)
{
    assertMainThread();
    if (!(f > 0))
        return;
    if (f != 1 && m_hints)
        m_hints->noteZoomed();
    // The share of the window left of t, kept so that t stays under the same x. Zooming by 4
    // around 450 in a whole 1800 s window gives 0.25, a span of 450 and a start of 337.5.
    const double frac = (t - start()) / span();
    const double floor = std::min(duration(), 5.0);
    double w = span() / f;
    if (w <= floor)
        w = floor;
    w = std::min(duration(), w);
    setWindow(t - frac * w, w);
}

void MemoStudy::reveal(double t)
{
    assertMainThread();
    if (start() <= t && t <= start() + span())
        return;
    setWindow(t - 0.1 * span(), span());
}

void MemoStudy::follow(double p)
{
    assertMainThread();
    if (isWhole()) {
        lastPlayhead = p;
        return;
    }
    const double q = lastPlayhead;
    // A previous position outside the window means the view or the playhead jumped, so this tick
    // turns no page; it is still recorded for the next one.
    if (q < start() - 0.001 || q > start() + span() + 0.001) {
        lastPlayhead = p;
        return;
    }
    if (p >= start() + span() && p < duration()) {
        setWindow(p, span());
        ++pages;
    } else if (p < start()) {
        setWindow(p - 0.1 * span(), span());
        ++pages;
    }
    lastPlayhead = p;
}

void MemoStudy::selectClamped(double lower, double upper)
{
    // Too short a stretch clears the selection, as do ends that cross once clamped, such as two
    // beyond the duration.
    if (upper - lower >= 0.1)
        setSelection(TimeRange{lower, upper});
    else
        setSelection(std::nullopt);
}

void MemoStudy::select(double a, double b)
{
    assertMainThread();
    selectClamped(std::max(0.0, std::min(a, b)), std::min(duration(), std::max(a, b)));
}

void MemoStudy::extendSelection(double t, double anchor)
{
    assertMainThread();
    const auto sel = selection();
    if (!sel) {
        select(anchor, t);
        return;
    }
    const double l = sel->lower;
    const double h = sel->upper;
    // The nearer end moves: with 10 to 20 selected, 12 gives 12 to 20 and 18 gives 10 to 18.
    if (t < (l + h) * 0.5)
        selectClamped(std::max(0.0, std::min(h, t)), std::min(duration(), std::max(t, h)));
    else
        selectClamped(std::max(0.0, std::min(t, l)), std::min(duration(), std::max(l, t)));
}

double MemoStudy::snap(double t, const QList<double> &marks, double width, double scale) const
{
    if (marks.isEmpty())
        return t;
    double nearest = marks.first();
    for (double m : marks)
        if (std::abs(m - t) < std::abs(nearest - t))
            nearest = m;
    // Points turned into seconds, so the reach shrinks as the window narrows.
    const double reach = scale * 6 / std::max(1.0, width) * span();
    return std::abs(nearest - t) <= reach ? nearest : t;
}

// ---- the chapters switch -----------------------------------------------------------------

namespace {
const QString kChaptersKey = QStringLiteral("chaptersOnLongMemos");
}

ChapterSetting::ChapterSetting(Defaults &defaults, QObject *parent) : QObject(parent), m_defaults(defaults)
{
    const QVariant stored = m_defaults.value(kChaptersKey);
    if (stored.typeId() == QMetaType::Bool)
        m_on = stored.toBool();
}

void ChapterSetting::setOn(bool on)
{
    assertMainThread();
    const bool changed = on != m_on;
    m_on = on;
    if (changed)
        Q_EMIT onChanged();
    // Written even without a change, so that choosing the default is remembered too.
    m_defaults.setValue(kChaptersKey, on);
}

// ---- readouts ------------------------------------------------------------------------------

QString stretchLengthText(double from, double to)
{
    // Rounding to tenths comes first so the format suits the figure shown: 9.96 reads "10s", not
    // "10.0s".
    const double len = std::round((to - from) * 10) / 10;
    const double whole = std::round(len);
    QString length = (len < 10 && len != whole) ? QString::asprintf("%.1fs", len)
                                                 : QString::number(qint64(whole)) + QLatin1Char('s');
    if (len >= 60)
        length = markClockText(len);
    return markClockText(from) + QStringLiteral(" to ") + markClockText(to) + QStringLiteral(" \u00B7 ") + length;
}

QString fileTimeTag(qint64 seconds)
{
    return QString::number(seconds / 60) + QLatin1Char('m') + QString::asprintf("%02lld", seconds % 60);
}

QString stretchFileName(const QString &base, double from, double to)
{
    const qint64 a = qint64(std::floor(from));
    // Rounding outwards covers the whole stretch; the minimum keeps the tags apart when both ends
    // are the same whole second.
    const qint64 b = std::max(qint64(std::ceil(to)), a + 1);
    return base + QLatin1Char('_') + fileTimeTag(a) + QLatin1Char('_') + fileTimeTag(b);
}

} // namespace vellory
