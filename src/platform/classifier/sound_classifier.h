#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// Our sound classifier: it hears a recording in 3-second windows that start every 1.5
// seconds from the beginning and reports, per window, a confidence from 0 to 1 for each
// sound it knows. Confidences are independent of each other (a window can be both
// singing and guitar), and they are calibrated to how they are read: 0.4 or more means
// clearly heard, 0.25 to 0.4 faintly heard, below 0.25 not really there.
//
// It is built from plain signal measures (window_features.h tells which and how they
// become confidences), runs far faster than real time and keeps no state between
// analyses, so any number of analyses may run on separate threads.
namespace vellory {

// One sound heard in a window.
struct SoundClassification
{
    QString identifier;
    double confidence = 0;

    bool operator==(const SoundClassification &) const = default;
};

// One window of an analysis: its place in the recording and what was heard in it.
struct SoundClassifierWindow
{
    double start = 0;    // seconds from the beginning
    double duration = 0; // seconds; the last window may reach past the end (heard as silence)
    QList<SoundClassification> classifications; // every known sound, in the order of knownClassifications()

    double confidence(const QString &identifier) const;
};

// What the classifier hears: a whole recording, or the voice stem a split left, where the pitch
// read is the voice's own (in a recording it is often an instrument's).
enum class SoundSource { Recording, VoiceStem };

namespace SoundClassifier {

inline constexpr int kSampleRate = 16000;    // the rate the measures are taken at
inline constexpr double kWindowSeconds = 3.0;
inline constexpr double kHopSeconds = 1.5;
inline constexpr int kWindowSamples = 48000; // at kSampleRate
inline constexpr int kHopSamples = 24000;

// The identifiers the classifier reports, in a fixed order.
const QStringList &knownClassifications();

// How many windows a recording of `samples` samples at kSampleRate gets: at least one for
// any sound at all, and enough for the last to reach the end.
qint64 windowCount(qint64 samples);

} // namespace SoundClassifier

} // namespace vellory
