#pragma once
// The good-bit finder's rules: flags for every second of a memo, then the 20–45 s passages
// that come back, are loud, full and late among their repeats; at most three, 30 s apart.
// Pure functions; any thread.
#include "analysis/listening/good_bit_finder.h"

#include <QList>
#include <QStringList>
#include <vector>

namespace vellory {

struct GoodBitRules
{
    struct Second
    {
        float rms = 0;
        std::array<float, 12> chroma{};
        bool talking = false;
        bool quiet = false;
        bool voice = false;
        bool instrument = false;
    };

    static std::vector<Second> secondFlags(const SecondFeatures &features, const QList<Chapter> &chapters,
                                           const QStringList &labels);
    // Best first; none for fewer than 20 seconds.
    static std::vector<GoodBit> find(const std::vector<Second> &seconds, const std::vector<double> &cuts);
    // The whole pass on a made-up recording: the loudest repeated tune is found, talking is not.
    static bool soundExamplesHold();
};

// The real finder behind the Listener's interface: flags, chapter starts as cuts, find.
class ChromaGoodBitFinder final : public GoodBitFinder
{
public:
    std::vector<GoodBit> find(const SecondFeatures &features, const QList<Chapter> &chapters,
                              const QStringList &labels) override;
};

// Notes of 0.25 s cycling through `frequencies`, each faded in and out over 10 ms.
std::vector<float> toneSequence(const std::vector<double> &frequencies, double seconds, double level, int sampleRate);

} // namespace vellory
