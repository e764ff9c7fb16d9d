#pragma once
// The state behind the memo screen: which memo is studied, the visible window of its
// timeline, the selected stretch, the open tab and what is being typed, and the arithmetic
// the screen shares (seconds to x and back, zoom, page-following, snapping, selection).
// Nothing is stored on disk. Main thread only. Times in seconds, widths in points.
#include "library/memo.h"
#include "platform/observable.h"
#include "playback/time_range.h"

#include <QList>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QUuid>
#include <optional>

namespace vellory {

class Defaults;
class MemoHints;

struct NewNote
{
    QUuid id;
    QUuid token;
    bool operator==(const NewNote &) const = default;
};

class MemoStudy : public QObject
{
    Q_OBJECT

public:
    enum class Tab { chapters, notes, snippets, words };
    static QList<Tab> allTabs() { return {Tab::chapters, Tab::notes, Tab::snippets, Tab::words}; }
    static QString rawText(Tab tab);
    // Exact match, case included.
    static std::optional<Tab> tabFromRawText(const QString &text);

    // `hints` is told of zooms and new selections; none: nobody is.
    explicit MemoStudy(MemoHints *hints = nullptr, QObject *parent = nullptr);

    VELLORY_OBSERVED(std::optional<QString>, memoID, setMemoID)
    VELLORY_OBSERVED(double, duration, setDuration, 0.001)
    VELLORY_OBSERVED(double, start, setStart, 0)
    VELLORY_OBSERVED(double, span, setSpan, 0.001)
    VELLORY_OBSERVED_CUSTOM(std::optional<TimeRange>, selection, setSelection)
    VELLORY_OBSERVED(Tab, tab, setTab, Tab::snippets)
    VELLORY_OBSERVED(double, tabContent, setTabContent, 0)
    VELLORY_OBSERVED(std::optional<QUuid>, editingNote, setEditingNote)
    VELLORY_OBSERVED(bool, editingAtFlag, setEditingAtFlag, false)
    VELLORY_OBSERVED(std::optional<TimeRange>, loopPreview, setLoopPreview)
    VELLORY_OBSERVED(std::optional<QUuid>, renamingSnippet, setRenamingSnippet)
    VELLORY_OBSERVED(std::optional<double>, renamingChapter, setRenamingChapter)
    VELLORY_OBSERVED(std::optional<double>, whyOpen, setWhyOpen)
    VELLORY_OBSERVED(QList<TimeRange>, others, setOthers)
    VELLORY_OBSERVED(std::optional<QUuid>, pickedSnippet, setPickedSnippet)
    VELLORY_OBSERVED(std::optional<QUuid>, playingSnippet, setPlayingSnippet)
    VELLORY_OBSERVED(std::optional<int>, hoveredBlock, setHoveredBlock)

public:
    // Plain stores, never observed: written on every playhead tick or pointer move.
    std::optional<NewNote> newNote;
    QRectF frame;
    bool loadedCold = false;
    double lastPlayhead = 0;
    qint64 pages = 0;

    void show(const Memo &memo);

    double x(double time, double width) const;
    double time(double x, double width) const;
    bool isWhole() const { return span() >= duration() - 0.0005; }
    double end() const { return start() + span(); }

    void setWindow(double start, double span);
    void showWhole() { setWindow(0, duration()); }
    void zoom(double factor, double around);
    void zoomStep(bool in) { zoom(in ? 2 : 0.5, start() + 0.5 * span()); }
    void pan(double seconds) { setWindow(start() + seconds, span()); }
    void reveal(double time);
    void follow(double playhead);

    void select(double a, double b);
    void extendSelection(double to, double anchor);
    // `scale` is the interface scale: the reach is 6 points of it.
    double snap(double time, const QList<double> &marks, double width, double scale = 1) const;

private:
    void selectClamped(double lower, double upper);

    MemoHints *m_hints = nullptr;
};

// Whether chapters show on long memos; remembered in "chaptersOnLongMemos" (absent or not a
// boolean: on). Setting always writes the key, and tells observers only of a change.
class ChapterSetting : public QObject
{
    Q_OBJECT

public:
    explicit ChapterSetting(Defaults &defaults, QObject *parent = nullptr);

    bool on() const { return m_on; }
    void setOn(bool on);
    Q_SIGNAL void onChanged();

private:
    Defaults &m_defaults;
    bool m_on = true;
};

// "0:30 to 0:35 · 5s": both ends and the length of a stretch.
QString stretchLengthText(double from, double to);
// "MemoName_0m30_0m35": the file-name stem of a stretch; the end tag at least 1 s after.
QString stretchFileName(const QString &base, double from, double to);
// "12m05" for 725 whole seconds.
QString fileTimeTag(qint64 seconds);

// The "memo screen zoom examples": true when the study arithmetic holds on two made-up
// memos. Uses studies of its own; tells `hints` (when given) of its zooms.
bool memoScreenZoomExamples(MemoHints *hints = nullptr);

} // namespace vellory
