/*
 * Decides which labels a sound gets. soundLabel() turns a classifier identifier into a label by
 * the text it contains. topLabels() and faintLabel() work on windows of label scores: they count
 * how often a label reaches a threshold, and order or choose by that count, with labelRank()
 * settling ties. applyGuitarRule() takes a finished label list and removes Guitar or Bass when the
 * style's means for them are low beside its keyboard means.
 */
#include "analysis/listening/sound_label_rules.h"

#include "analysis/stems/chapter_scores.h"
#include "platform/defaults.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace vellory {

// The first match wins, so the order of the tests is part of the rule. "computer_keyboard" must be
// turned away before the keyboard test makes it Keys, and "singing_bowl" before the singing test
// makes it Vocals. "bass_guitar" also contains "guitar", so Bass has to be tested first.
std::optional<QString> soundLabel(const QString &identifier)
{
    const QString id = identifier.toLower();
    auto has = [&id](const char *text) { return id.contains(QLatin1String(text)); };
    auto hasAny = [&has](std::initializer_list<const char *> texts) {
        return std::any_of(texts.begin(), texts.end(), has);
    };
    if (has("typing") || has("computer") || has("bowl"))
        return std::nullopt;
    if (has("bass_guitar"))
        return QStringLiteral("Bass");
    if (has("guitar"))
        return QStringLiteral("Guitar");
    if (has("singing") || has("choir"))
        return QStringLiteral("Vocals");
    if (has("humming"))
        return QStringLiteral("Humming");
    if (has("whistling"))
        return QStringLiteral("Whistling");
    if (has("speech"))
        return QStringLiteral("Talking");
    if (hasAny({"piano", "keyboard", "organ", "synthesizer"}))
        return QStringLiteral("Keys");
    if (hasAny({"beatbox", "clapping", "finger_snapping", "click", "tap", "knock"}))
        return QStringLiteral("Perc");
    if (hasAny({"drum", "cymbal", "hi_hat", "percussion"}))
        return QStringLiteral("Beat");
    return std::nullopt;
}

namespace SoundLabeler {

const QStringList &labelOrder() { return ChapterScores::labelOrder(); }

// A label outside the order ranks after those in it. Several such labels share one rank, which is
// why the callers compare names next.
int labelRank(const QString &label)
{
    const int i = labelOrder().indexOf(label);
    return i < 0 ? int(labelOrder().size()) : i;
}

namespace {

// Labels heard at `threshold` or more in at least a fifth of the windows, with their
// counts, ordered by count (highest first) and then by the label order.
std::vector<std::pair<QString, int>> qualifyingLabels(const QList<Window> &windows, double threshold)
{
    QMap<QString, int> counts;
    for (const Window &w : windows) {
        for (auto it = w.scores.cbegin(); it != w.scores.cend(); ++it) {
            if (it.value() >= threshold)
                ++counts[it.key()];
        }
    }
    std::vector<std::pair<QString, int>> kept;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        // Measured against all windows, not just those where the label scored: of 12 windows the
        // bar is 2.4, so a count of 3 stays and 2 goes.
        if (double(it.value()) >= 0.2 * double(windows.size()))
            kept.emplace_back(it.key(), it.value());
    }
    std::stable_sort(kept.begin(), kept.end(), [](const auto &a, const auto &b) {
        if (a.second != b.second)
            return a.second > b.second;
        const int ra = labelRank(a.first), rb = labelRank(b.first);
        if (ra != rb)
            return ra < rb;
        return a.first < b.first;
    });
    return kept;
}

} // namespace

QStringList topLabels(const QList<Window> &windows)
{
    if (windows.isEmpty())
        return {notSure()};
    const auto kept = qualifyingLabels(windows, 0.4);
    QStringList labels;
    for (const auto &entry : kept) {
        if (labels.size() == 3)
            break;
        labels.append(entry.first);
    }
    // Windows in which no label qualifies end up the same as no windows at all, so the list
    // returned is never empty.
    return labels.isEmpty() ? QStringList{notSure()} : labels;
}

// Gives one label at a lower threshold than topLabels() uses. With Keys at 0.3 in two of ten
// windows and nothing else, topLabels() gives notSure() while this gives Keys.
std::optional<QString> faintLabel(const QList<Window> &windows)
{
    if (windows.isEmpty())
        return std::nullopt;
    QMap<QString, int> counts;
    for (const auto &entry : qualifyingLabels(windows, 0.25))
        counts.insert(entry.first, entry.second);
    return dominantStyle(counts);
}

} // namespace SoundLabeler

