/*
 * Scores a memo against the music styles by turning sound shares, means, tempo, mode, chords and
 * length into factors from 0 to 1. A style's score is its smallest factor, so one missing
 * requirement brings it to zero however strong the others are. Ramps grade the sound values, while
 * tempo and length act as gates. The styles are scored independently, so several can match the
 * same memo, or none. The example check at the end runs made-up profiles through the same scoring
 * and compares the styles that reach 0.6.
 */
#include "analysis/goodbits/style_scoring.h"

#include "platform/logger.h"

#include <QSet>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace vellory {

namespace {

// Straight ramp from 0 at a to 1 at b, which must be greater than a: rise(0.6, 0.2, 0.7) is 0.4 /
// 0.5 = 0.8. NaN counts as no evidence and gives 0.
double rise(double v, double a, double b)
{
    if (std::isnan(v) || v <= a)
        return 0;
    if (v >= b)
        return 1;
    return (v - a) / (b - a);
}
// The mirrored ramp, for sounds that speak against a style: fall(0.12, 0.02, 0.22) is 0.5. NaN
// gives 1, so an unusable value does not rule the style out.
double fall(double v, double a, double b) { return std::isnan(v) ? 1 : 1 - rise(v, a, b); }
double smallest(std::initializer_list<double> f) { return std::min(f); }

} // namespace

bool isOneFourFive(const std::optional<MemoChords> &chords)
{
    if (!chords)
        return false;
    QSet<int> roots;
    // Halving maps each pair of neighbouring chord numbers, such as 0 and 1, to one root, so both
    // chords of a pair count once.
    for (int c : chords->changes)
        roots.insert(c / 2);
    if (roots.size() != 3)
        return false;
    // Tries each root as the first, since the key is not known. Chords 0, 10 and 14 have roots 0,
    // 5 and 7, which fit from root 0; roots 2, 7 and 9 fit from root 2. Adding 12 keeps the
    // remainder from going negative.
    for (int r : roots) {
        QSet<int> intervals;
        for (int x : roots)
            intervals.insert((x - r + 12) % 12);
        if (intervals == QSet<int>{0, 5, 7})
            return true;
    }
    return false;
}

