#pragma once
// Hearing a song as one run of its parts in song order, each part once, by one take: the rules
// that choose takes and steps, trim quiet ends, and measure silences of a rendered run. The
// session and the demo it plays are driven by the app model.
#include <QDateTime>
#include <QMap>
#include <QSet>
#include <QString>
#include <QUuid>
#include <optional>
#include <span>
#include <vector>

namespace vellory::HearAsSong {

// The id of every throw-away demo this builds.
inline const QUuid kDemoID = QUuid(QStringLiteral("5E1F0000-0000-4000-8000-000000000027"));
inline constexpr char kTip[] = "Label two parts to hear it as a song.";

struct Take
{
    QString memoID;
    double start = 0;
    double end = 0;
    QDateTime date;
    bool starred = false;
    bool found = false;
    bool operator==(const Take &) const = default;
};

struct Step
{
    QString part;
    QString memoID;
    double start = 0;
    double end = 0;
    bool operator==(const Step &) const = default;
};

using TakesByPart = QMap<QString, std::vector<Take>>;

// "Intro", "Verse", "Pre chorus", "Chorus", "Bridge", then other names in code-point order,
// then "Outro".
QStringList partOrder(const QSet<QString> &parts);
std::optional<Take> newest(const std::vector<Take> &takes);
// The newest starred take, else the newest found one, else the newest.
std::optional<Take> pickTake(const std::vector<Take> &takes);
// One take per part in part order, no stretch twice; nothing under two steps.
std::optional<std::vector<Step>> steps(const TakesByPart &takes);

// Seconds of quiet at the start and at the end of a stretch (threshold: 0.003 or 2 % of its peak).
std::pair<double, double> quietEnds(std::span<const float> left, std::span<const float> right, double rate);
// A step trimmed to its sound, a tenth of a second of quiet kept at each end, unless less than
// 0.5 s would remain. `left`/`right` are the step's stretch at 48 kHz.
Step trimmed(const Step &step, std::span<const float> left, std::span<const float> right);
// The quiet run across each join after the first block.
std::vector<double> silenceAtJoins(std::span<const float> left, std::span<const float> right,
                                   const std::vector<double> &starts, double rate, float threshold);
double longestSilence(std::span<const float> left, std::span<const float> right, double rate, float threshold);

// The block to play for previous (forward false) or next part at demo time t; nothing to do.
std::optional<int> skipTarget(const std::vector<double> &starts, double t, bool forward);

// "<song name>, as a song".
QString demoName(const QString &songName);

// The launch examples of these rules on four made-up takes of one song.
bool examplesHold();

} // namespace vellory::HearAsSong
