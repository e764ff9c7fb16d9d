/*
 * Reads and writes good bits as JSON, picks which of them are shown, and puts their reasons into
 * words. The codecs go through the plain structs WhyJson and BitJson, and a bit's `why` passes
 * through the GoodBitWhy codec, so its check also covers whole records. Dismissals are kept as
 * start times instead of indices, and near() decides which bit a time belongs to. withReasons()
 * uses the same tolerance to match stored bits with fresh ones.
 */
#include "analysis/listening/good_bit_record.h"

#include "platform/logger.h"
#include "store/state_file.h"

#include <algorithm>
#include <cmath>

namespace vellory {

namespace {

// The member names given here are the keys in goodbits.json; renaming one would leave kept files
// with the old key.
struct WhyJson
{
    std::vector<std::vector<double>> others;
    double repetition = 0, energy = 0, fullness = 0, lateness = 0;
    static auto jsonMembers()
    {
        return std::tuple(json::member("others", &WhyJson::others), json::member("repetition", &WhyJson::repetition),
                          json::member("energy", &WhyJson::energy), json::member("fullness", &WhyJson::fullness),
                          json::member("lateness", &WhyJson::lateness));
    }
};

struct BitJson
{
    double start = 0, end = 0, score = 0;
    std::optional<GoodBitWhy> why;
    std::optional<QString> line;
    static auto jsonMembers()
    {
        return std::tuple(json::member("start", &BitJson::start), json::member("end", &BitJson::end),
                          json::member("score", &BitJson::score), json::member("why", &BitJson::why),
                          json::member("line", &BitJson::line));
    }
};

// Strictly less than half a second: 100 and 100.4 are near, 100 and 100.5 are not.
bool near(double a, double b) { return std::abs(a - b) < 0.5; }

} // namespace

bool JsonCodec<GoodBitWhy>::write(const GoodBitWhy &v, QJsonValue &out, JsonError &error)
{
    return writeJson(WhyJson{v.others, v.repetition, v.energy, v.fullness, v.lateness}, out, error);
}

bool JsonCodec<GoodBitWhy>::read(const QJsonValue &in, GoodBitWhy &out, JsonError &error)
{
    WhyJson w;
    if (!readJson(in, w, error))
        return false;
    // The JSON type allows inner lists of any length, so the pair rule is checked here. [[10, 40]]
    // passes and [[10]] fails, with "others" added to the error as the place. `out` is assigned
    // only after the check, so a failed read leaves it as it was.
    for (const auto &pair : w.others) {
        if (pair.size() != 2) {
            error.set(QStringLiteral("expected a start and an end"));
            error.within(QStringLiteral("others"));
            return false;
        }
    }
    out = GoodBitWhy{w.others, w.repetition, w.energy, w.fullness, w.lateness};
    return true;
}

bool JsonCodec<GoodBit>::write(const GoodBit &v, QJsonValue &out, JsonError &error)
{
    return writeJson(BitJson{v.start, v.end, v.score, v.why, v.line}, out, error);
}

bool JsonCodec<GoodBit>::read(const QJsonValue &in, GoodBit &out, JsonError &error)
{
    BitJson b;
    if (!readJson(in, b, error))
        return false;
    out = GoodBit{b.start, b.end, b.score, b.why, b.line};
    return true;
}

bool GoodBitRecord::isDismissed(const GoodBit &bit) const
{
    // One dismissed time hides every bit that starts near it, whatever its end or score.
    return std::any_of(dismissed.begin(), dismissed.end(), [&](double t) { return near(bit.start, t); });
}

std::vector<GoodBit> GoodBitRecord::shownBits() const
{
    std::vector<GoodBit> shown;
    for (const GoodBit &b : bits)
        if (!isDismissed(b))
            shown.push_back(b);
    std::stable_sort(shown.begin(), shown.end(), [](const GoodBit &a, const GoodBit &b) { return a.start < b.start; });
    return shown;
}

std::optional<GoodBit> GoodBitRecord::bestShownBit() const
{
    std::optional<GoodBit> best;
    // Only a strictly higher score replaces the best so far: of 0.6, 0.8 and 0.8 the second is
    // chosen. Empty when there are no bits or all are dismissed.
    for (const GoodBit &b : bits)
        if (!isDismissed(b) && (!best || b.score > best->score))
            best = b;
    return best;
}

GoodBitFile loadGoodBitFile() { return loadStateFile<GoodBitFile>(QString::fromLatin1(kGoodBitFileName)).value_or(GoodBitFile{}); }

std::vector<GoodBit> withReasons(const std::vector<GoodBit> &stored, const std::vector<GoodBit> &fresh)
{
    std::vector<GoodBit> out = stored;
    for (GoodBit &bit : out) {
        // Reasons already stored are never overwritten, even when a fresh bit matches.
        if (bit.why)
            continue;
        for (const GoodBit &f : fresh) {
            // Both ends must match: a stored 100 to 130 takes reasons from 100.3 to 129.8 but not
            // from 100 to 131. The search stops at the first match.
            if (near(f.start, bit.start) && near(f.end, bit.end)) {
                bit.why = f.why;
                break;
            }
        }
    }
    return out;
}

QStringList reasonLines(const GoodBitWhy &why, const std::optional<QString> &instrument)
{
    // Each line is paired with its weight, the factor times the measure, which is used only for
    // the sorting below.
    std::vector<std::pair<QString, double>> lines;
    if (!why.others.empty()) {
        lines.emplace_back(QStringLiteral("You play this part more than once."), 0.35 * why.repetition);
        // Asked only when the passage comes back elsewhere, so a late part played once is not
        // called a take.
        if (why.lateness >= 0.999)
            lines.emplace_back(QStringLiteral("The last take."), 0.2 * why.lateness);
    }
    if (why.energy >= 0.6)
        lines.emplace_back(why.energy >= 0.9 ? QStringLiteral("The loudest part.") : QStringLiteral("A loud part."),
                           0.25 * why.energy);
    if (why.fullness >= 0.75)
        lines.emplace_back(instrument ? QStringLiteral("Voice and ") + *instrument + QStringLiteral(" together.")
                                      : QStringLiteral("The fullest part."),
                           0.2 * why.fullness);
    if (lines.empty())
        return {QStringLiteral("Marked as a standout moment.")};
    // Stable, so equal weights keep the order above. With repetition 1, lateness 1, energy 0.95
    // and fullness 1 the weights are 0.35, 0.2, 0.2375 and 0.2, which leaves the repeat line and
    // the loudest line.
    std::stable_sort(lines.begin(), lines.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    QStringList out;
    for (std::size_t i = 0; i < lines.size() && i < 2; ++i)
        out.append(lines[i].first);
    return out;
}

// Goes through all examples even after one fails, so the log names each failure.
bool goodBitExamplesHold()
{
    struct Example
    {
        GoodBitWhy why;
        std::optional<QString> instrument;
        QStringList lines;
    };
    const Example examples[] = {
        {{{{10, 40}, {60, 90}}, 1.0, 0.95, 1.0, 1.0}, std::nullopt, {"You play this part more than once.", "The loudest part."}},
        {{{{10, 40}}, 1.0, 0.3, 0.0, 1.0}, std::nullopt, {"You play this part more than once.", "The last take."}},
        {{{}, 0.0, 0.3, 1.0, 0.0}, QStringLiteral("keys"), {"Voice and keys together."}},
        {{{}, 0.0, 0.3, 1.0, 0.0}, std::nullopt, {"The fullest part."}},
        {{{}, 0.0, 0.7, 0.5, 0.5}, std::nullopt, {"A loud part."}},
        {{{}, 0.0, 0.2, 0.0, 0.5}, std::nullopt, {"Marked as a standout moment."}},
    };
    bool ok = true;
    for (const Example &e : examples) {
        const QStringList got = reasonLines(e.why, e.instrument);
        if (got != e.lines) {
            appLogger().error("Good bit reasons example failed: %{public}s", got.join(QStringLiteral(" / ")));
            ok = false;
        }
    }
    const GoodBit A{100, 130, 0.8, GoodBitWhy{{{10, 40}, {60, 90}}, 1.0, 0.95, 1.0, 1.0}, std::nullopt};
    const GoodBit B{200, 230, 0.6, GoodBitWhy{{}, 0.0, 0.7, 0.5, 0.5}, std::nullopt};
    const GoodBit own{200, 230, 0.6, GoodBitWhy{{}, 0.0, 0.2, 0.0, 0.5}, std::nullopt};
    // The first bit takes A's reasons, the second has no fresh bit near it and stays without, and
    // `own` keeps its reasons although B has the same start and end.
    const std::vector<GoodBit> filled =
        withReasons({GoodBit{100, 130, 0.8, {}, {}}, GoodBit{300, 330, 0.7, {}, {}}, own}, {A, B});
    if (filled.size() != 3 || filled[0] != A || filled[1].why || filled[2] != own) {
        appLogger().error("Good bit reasons example failed: %{public}s", QStringLiteral("filling reasons"));
        ok = false;
    }
    return ok;
}

} // namespace vellory
