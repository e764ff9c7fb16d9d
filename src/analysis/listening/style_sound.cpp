/*
 * Builds style profiles from classifier totals and picks a single label to show when a memo has
 * none. StyleSound::make turns sums and hit counts into means and shares per window, and
 * styleFallbackLabel later reads those shares. The identifier list is the one source for the set
 * that decides which sounds are summed, so changing it changes what new profiles hold.
 */
#include "analysis/listening/style_sound.h"

#include "analysis/listening/sound_label_rules.h"

#include <cmath>

namespace vellory {

namespace {

double toThousandths(double x) { return std::round(x * 1000.0) / 1000.0; }

} // namespace

StyleSound StyleSound::make(const QMap<QString, double> &sums, const QMap<QString, int> &hits, int windows)
{
    StyleSound profile;
    // Without windows there is nothing to divide by, and the profile stays empty.
    if (windows <= 0)
        return profile;
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
        // Rounding comes before the cut-off, so 0.0096 becomes 0.010 and is kept, while 0.0094
        // becomes 0.009 and is left out.
        const double mean = toThousandths(it.value() / windows);
        if (mean >= 0.01)
            profile.mean.insert(it.key(), mean);
    }
    for (auto it = hits.cbegin(); it != hits.cend(); ++it) {
        // The cast avoids integer division: 3 hits in 40 windows give 0.075, not 0.
        const double share = toThousandths(double(it.value()) / windows);
        if (share >= 0.01)
            profile.share.insert(it.key(), share);
    }
    return profile;
}

const QSet<QString> &StyleSound::trackedIdentifiers() { return styleLabels(); }

const QStringList &styleLabelList()
{
    static const QStringList list = {
        "speech", "singing", "choir_singing", "yodeling", "rapping", "humming", "whistling", "finger_snapping",
        "clapping", "music", "plucked_string_instrument", "guitar", "electric_guitar", "bass_guitar",
        "acoustic_guitar", "steel_guitar_slide_guitar", "guitar_tapping", "guitar_strum", "banjo", "sitar",
        "mandolin", "zither", "ukulele", "keyboard_musical", "piano", "electric_piano", "organ",
        "electronic_organ", "hammond_organ", "synthesizer", "harpsichord", "percussion", "drum_kit", "drum",
        "snare_drum", "bass_drum", "timpani", "tabla", "cymbal", "hi_hat", "tambourine", "rattle_instrument",
        "mallet_percussion", "marimba_xylophone", "glockenspiel", "vibraphone", "steelpan", "orchestra",
        "brass_instrument", "french_horn", "trumpet", "trombone", "bowed_string_instrument", "violin_fiddle",
        "cello", "double_bass", "wind_instrument", "flute", "saxophone", "clarinet", "oboe", "bassoon", "harp",
        "harmonica", "accordion", "bagpipes", "didgeridoo", "theremin", "disc_scratching", "beatboxing",
        "cowbell",
    };
    return list;
}

const QSet<QString> &styleLabels()
{
    static const QSet<QString> set(styleLabelList().cbegin(), styleLabelList().cend());
    return set;
}

double strongestValue(const QStringList &identifiers, const QMap<QString, double> &values)
{
    double best = 0;
    bool any = false;
    for (const QString &id : identifiers) {
        const double v = values.value(id, 0.0);
        // The first value is taken whatever its sign, so a list of negative values gives its
        // largest one and not the starting 0. An empty list gives 0.
        if (!any || v > best)
            best = v;
        any = true;
    }
    return best;
}

QString styleFallbackLabel(const std::optional<QMap<QString, double>> &mean, const QMap<QString, double> &share,
                           const std::optional<QString> &faint, bool quiet)
{
    // The order of these checks is the rule: quiet beats everything, then a missing profile, then
    // a faint label, and the shares are consulted last.
    if (quiet)
        return QStringLiteral("Quiet");
    if (!mean)
        return QStringLiteral("Music");
    // A faint value that is present settles the answer even when empty, so the shares are not
    // looked at.
    if (faint)
        return faint->isEmpty() ? QStringLiteral("Music") : *faint;
    QString best;
    double bestShare = 0;
    for (auto it = share.cbegin(); it != share.cend(); ++it) {
        // An identifier must reach a fifth of the windows by itself. Two identifiers with the same
        // label at 0.15 each are not added up, and neither counts.
        if (it.value() < 0.2)
            continue;
        const std::optional<QString> label = soundLabel(it.key());
        if (!label)
            continue;
        // Equal shares go to the label earlier in the alphabet, so the result does not hang on the
        // order of the identifiers in the map.
        if (best.isEmpty() || it.value() > bestShare || (it.value() == bestShare && *label < best)) {
            best = *label;
            bestShare = it.value();
        }
    }
    return best.isEmpty() ? QStringLiteral("Music") : best;
}

bool styleLabelSelfCheck()
{
    // Present but empty, so the examples get past the check for a missing profile.
    const QMap<QString, double> noMeans;
    struct Example
    {
        QMap<QString, double> share;
        std::optional<QString> faint;
        QString expected;
    };
    // The first example expects high shares to give no label of their own, the second expects
    // guitar at 0.25 to win over music at 0.8, and the third expects a faint label to override a
    // strong share.
    const Example examples[] = {
        {{{"orchestra", 0.9}, {"music", 0.95}, {"violin_fiddle", 0.4}}, std::nullopt, "Music"},
        {{{"guitar", 0.25}, {"music", 0.8}}, std::nullopt, "Guitar"},
        {{{"guitar", 0.5}}, QStringLiteral("Keys"), "Keys"},
    };
    for (const Example &e : examples) {
        if (styleFallbackLabel(noMeans, e.share, e.faint, false) != e.expected)
            return false;
    }
    return true;
}

} // namespace vellory
