#pragma once
// A memo's moments: the few places worth a marker on its timeline (the voice coming in or
// back, the playing coming in, voice and playing together, the notes changing, the sound
// lifting or dropping, the fullest or loudest point of a stretch, the biggest moment), found
// from its per-second picture. Pure; any thread.
#include "analysis/goodbits/good_bit_rules.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace vellory {

struct MemoMoment
{
    enum class Kind { biggest, voiceIn, voiceBack, musicIn, together, change, lift, drop, fullest, peak };

    double start = 0;          // a whole second
    Kind kind = Kind::biggest;
    std::optional<int> amount; // dB, for lift and drop only
    bool operator==(const MemoMoment &) const = default;

    static QString kindName(Kind kind);
    static std::optional<Kind> kindFromName(const QString &name);

    // The moment's words, with the memo's instrument word when it has one.
    QString explanation(const std::optional<QString> &word) const;
};

// "Keys come in.", "Guitar comes in.".
QString instrumentComesIn(const QString &word);

using MomentSeconds = std::vector<GoodBitRules::Second>;

// Sum of the chroma of the usable seconds in [from, to) inside the memo, and their count.
std::pair<std::array<float, 12>, int> chromaSum(const MomentSeconds &seconds, int from, int to);
// Cosine similarity over the common length; 1 ("no change") when either side has nothing.
float chromaSimilarity(const std::array<float, 12> &a, const std::array<float, 12> &b);
// Whether `t` lies 8 s or more from every mark and every kept moment.
bool isClear(double t, const std::vector<double> &marks, const std::vector<MemoMoment> &kept);

// The moments of a memo, sorted by start, none within 8 s of another or of a mark.
std::vector<MemoMoment> findMoments(const MomentSeconds &seconds, const std::vector<double> &marks);

} // namespace vellory

namespace vellory {

// The "why" lines of a good bit: where it comes back (each entry of `others` starts with a
// place's start in seconds), how loud and how full it is; at most two, weightiest first.
QStringList markerReasons(const std::vector<std::vector<double>> &others, const std::optional<QString> &word,
                          double energy, double fullness, double start);

// The moment finder and marker texts on their made-up examples.
bool momentExamplesHold();

} // namespace vellory
