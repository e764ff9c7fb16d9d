#pragma once
// The why-marked check's pure pieces: its recording's name and opening from the run's stamp,
// the best of a list of marks, marks stripped of their reasons, the lines a mark shows, and
// its claims' texts and verdicts. Any thread.
#include "analysis/listening/good_bit_finder.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vellory {

struct WhyNote
{
    QString text;
    bool holds = false;
};

inline constexpr char kWhyStandoutLine[] = "Marked as a standout moment.";

// "Three takes " + the stamp's last three digits, without leading zeros.
QString whyRecordingTitle(qint64 stamp);
// 80 to 86 seconds of opening: 80 + the stamp modulo 7.
double whyOpeningSeconds(qint64 stamp);

// The first mark of the highest score (a later one only when strictly higher); none for none.
std::optional<qsizetype> bestMarkIndex(const std::vector<GoodBit> &marks);
// Each mark with its start, end and score only.
std::vector<GoodBit> withoutReasons(const std::vector<GoodBit> &marks);
// The same length and, in order, the same start, end and score.
bool sameMarksIgnoringReasons(const std::vector<GoodBit> &a, const std::vector<GoodBit> &b);
// Every mark shows exactly the one line "Marked as a standout moment." (true for none).
bool allSayStandout(const std::vector<GoodBit> &marks, const std::optional<QString> &instrument);

// The finder's own marks: each has its reason, and the best comes back, is the latest and
// opens with "You play this part more than once." in at most two lines.
WhyNote whyFinderNote(const std::vector<GoodBit> &marks, const GoodBit &best);
// What the panel showed for the best mark.
struct WhyPanelSeen
{
    bool shown = false;
    std::optional<double> whyOpen;
    QStringList lines; // the lines the best mark shows
    bool playButton = false;
    bool othersButton = false;
    bool playing = false;
};
WhyNote whyPanelNote(const GoodBit &best, const WhyPanelSeen &seen);
// "Play" played from the mark (within 3 s of it) and closed the panel.
WhyNote whyPlayNote(bool playing, double liveTime, double markStart, bool panelClosed);
// The rework of marks kept without reasons.
struct WhyRework
{
    QStringList labels;
    bool standout = false;
    double seconds = 0;
    std::vector<GoodBit> fresh; // the second look's marks
    std::vector<GoodBit> kept;  // the memo's kept marks after the rework
};
WhyNote whyReworkNote(const WhyRework &rework);
// A mark the second look does not find keeps no reason and says the standout line.
WhyNote whyNothingMadeUpNote(const std::vector<GoodBit> &first, const std::vector<GoodBit> &kept);

} // namespace vellory
