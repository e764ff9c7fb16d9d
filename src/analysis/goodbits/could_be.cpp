/*
 * Words what a song still lacks and picks up to five memos that could fill one missing part. The
 * sentence is built in pieces so that a part's name stays attached to its words, and needsText()
 * joins them. For the picks, candidates() works out the song's usual key and tempo, scores memos
 * through fit() and a part guess, and leaves filtering, order and length to rank(). The example
 * checks run these rules on fixed inputs and log what fails.
 */
#include "analysis/goodbits/could_be.h"

#include "platform/logger.h"
#include "songs/votes.h"

#include <algorithm>
#include <cmath>

namespace vellory {

const QStringList &CouldBe::mainParts()
{
    static const QStringList parts{"Verse", "Chorus", "Bridge", "Outro"};
    return parts;
}

// Missing parts come first in mainParts() order, then lyrics, then the best take. Joining words
// and the last two wants carry no part, so a caller can tell which pieces stand for a part.
std::vector<CouldBe::Piece> CouldBe::needsLine(const Progress &progress)
{
    std::vector<Piece> wanted;
    for (const QString &part : mainParts())
        if (!progress.partsFound.contains(part))
            wanted.push_back({part == QLatin1String("Outro") ? QStringLiteral("an outro") : QStringLiteral("a ") + part.toLower(), part});
    if (!progress.hasLyrics)
        wanted.push_back({QStringLiteral("lyrics"), std::nullopt});
    if (!progress.hasBestTake)
        wanted.push_back({QStringLiteral("a best take"), std::nullopt});
    if (wanted.empty())
        return {{QStringLiteral("Everything's here."), std::nullopt}};
    std::vector<Piece> out{{wanted.size() == 1 ? QStringLiteral("Just needs ") : QStringLiteral("Needs "), std::nullopt}};
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        // The joiner goes in before item i: three wants give ", " before the second and " and "
        // before the third, two give just " and ".
        if (i > 0)
            out.push_back({i + 1 == wanted.size() ? QStringLiteral(" and ") : QStringLiteral(", "), std::nullopt});
        out.push_back(wanted[i]);
    }
    out.push_back({QStringLiteral("."), std::nullopt});
    return out;
}

QString CouldBe::needsText(const Progress &progress)
{
    QString s;
    for (const Piece &p : needsLine(progress))
        s += p.text;
    return s;
}

// Key and tempo each add at most 0.5, independently; a value absent on either side adds nothing
// for its half.
double CouldBe::fit(const std::optional<QString> &key, const std::optional<int> &bpm, const std::optional<QString> &songKey,
                    const std::optional<int> &songBpm)
{
    double f = 0;
    if (key && songKey && *key == *songKey)
        f += 0.5;
    // Tempos below 1 are ignored, which also keeps the divisions by S away from zero.
    if (bpm && songBpm && *bpm >= 1 && *songBpm >= 1) {
        const double b = *bpm, S = *songBpm;
        // The memo's tempo is also tried doubled and halved, so 60 or 240 against 120 counts as
        // exact. The difference is relative to the song's tempo: 98 against 92 is 6 / 92, about
        // 0.065, and earns 0.25.
        const double d = std::min({std::abs(b - S) / S, std::abs(2 * b - S) / S, std::abs(b / 2 - S) / S});
        if (d <= 0.04)
            f += 0.5;
        else if (d <= 0.08)
            f += 0.25;
    }
    return f;
}

std::vector<CouldBe::Candidate> CouldBe::rank(std::vector<Candidate> candidates)
{
    // Just loose memos have to earn their place with a score above 0; the song's own memos stay
    // even at -0.5.
    candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                    [](const Candidate &c) { return c.loose && !(c.score() > 0); }),
                     candidates.end());
    // Ties go to the song's own memos, then to the smaller id, so the order does not depend on how
    // the input was arranged.
    std::sort(candidates.begin(), candidates.end(), [](const Candidate &a, const Candidate &b) {
        if (a.score() != b.score())
            return a.score() > b.score();
        if (a.loose != b.loose)
            return !a.loose;
        return a.id < b.id;
    });
    if (candidates.size() > 5)
        candidates.resize(5);
    return candidates;
}

