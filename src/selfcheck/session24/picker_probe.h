#pragma once
// The picker probe: three rounds of opening the import sheet, clicking its drop box and
// cancelling the real picker behind it, each timed from the click to the picker's first
// exposure and watched for moves for 2 s, with the folder it opened at. In the old way
// (devPickerOld) it only records. Every picker is cancelled and the sheet put down, so the
// stored picker place stays as it was. Main thread.
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

// One round's samples, taken every 4 ms after the click.
class PickerRoundWatch
{
public:
    explicit PickerRoundWatch(double clickSeconds) : m_click(clickSeconds) {}
    // A sample at `seconds` (same clock as the click): the picker's frame when it is on screen.
    void sample(double seconds, const std::optional<QRect> &shownFrame);

    int onScreenMs() const;   // -1 when it never showed
    int changes() const { return m_changes; }
    int lastChangeMs() const; // the on-screen time when it never moved; -1 when never shown
    // "round N: " and the first eight frame texts joined by " | ".
    QString roundNote(int round) const;

private:
    int msSinceClick(double seconds) const;

    double m_click;
    std::optional<double> m_firstSeen;
    std::optional<double> m_lastChange;
    std::optional<QRect> m_previous;
    int m_changes = 0;
    QStringList m_frameTexts;
};

// "112 ms: 410,212 880x560".
QString pickerFrameText(int ms, const QRect &frame);

struct PickerRounds
{
    QList<int> onScreen;
    QList<int> changes;
    QList<int> lastChange;
    QStringList places;
};

struct PickerNote
{
    QString text;
    bool holds = false;
};
// The claim over the rounds. The old way always holds. Otherwise three rounds each on screen
// within 150 ms, none moved, each opened at `home` or at the start folder `startNow` gives
// (read afresh for each place that is not home).
PickerNote pickerClaimNote(bool oldWay, const PickerRounds &rounds, const QString &home,
                           const std::function<QString()> &startNow);

// The probe; reports "Picker probe". No window, or one that won't come forward: one line, false.
QCoro::Task<bool> session24PickerProbe(AppModel &app);

} // namespace vellory