QHash<MemoStyle, double> styleMatches(const StyleFacts &f)
{
    const auto &sh = f.sound.share;
    const auto &mn = f.sound.mean;
    // A label missing from the profile reads as 0, the same as a sound that was not heard.
    auto share = [&](const char *x) { return sh.value(QString::fromLatin1(x), 0.0); };
    auto mean = [&](const char *x) { return mn.value(QString::fromLatin1(x), 0.0); };
    auto strongest = [&](std::initializer_list<const char *> xs) {
        QStringList ids;
        for (const char *x : xs)
            ids << QString::fromLatin1(x);
        return strongestValue(ids, sh);
    };
    // A known tempo gives 1 inside the range, ends included, and 0 outside. The fallback stands in
    // for an unknown tempo: 0 rules the style out, 0.8 merely caps its score.
    auto tempo = [&](int lo, int hi, double fallback) {
        return f.bpm ? ((*f.bpm >= lo && *f.bpm <= hi) ? 1.0 : 0.0) : fallback;
    };
    auto atLeast = [&](double n) { return f.seconds >= n ? 1.0 : 0.0; };
    // A memo known to be minor caps country and pop at 0.5; an unknown mode counts as not minor.
    const double minorFactor = f.minor.value_or(false) ? 0.5 : 1;

    const double AG = share("acoustic_guitar"), GS = share("guitar_strum"), EG = share("electric_guitar"),
                 SY = share("synthesizer"), PI = share("piano");
    const double D = strongest({"drum_kit", "snare_drum", "bass_drum", "hi_hat", "cymbal"});
    const double S = strongest({"singing", "choir_singing"});
    // Humming counts as voice at four fifths of its share, so full humming gives 0.8. Styles that
    // ask for real singing use S instead.
    const double V = std::max(S, 0.8 * share("humming"));
    const double B = strongest({"saxophone", "trumpet", "trombone"});

    // Double bass needs both a high share and a high mean, with drums beside it, before it can
    // carry jazz.
    const double upright = smallest({rise(share("double_bass"), 0.2, 0.7), rise(mean("double_bass"), 0.05, 0.55), rise(D, 0.1, 0.6)});
    std::vector<double> twangs{share("banjo"), share("mandolin"), share("violin_fiddle"), share("harmonica")};
    std::sort(twangs.begin(), twangs.end(), std::greater<>());
    const double twang1 = twangs[0];
    // Country asks for two different twang sounds. Steel guitar can serve as the second but not as
    // the first, so steel guitar alone leaves twang1 at 0. With banjo 0.3 and steel guitar 0.6,
    // twang1 is 0.3 and twang2 is 0.6; the first ramp then gives 0.15 / 0.5 = 0.3, which holds
    // country down.
    const double twang2 = std::max(share("steel_guitar_slide_guitar"), twangs[1]);
    // The way to blues without a harmonica: prominent slide guitar, some electric guitar and
    // exactly a first, fourth and fifth. Missing chords give 0.
    const double slide = smallest({rise(share("steel_guitar_slide_guitar"), 0.5, 1.0),
                                   rise(mean("steel_guitar_slide_guitar"), 0.15, 0.65), rise(EG, 0, 0.5),
                                   isOneFourFive(f.chords) ? 1.0 : 0.0});

    QHash<MemoStyle, double> raw;
    // Drums, electric guitar and synthesizer each pull the score down. In the "acoustic" example
    // the guitar mean is 0.65 * 0.95 = 0.6175, and its factor (0.6175 - 0.2) / 0.5 = 0.835 is the
    // smallest.
    raw[MemoStyle::acoustic] = smallest({rise(AG, 0.5, 1.0), rise(mean("acoustic_guitar"), 0.2, 0.7), rise(GS, 0.2, 0.7),
                                         fall(D, 0.02, 0.22), fall(EG, 0.07, 0.27), fall(SY, 0.12, 0.32), atLeast(8)});
    // Without a tempo this is 0, which is what sets the two ballad examples apart. At 68 bpm with
    // singing at 0.6, the voice factor (0.6 - 0.15) / 0.5 = 0.9 decides.
    raw[MemoStyle::ballad] = smallest({tempo(40, 76, 0), rise(V, 0.15, 0.65), rise(std::max({PI, AG, GS}), 0, 0.5),
                                       fall(D, 0.07, 0.27), atLeast(10)});
    raw[MemoStyle::hipHop] = smallest({rise(share("rapping"), 0.05, 0.55), atLeast(8)});
    raw[MemoStyle::rock] = smallest({rise(EG, 0.2, 0.7), rise(mean("electric_guitar"), 0, 0.5), rise(D, 0.2, 0.7),
                                     tempo(96, 220, 0.8), atLeast(10)});
    // Either the double bass group or one strong brass or saxophone share is enough, as the larger
    // of the two counts.
    raw[MemoStyle::jazz] = smallest({std::max(upright, rise(B, 0.1, 0.6)), fall(share("rapping"), 0.07, 0.27), atLeast(15)});
    raw[MemoStyle::funk] = smallest({rise(share("bass_guitar"), 0.4, 0.9), rise(D, 0.5, 1.0), rise(std::max(EG, B), 0, 0.5),
                                     tempo(88, 126, 0.8), atLeast(15)});
    raw[MemoStyle::soul] = smallest({rise(share("hammond_organ"), 0.35, 0.85), rise(mean("hammond_organ"), 0.15, 0.65),
                                     rise(S, 0.1, 0.6), fall(EG, 0.32, 0.52), tempo(56, 104, 0.8), atLeast(10)});
    // Finger snapping can stand in for drums, and an electric piano for a synthesizer.
    raw[MemoStyle::rnb] = smallest({rise(S, 0.2, 0.7), rise(std::max(D, share("finger_snapping")), 0.1, 0.6),
                                    rise(std::max(SY, share("electric_piano")), 0.2, 0.7), tempo(56, 100, 0), atLeast(10)});
    raw[MemoStyle::electronic] = smallest({rise(SY, 0.4, 0.9), rise(mean("synthesizer"), 0.2, 0.7), rise(D, 0.1, 0.6),
                                           fall(AG, 0.12, 0.32), fall(PI, 0.32, 0.52), atLeast(10)});
    raw[MemoStyle::classical] = smallest({rise(share("orchestra"), 0.3, 0.8), rise(mean("orchestra"), 0.05, 0.55),
                                          fall(S, 0.22, 0.42), fall(D, 0.02, 0.22), fall(std::max(EG, SY), 0.12, 0.32),
                                          atLeast(15)});
    raw[MemoStyle::country] = smallest({rise(twang1, 0.15, 0.65), rise(twang2, 0.15, 0.65), rise(S, 0.05, 0.55),
                                        rise(AG, 0.2, 0.7), minorFactor, atLeast(10)});
    raw[MemoStyle::folk] = smallest({rise(AG, 0.3, 0.8), rise(V, 0.05, 0.55),
                                     rise(strongest({"harmonica", "violin_fiddle", "accordion", "banjo", "mandolin"}), 0.2, 0.7),
                                     fall(D, 0.02, 0.22), fall(EG, 0.07, 0.27), atLeast(10)});
    raw[MemoStyle::blues] = smallest({std::max(rise(share("harmonica"), 0.2, 0.7), slide), atLeast(10)});
    raw[MemoStyle::pop] = smallest({rise(S, 0.3, 0.8), rise(D, 0.2, 0.7),
                                    rise(std::max({SY, PI, share("electric_piano")}), 0.2, 0.7), tempo(96, 130, 0),
                                    minorFactor, atLeast(15)});
    // Rounds in place to hundredths, so that 0.896 becomes 0.9 before it is compared with a
    // threshold.
    for (double &v : raw)
        v = std::round(v * 100) / 100;
    return raw;
}