QList<Memo> CouldBe::candidates(const QString &part, const Sources &src)
{
    QStringList keys;
    QList<int> tempos;
    // The song's memos are all read here, including those that already have a part and even when
    // looseOnly keeps them off the list.
    for (const Memo &m : src.songMemos) {
        if (auto k = src.key(m))
            keys.append(*k);
        if (auto b = src.bpm(m))
            tempos.append(*b);
    }
    const std::optional<QString> songKey = mostCommonString(keys);
    const std::optional<int> songBpm = mostCommonInt(tempos);

    // A memo already marked with the wanted part scores a full guess without asking guessPart;
    // otherwise a guess at another part costs 0.5, which a matching key can make up for.
    auto make = [&](const Memo &m, bool loose, const QStringList &parts) {
        double guess = 0;
        if (parts.contains(part)) {
            guess = 1;
        } else {
            const QString guessed = src.guessPart(m);
            guess = guessed == part ? 1 : guessed == QLatin1String("Other takes") ? 0 : -0.5;
        }
        return Candidate{m.id, loose, guess, fit(src.key(m), src.bpm(m), songKey, songBpm)};
    };
    // One of the song's own memos with any part is left out. A loose memo may also carry the
    // wanted part, but not other parts alone.
    std::vector<Candidate> all;
    for (const Memo &m : src.songMemos)
        if (const QStringList parts = src.parts(m); parts.isEmpty() && !src.looseOnly)
            all.push_back(make(m, false, parts));
    for (const Memo &m : src.looseMemos)
        if (const QStringList parts = src.parts(m); parts.isEmpty() || parts.contains(part))
            all.push_back(make(m, true, parts));
    // Ids are looked up after the cut to five, so one without a memo shortens the list and no
    // lower-ranked memo takes its place.
    QList<Memo> out;
    for (const Candidate &c : rank(std::move(all)))
        if (std::optional<Memo> m = src.memo(c.id))
            out.append(*m);
    return out;
}

bool CouldBe::needsLineExamplesHold()
{
    struct Example
    {
        Progress progress;
        QString text;
        QStringList parts;
    };
    const Example examples[] = {
        {{{"Verse"}, false, true}, "Needs a chorus, a bridge, an outro and lyrics.", {"Chorus", "Bridge", "Outro"}},
        {{{"Verse", "Chorus", "Outro"}, true, true}, "Just needs a bridge.", {"Bridge"}},
        {{{"Verse", "Chorus", "Bridge", "Outro"}, true, true}, "Everything's here.", {}},
        {{{}, false, false}, "Needs a verse, a chorus, a bridge, an outro, lyrics and a best take.", {"Verse", "Chorus", "Bridge", "Outro"}},
    };
    bool ok = true;
    for (const Example &e : examples) {
        // The parts are compared as well as the text, since the sentence could read right while a
        // piece lacked its part.
        QStringList parts;
        for (const Piece &p : needsLine(e.progress))
            if (p.part)
                parts.append(*p.part);
        if (needsText(e.progress) != e.text || parts != e.parts) {
            appLogger().error("Needs line example failed: %{public}s", e.text);
            ok = false;
        }
    }
    return ok;
}

bool CouldBe::examplesHold()
{
    auto ids = [](const std::vector<Candidate> &cs) {
        QStringList out;
        for (const Candidate &c : cs)
            out.append(c.id);
        return out;
    };
    bool ok = true;
    // A failed check is logged and the rest still run, so one call reports every failure.
    auto expect = [&](bool holds, const char *what) {
        if (!holds) {
            appLogger().error("Could be example failed: %{public}s", QString::fromLatin1(what));
            ok = false;
        }
    };
    // "both" scores 1.5; "fits" and "named" tie at 1 and go by id; "nothing" is loose at 0 and
    // drops out, while "own" stays at 0.
    expect(ids(rank({{"named", true, 1, 0}, {"fits", true, 0, 1}, {"both", true, 1, 0.5}, {"nothing", true, 0, 0}, {"own", false, 0, 0}})) ==
               QStringList{"both", "fits", "named", "own"},
           "ranking");
    // "verseTake" reaches -0.5 + 1 = 0.5 and passes "own" at 0; "looseVerse" ends at -0.25 and is
    // dropped.
    expect(ids(rank({{"verseTake", false, -0.5, 1}, {"own", false, 0, 0}, {"looseVerse", true, -0.5, 0.25}, {"fits", true, 0, 1}})) ==
               QStringList{"fits", "verseTake", "own"},
           "ranking with other parts");
    std::vector<Candidate> nine;
    for (int i = 0; i < 9; ++i)
        nine.push_back({QStringLiteral("m%1").arg(i), false, 0, 0.25});
    expect(rank(nine).size() == 5, "five at most");
    expect(rank({{"zero", true, 0, 0}}).empty() && rank({}).empty(), "nothing to offer");
    expect(fit(QStringLiteral("C major"), 98, QStringLiteral("F minor"), 92) == 0.25, "98 against 92");
    expect(fit(QStringLiteral("C major"), 120, QStringLiteral("F minor"), 92) == 0, "120 against 92");
    expect(mostCommonString({"F minor", "C major", "F minor"}) == QLatin1String("F minor") && !mostCommonString({}), "song key");
    expect(mostCommonInt({92, 92, 120}) == 92, "song tempo");
    expect(QStringLiteral("Could be the ") + QStringLiteral("Chorus").toLower() == QLatin1String("Could be the chorus"),
           "part names in sentences");
    return ok;
}

} // namespace vellory
