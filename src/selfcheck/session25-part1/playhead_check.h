#pragma once
// The playhead check: a bursts recording played muted through the sound tap at each slider
// setting, every burst's onset put against the playhead the player reported at that moment,
// and a steady tone looped with ends that don't meet, its join's quietest 2 ms measured with
// and without the blend. Both memos and their folder are gone after. Main thread.
#include "selfcheck/kit/sound_tap.h"

#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>
#include <vector>

namespace vellory {

class AppModel;

struct PlayheadSetting
{
    QString name;
    float speed = 1;
    float pitch = 0;
    float varispeed = 1;
    double rate() const { return double(speed * varispeed); }
};
// The five settings always tried, "as recorded" first; with the sweep, seven more after.
QList<PlayheadSetting> playheadSettings(bool sweep);

// The monotonic time (the tap's clock) and the playhead read right after it.
struct PlayheadReading
{
    double host = 0;
    double playhead = 0;
};
// Milliseconds of recording time the playhead was ahead at each burst onset that followed
// 100 ms of quiet windows (1 ms, peak 0.1 or below); empty with under 21 readings, no
// pieces, or readings all at one time.
QList<double> playheadOffsets(const QList<PlayheadReading> &readings, const QList<TapPiece> &pieces, double rate);

// One setting's offsets and the player's latency text when it was measured.
struct PlayheadHeard
{
    QList<double> offsets;
    QString latency;
};
// The note's text and whether it holds: every setting heard three bursts or more and none is
// off "as recorded" by over 20 ms in real time. A setting with nothing heard counts 0.
struct PlayheadNote
{
    QString text;
    bool holds = false;
};
PlayheadNote playheadNote(const QList<PlayheadSetting> &settings, const QList<PlayheadHeard> &heard);

// The join's figure: the quietest 2 ms window's level in dB against the middle window's; -99
// without a whole window.
double loopQuietestFigure(const std::vector<float> &samples);
// The loop note's text and whether it holds (the blended pass three laps round or more, its
// figure above -1.5 dB).
PlayheadNote loopNote(int timesRound, double blendedFigure, double plainFigure);

QCoro::Task<bool> session25PlayheadTest(AppModel &app);

} // namespace vellory