// The highest count wins; equal counts go to the lower labelRank(), then to the earlier name. An
// empty map gives nothing.
std::optional<QString> dominantStyle(const QMap<QString, int> &counts)
{
    std::optional<QString> best;
    int bestCount = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        // The first entry is taken whatever its count. This also means best is set whenever the
        // tie-break below reads it.
        bool better = !best || it.value() > bestCount;
        if (!better && it.value() == bestCount) {
            const int r = SoundLabeler::labelRank(it.key()), rb = SoundLabeler::labelRank(*best);
            better = r < rb || (r == rb && it.key() < *best);
        }
        if (better) {
            best = it.key();
            bestCount = it.value();
        }
    }
    return best;
}

// The switch turns the rule off, hence the negation.
bool guitarRuleIsOn() { return !Defaults::shared().switchOn(QStringLiteral("evalWithoutGuitarRule")); }

// Identifiers missing from the profile are passed over, and the result is 0 when none of them is
// there.
double highestMean(const QStringList &identifiers, const StyleSound &profile)
{
    double best = 0;
    for (const QString &id : identifiers) {
        const auto it = profile.mean.constFind(id);
        if (it != profile.mean.cend())
            best = std::max(best, it.value());
    }
    return best;
}

// Leaves the labels as they are unless the rule is on, a style is given and Keys is among them. It
// only removes labels, so the rest keep their order.
QStringList applyGuitarRule(const QStringList &labels, const std::optional<StyleSound> &style)
{
    if (!guitarRuleIsOn() || !style || !labels.contains(QStringLiteral("Keys")))
        return labels;
    static const QStringList keyboard = {"piano", "keyboard_musical", "electric_piano"};
    static const QStringList guitar = {"guitar", "acoustic_guitar", "electric_guitar", "guitar_strum"};
    static const QStringList bass = {"bass_guitar", "double_bass"};
    const double k = highestMean(keyboard, *style);
    QStringList result = labels;
    // With a keyboard mean of 0.5 the limits are 0.75 for guitar and 0.375 for bass: guitar at 0.8
    // stays and at 0.7 goes, bass at 0.4 stays and at 0.35 goes. The comparisons are strict, so a
    // style without keyboard means, where k is 0, removes neither.
    if (highestMean(guitar, *style) < 1.5 * k)
        result.removeAll(QStringLiteral("Guitar"));
    if (highestMean(bass, *style) < 0.75 * k)
        result.removeAll(QStringLiteral("Bass"));
    return result;
}

// Needs the guitar rule switched on; with it off the labels come back unchanged and the first
// example fails. Profile a has limits of 1.2 and 0.6, above its guitar 0.4 and bass 0.5, so both
// go when Keys is present. The lists without Keys, and the one without a style, must come back
// untouched.
bool soundLabelRulesSelfCheck()
{
    auto profile = [](QMap<QString, double> mean) { return StyleSound{std::move(mean), {}, std::nullopt}; };
    const StyleSound a = profile({{"piano", 0.8}, {"keyboard_musical", 0.7}, {"guitar", 0.4},
                                  {"acoustic_guitar", 0.3}, {"bass_guitar", 0.5}});
    const StyleSound b = profile({{"piano", 0.5}, {"guitar", 0.8}, {"bass_guitar", 0.4}});
    const StyleSound c = profile({{"piano", 0.5}, {"guitar", 0.7}, {"bass_guitar", 0.35}});
    struct Example
    {
        QStringList labels;
        std::optional<StyleSound> style;
        QStringList expected;
    };
    const Example examples[] = {
        {{"Keys", "Guitar", "Humming"}, a, {"Keys", "Humming"}},
        {{"Keys", "Guitar"}, b, {"Keys", "Guitar"}},
        {{"Keys", "Guitar", "Bass"}, b, {"Keys", "Guitar", "Bass"}},
        {{"Keys", "Guitar", "Bass"}, c, {"Keys"}},
        {{"Keys", "Bass"}, a, {"Keys"}},
        {{"Guitar", "Vocals"}, a, {"Guitar", "Vocals"}},
        {{"Guitar", "Bass"}, a, {"Guitar", "Bass"}},
        {{"Keys", "Guitar"}, std::nullopt, {"Keys", "Guitar"}},
    };
    for (const Example &e : examples) {
        if (applyGuitarRule(e.labels, e.style) != e.expected)
            return false;
    }
    return true;
}

} // namespace vellory