bool styleMatchExamplesHold()
{
    struct Example
    {
        const char *name;
        std::vector<std::pair<const char *, double>> shares;
        std::optional<int> bpm;
        std::optional<bool> minor;
        double seconds;
        QSet<MemoStyle> matched;
    };
    const Example examples[] = {
        {"empty", {}, std::nullopt, std::nullopt, 0, {}},
        {"acoustic", {{"acoustic_guitar", 0.95}, {"guitar_strum", 0.8}, {"guitar", 0.9}, {"singing", 0.6}}, 104, false, 40,
         {MemoStyle::acoustic}},
        {"hip hop", {{"rapping", 0.6}, {"speech", 0.5}, {"drum_kit", 0.3}}, 92, std::nullopt, 40, {MemoStyle::hipHop}},
        {"ballad", {{"piano", 0.9}, {"electric_piano", 0.7}, {"singing", 0.6}}, 68, true, 40, {MemoStyle::ballad}},
        {"ballad without tempo", {{"piano", 0.9}, {"electric_piano", 0.7}, {"singing", 0.6}}, std::nullopt, std::nullopt, 40, {}},
        {"rock", {{"electric_guitar", 0.8}, {"drum_kit", 0.7}, {"singing", 0.5}}, 132, std::nullopt, 40, {MemoStyle::rock}},
        {"keys without drums",
         {{"piano", 1.0}, {"electric_piano", 0.9}, {"synthesizer", 0.85}, {"electronic_organ", 0.7}, {"organ", 0.7}},
         std::nullopt, std::nullopt, 40, {}},
        {"mixed twang",
         {{"acoustic_guitar", 0.6}, {"steel_guitar_slide_guitar", 0.6}, {"piano", 0.6}, {"banjo", 0.3}, {"singing", 0.4}},
         std::nullopt, std::nullopt, 40, {}},
        {"too short", {{"acoustic_guitar", 1.0}, {"guitar_strum", 1.0}, {"singing", 1.0}}, std::nullopt, std::nullopt, 5, {}},
    };
    bool ok = true;
    for (const Example &e : examples) {
        StyleFacts f;
        for (const auto &[label, share] : e.shares) {
            f.sound.share.insert(QString::fromLatin1(label), share);
            // The examples give shares only; the means are set to a fixed part of them, so the
            // factors that read means are exercised as well.
            f.sound.mean.insert(QString::fromLatin1(label), 0.65 * share);
        }
        f.bpm = e.bpm;
        f.minor = e.minor;
        f.seconds = e.seconds;
        QSet<MemoStyle> matched;
        const auto scores = styleMatches(f);
        for (auto it = scores.cbegin(); it != scores.cend(); ++it)
            if (it.value() >= 0.6)
                matched.insert(it.key());
        if (matched != e.matched) {
            appLogger().error("Style match example failed: %{public}s", QString::fromLatin1(e.name));
            ok = false;
        }
    }
    // The first list has roots 0, 5 and 7 and must pass. The second has four roots, 0, 2, 4 and 9,
    // and must fail on the count alone.
    if (!isOneFourFive(MemoChords{{0, 10, 14, 0}, {}, {}}) || isOneFourFive(MemoChords{{0, 4, 9, 18}, {}, {}})) {
        appLogger().error("Style match example failed: %{public}s", QStringLiteral("first, fourth and fifth"));
        ok = false;
    }
    return ok;
}

} // namespace vellory
