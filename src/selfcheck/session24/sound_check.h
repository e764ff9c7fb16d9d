#pragma once
// The sound check: a steady 440 Hz tone is written, brought in as a memo and played silently
// with the kit's tap on the player's output; speed, pitch and varispeed (alone and together),
// how soon a change is heard, loops and their joins, scrubbing, Voice only and No voice, the
// memo screen's sliders and the end of a memo are measured there. The tap and the mute come
// off, the player is unloaded and the tone is taken out again on every way out. Main thread.
#include "selfcheck/kit/sound_tap.h"

#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>
#include <utility>

namespace vellory {

class AppModel;
struct StudySound;

struct SoundNote
{
    QString text;
    bool holds = false;
};

// A slider value in its shortest single-precision form, with at least one digit after the
// point ("2.0", "-12.0", "0.85").
QString soundSliderText(float value);

// Each entry pairs the slider value set with what was measured at it.
using SoundMeasures = QList<std::pair<float, TimeAndPitch>>;

SoundNote soundAsRecordedNote(const TimeAndPitch &measured);
SoundNote soundSpeedNote(const SoundMeasures &bySpeed);
SoundNote soundPitchNote(const SoundMeasures &byPitch);
SoundNote soundVarispeedNote(const SoundMeasures &byVarispeed);
// Speed 1.5x, pitch +2 and varispeed 0.8x at once.
SoundNote soundAllThreeNote(const TimeAndPitch &measured);
// Milliseconds from each of the three slider changes to the first cycle at the new pitch.
SoundNote soundChangeHeardNote(const QList<int> &delaysMs);
// The half second loop as recorded, then with the fade at its join off.
SoundNote soundLoopNote(const LoopMeasure &loop);
SoundNote soundUnfadedLoopNote(float biggestStep);
// The loop at 2x, then at 0.5x, 3 down and varispeed 0.8x.
SoundNote soundMovedLoopsNote(const LoopMeasure &atDouble, const LoopMeasure &atHalf);
// A scrub to `place` has landed: playing, and the live time from 0.02 s before it to 0.35 s after.
bool soundScrubLanded(double place, bool playing, double liveTime);
SoundNote soundScrubNote(bool allLanded, double timeRate);
// The place across Voice only and No voice at half speed.
SoundNote soundVoiceSwitchNote(const QString &title, bool playing, double t1, double t2, double t3);
// The memo screen's sliders before and after it is opened again, against (0.75, -2, 1.1).
SoundNote soundSlidersKeptNote(const StudySound &before, const StudySound &after);

// The check; reports "Sound test". A tone that can't be made or brought in: one line, false.
QCoro::Task<bool> session24SoundTest(AppModel &app);

} // namespace vellory
