#pragma once
// The two one-time hints of the memo screen: "zoom" when the screen opens, "loop" when a
// stretch is picked. Each shows for 6 s at most, never again once the user has done what it
// says, and at most three times in all; the counts survive in four defaults keys.
// Main thread only; every delay runs on the injected clock.
#include "platform/observable.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace vellory {

class Clock;
class Defaults;

class MemoHints : public QObject
{
    Q_OBJECT

public:
    enum class Kind { zoom, loop };

    // `tourRunning` answers whether the guided tour runs (no hint then); none: it never does.
    MemoHints(Clock &clock, Defaults &defaults, std::function<bool()> tourRunning = {}, QObject *parent = nullptr);

    void setTourRunning(std::function<bool()> running) { m_tourRunning = std::move(running); }

    VELLORY_OBSERVED(std::optional<Kind>, current, setCurrent)

public:
    const QList<Kind> &shown() const { return m_shown; }
    std::optional<QString> text() const;
    static QString text(Kind kind);

    void offerZoom();
    void offerLoop();
    void noteZoomed();
    void noteLooped();
    void dismiss();
    void show(Kind kind);
    void resetForChecks();

private:
    bool tourRuns() const { return m_tourRunning && m_tourRunning(); }
    void cancelHide();

    Clock &m_clock;
    Defaults &m_defaults;
    std::function<bool()> m_tourRunning;
    std::optional<quint64> m_hide;
    QList<Kind> m_shown;
    std::optional<qint64> m_lastPickMs;
};

} // namespace vellory
