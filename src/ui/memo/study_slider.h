#pragma once
// One study slider (a label, a painted track with a centre mark and a knob, and a readout)
// and the pure readouts and places of the memo screen's Speed, Pitch and Varispeed. The
// slider interprets nothing: the owner gives its place and texts, and hears drags as places
// (0 … 1, not clamped), arrows as steps of ±1 and a double click as a reset.
#include "songs/musical_key.h"

#include <QSet>
#include <QString>
#include <QUuid>
#include <QWidget>
#include <functional>
#include <optional>

namespace vellory {

// "1x", "0.85x": two decimals without trailing zeros or point.
QString speedReadout(double rate);
// "+2", "−5 · C minor" (the key the memo sounds in after the shift; none for part semitones).
QString pitchReadout(std::optional<MusicalKey> key, double semitones);
// "1x", "0.85x, lower", "2x, higher".
QString varispeedReadout(double rate);
// "2.8 semitones down"; nothing at 1.
std::optional<QString> varispeedTip(double rate);
// The readouts' fixed examples; stops at the first that fails.
bool studySliderReadoutExamplesHold();

// 0.5 at the left end, 1 in the middle, 2 at the right end (clamped to 0 … 1).
double ratePlace(double rate);
// The rate at a place, on steps of 0.05 within 0.5 … 2.
double rateFromPlace(double place);
// −12 … +12 from a place; tenths with `fine` (Alt held), else whole semitones.
double semitonesFromPlace(double place, bool fine);
double pitchPlace(double semitones);

// The ids of study sliders that hold keyboard focus now: while any does, the app-wide
// playback keys leave the Left and Right arrows to it.
QSet<QUuid> &focusedSliderIDs();

class StudySlider : public QWidget
{
    Q_OBJECT

public:
    struct Values
    {
        QString readout;
        std::optional<QString> tip;
        double place = 0.5;
    };

    StudySlider(const QString &title, const QString &mark, std::function<void(double)> move,
                std::function<void(int)> step, std::function<void()> reset, QWidget *parent = nullptr);
    ~StudySlider() override;

    void setValues(const Values &values);
    const QString &title() const { return m_title; }
    // The title as it reads on screen now (cut short with an ellipsis when it would not fit).
    QString shownTitle() const;
    const Values &values() const { return m_values; }
    // The value screen readers hear: the readout, with the tip after a comma when there is one.
    QString accessibleValue() const;
    QWidget *track() const { return m_track; }
    // The knob's centre along the track, in the track's coordinates.
    double knobX() const;
    double usableWidth() const;
    void stepBy(int n);

    QSize sizeHint() const override;

private:
    friend class StudySliderTrack;
    QString m_title;
    std::function<void(double)> m_move;
    std::function<void(int)> m_step;
    std::function<void()> m_reset;
    Values m_values;
    QWidget *m_label;
    QWidget *m_track;
    QWidget *m_readout;
    QUuid m_id = QUuid::createUuid();
};

} // namespace vellory

namespace vellory {
// Whether Alt is held in the input event a slider is handling now (else the keyboard state).
bool studySliderAltHeld();
} // namespace vellory
