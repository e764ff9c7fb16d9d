#pragma once
// The guided tour's state, one for each app model: which stops a run has, where the window
// goes at each stop, the card's texts, the waits between a fade-out and the next stop, and the
// end as done or skipped (the keys that step it are the tour view's, ui/tour/tour_keys.h).
// Other parts of the window read `running` to hold back their own prompts while a tour is on.
// Main thread only.
#include "platform/observable.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>
#include <utility>

class QWidget;

namespace vellory {

// How long the tour card takes to fade out; the next stop waits for it.
inline constexpr qint64 kTourFadeOutMs = 120;

class AppModel;
class Clock;
class DesktopSettings;

class TourState : public QObject
{
    Q_OBJECT
public:
    enum class Stop { songs = 0, song, memo, keep, drag, connections, sounds, all, sortSwitch };
    static const QList<Stop> &allStops();
    // The stop of a raw value 0 to 8; none for any other.
    static std::optional<Stop> stopFromRaw(int raw);

    struct Words
    {
        QString heading;
        QString line;
    };
    // The card's heading and line of a stop; `song` is the tour song's name, `sound` the most
    // frequent sound label of the library.
    static Words words(Stop stop, const QString &song, const std::optional<QString> &sound);

    // What decides a run's stops: the songs that hold memos, whether the tour has a memo, a
    // connection is shown, a sound label is known, and any memo exists.
    struct StopFacts
    {
        int songsWithMemos = 0;
        bool hasMemo = false;
        bool connectionShown = false;
        bool soundKnown = false;
        bool anyMemo = false;
    };
    // The stops of a run on those facts, in enum order (the rule start applies).
    static QList<Stop> stopsFor(const StopFacts &facts);

    // What the app tells the tour about the desktop: whether input is blocked (a sheet, a
    // menu, a window in front) and the main window (for announcements and key checks).
    // The app wiring answers; without a window set nothing blocks and there is no main window.
    class Window
    {
    public:
        virtual ~Window() = default;
        virtual bool inputBlocked() const = 0;
        virtual QWidget *mainWidget() const = 0;
    };

    // The app model makes its own with its clock and desktop settings; both outlive the tour.
    TourState(Clock &clock, DesktopSettings &desktop, QObject *parent = nullptr);
    // `window` outlives its time here (set it back to none before it goes).
    void setWindow(Window *window) { m_window = window; }
    Window *window() const { return m_window; }

    // Plain stores that notify nobody: the overlay writes them while it lays itself out.
    int ghostRuns = 0;
    bool ghostSlid = false;

    VELLORY_OBSERVED(bool, running, setRunning, false)
    VELLORY_OBSERVED(QList<Stop>, stops, setStops)
    VELLORY_OBSERVED(int, index, setIndex, 0)
    VELLORY_OBSERVED(std::optional<QUuid>, songID, setSongID)
    VELLORY_OBSERVED(std::optional<QString>, memoID, setMemoID)

public:
    std::optional<QRectF> ring;
    bool sawSpot = false;
    bool madeSelection = false;

    VELLORY_OBSERVED(QString, heading, setHeading)
    VELLORY_OBSERVED(QString, line, setLine)
    VELLORY_OBSERVED(bool, shown, setShown, false)

public:
    int finished = 0;
    QString lastEnd;
    // A completed tour asks the recap it opens to show the year in review; the recap takes it.
    bool openRecapOnWrapped = false;
    QList<std::pair<double, double>> moves;
    int moving = 0;
    std::optional<int> pending;
    double actedAt = 0;

    AppModel *model() const;

    void start(AppModel &model);
    // Starts once nothing covers the main window (a closing sheet), waiting up to about 3 s.
    void startOnceClear(AppModel &model);
    void next();
    void back();
    void end(bool done);
    void go(int target);

    std::optional<Stop> currentStop() const;
    QStringList spotKeys() const;
    bool placeIsShowing(const AppModel &model) const;

    // systemUptime(): the time of `actedAt`, on the clock every close stamp of the app shares.
    static double uptime();

private:
    void startWhenClear(QPointer<AppModel> source, int tries);
    void enterStop();
    void revealCard(int generation, bool first);
    void lookForSpot(int index, int generation, bool first, int waits);
    void memoStep(bool wait, int index, Stop stop, QString memoID);
    void leaveMemoStop(int next, bool force);
    Clock &m_clock;
    DesktopSettings &m_desktop;
    Window *m_window = nullptr;
    QPointer<AppModel> m_model;
};

} // namespace vellory
