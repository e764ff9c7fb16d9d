#pragma once
// What letting go of a drag of files from outside would do, while the drag is over the
// main window: file into the song under the pointer, add to the page showing, or the
// whole-window drop; and how many recordings the drag carries. One of each belongs to the
// windows area (model/windows/). Main thread only.
#include "model/app_enums.h"
#include "model/page_key.h"
#include "platform/observable.h"

#include <QHash>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

namespace vellory {

class DropOverlayState;

class OutsideDrop : public QObject
{
    Q_OBJECT
public:
    struct Effect
    {
        enum class Kind { song, big, page };
        Kind kind = Kind::big;
        QUuid song; // for song only
        bool operator==(const Effect &) const = default;
        static Effect onSong(const QUuid &id) { return {Kind::song, id}; }
        static Effect big() { return {Kind::big, {}}; }
        static Effect page() { return {Kind::page, {}}; }
    };
    struct Card
    {
        QUuid song;
        std::optional<PageKey> page;
        QRectF frame; // global coordinates
    };

    // Where the pointer is over the app: what a drop there would do depends on it.
    struct Where
    {
        AppTab tab = AppTab::home;
        Screen screen = Screen::starting;
        std::optional<QUuid> pageSong; // the song whose page shows, not under the memo screen
        bool memoScreen = false;       // the full-window memo screen is up over the pages
        PageKey page;
    };

    // `overlay` hears whether the effect is the whole-window drop; it must outlive this.
    explicit OutsideDrop(DropOverlayState &overlay, QObject *parent = nullptr);

    VELLORY_OBSERVED(std::optional<Effect>, effect, setEffect)
    VELLORY_OBSERVED(QPointF, pointer, setPointer)
    VELLORY_OBSERVED(QRectF, pageArea, setPageArea)

public:
    QPointF origin;                 // the root view's origin in global coordinates
    QHash<QUuid, Card> cards;       // drop-taking song cards by card id; writes notify nobody
    std::optional<qint64> songSinceMs;
    std::optional<qint64> tagShownAtMs;
    // The monotonic clock of those two stamps, in milliseconds.
    static qint64 clockMs();

    // The newest drag operations, for the self-check harness: kept only while the frame-marks
    // switch is on, at most 60 lines; never logged.
    QStringList trace;
    void note(const QString &line);
    static void keepTraceLine(QStringList &trace, const QString &line);

    // Works out the effect at `point` (root view coordinates) and stores it; the cards are
    // asked for their frames first.
    void update(const Where &where, const QPointF &point);
    // Every drop-taking card reports its frame again now: a page that scrolled moved its
    // cards in the window without moving them in their own parents.
    Q_SIGNAL void cardFramesWanted();
    void leave();
    // The song tag came on screen: its first showing since the effect changed is noted.
    void noteTagShown();
    std::optional<QUuid> targetSong() const;
    std::optional<QUuid> cardSong(const QPointF &global, const PageKey &page) const;

    // The rule alone, for the examples.
    static Effect effectFor(AppTab tab, Screen screen, const std::optional<QUuid> &pageSong,
                            const std::optional<QUuid> &cardSong);

private:
    DropOverlayState &m_overlay;
};

class DropOverlayState : public QObject
{
    Q_OBJECT
public:
    explicit DropOverlayState(QObject *parent = nullptr) : QObject(parent) {}

    VELLORY_OBSERVED(bool, targeted, setTargeted, false)
    VELLORY_OBSERVED(std::optional<int>, count, setCount)
    VELLORY_OBSERVED(bool, preview, setPreview, false)
    VELLORY_OBSERVED(bool, big, setBig, true)

public:
    // A drag of these files came in: counted off the main thread, kept only while it stays.
    void enter(const QStringList &paths);
    void clear();
    bool isShowing() const { return (m_targeted && m_big) || m_preview; }
    QString line() const { return lineFor(m_count); }
    static QString lineFor(const std::optional<int> &count);

private:
    int m_generation = 0;
};

// The screen takes dropped files: the songs screen or the welcome screen.
bool canTakeDrop(Screen screen);
// The effect rule holds on its fixed examples.
bool dropEffectExamplesHold();

} // namespace vellory
