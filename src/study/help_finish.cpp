/*
 * Gathers memo suggestions for an unfinished song and words the reason for each. searchHelpFinish
 * first settles the song's key and tempo from its own memos, then fills one section per missing
 * part through pickTop, and last ranks the remaining memos that sound like the song. One set of
 * offered ids runs through all these steps, so their order decides where a memo lands. The search
 * reaches the library only through the callbacks in its sources and stores nothing outside its
 * result.
 */
#include "study/help_finish.h"

#include "songs/votes.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace vellory {

namespace HelpFinish {

QString Idea::identity() const { return part.value_or(QStringLiteral("more")) + QLatin1Char(':') + memoID; }

QStringList pickTop(const QList<Candidate> &candidates, int count, const QSet<QString> &excluding)
{
    QList<Candidate> kept;
    // Exclusion comes before the cut to count, so an excluded memo does not use up a place.
    for (const Candidate &c : candidates)
        if (!excluding.contains(c.id))
            kept.append(c);
    std::stable_sort(kept.begin(), kept.end(), [](const Candidate &a, const Candidate &b) {
        // Looseness outranks the score, so a loose memo at 0.5 stands before a song's memo at
        // 0.95. The two kinds of score are on different scales and are compared only within their
        // own kind.
        if (a.loose != b.loose)
            return a.loose;
        if (a.score != b.score)
            return a.score > b.score;
        return a.id < b.id;
    });
    QStringList ids;
    for (qsizetype i = 0; i < std::min<qsizetype>(count, kept.size()); ++i)
        ids.append(kept[i].id);
    return ids;
}

std::optional<double> soundScore(const QString &memoID, const QList<Memo> &songMemos,
                                 const std::function<std::optional<double>(const QString &, const QString &)> &pairScore)
{
    std::optional<double> best;
    // A pair without a known score is passed over and does not count as 0. With no song memos, or
    // none scored, the result is empty.
    for (const Memo &m : songMemos)
        if (const std::optional<double> s = pairScore(memoID, m.id); s && (!best || *s > *best))
            best = s;
    if (best && *best >= kSoundsLike)
        return best;
    return std::nullopt;
}

bool sameTempo(double b, int songTempo)
{
    const double t = songTempo;
    // Written as negated comparisons so that a NaN tempo is turned away along with zero and
    // negative ones; this also keeps the division below from dividing by zero.
    if (!(b > 0) || !(t > 0))
        return false;
    // The offset is measured against the song's tempo. For a song at 120, a memo at 62 doubles to
    // 124, which is 0.033 off and passes; a memo at 250 halves to 125, which is 0.042 off and
    // fails.
    const double off = std::min({std::abs(b - t) / t, std::abs(2 * b - t) / t, std::abs(b / 2 - t) / t});
    return off <= 0.04;
}

QString namedText(const QString &part) { return QStringLiteral("Named ") + part.toLower(); }

QString reason(const ReasonFacts &f, const std::optional<QString> &part)
{
    // Both keys must be known: two memos without a key do not share one.
    const bool key = f.memoKey && f.songKey && *f.memoKey == *f.songKey;
    const bool tempo = f.memoTempo && f.songTempo && sameTempo(*f.memoTempo, *f.songTempo);
    // The tests run from the strongest reason to the weakest. A key or a tempo that matches alone
    // is named only after the part name and the sound have failed, so moving a test changes the
    // text shown.
    if (key && tempo)
        return QStringLiteral("Same key and tempo");
    if (part && f.named)
        return namedText(*part);
    if (f.soundsLike)
        return QStringLiteral("Sounds like this song");
    if (key)
        return QStringLiteral("Same key");
    if (tempo)
        return QStringLiteral("Same tempo");
    return QStringLiteral("Might fit");
}

QString waitingText(int count)
{
    // With nothing waiting the text is the bare label, without a number.
    if (count == 0)
        return QStringLiteral("Help me finish");
    return QStringLiteral("Help me finish, ") + QString::number(count) +
           (count == 1 ? QStringLiteral(" suggestion waiting") : QStringLiteral(" suggestions waiting"));
}

QString nothingYetText(const QString &part)
{
    return QStringLiteral("Nothing yet for the ") + part.toLower() + QStringLiteral(". Record one and it'll show up here.");
}

QString couldBeYourText(const QString &part) { return QStringLiteral("Could be your ") + part.toLower() + QLatin1Char(':'); }

} // namespace HelpFinish

bool helpFinishExamplesHold()
{
    using namespace HelpFinish;
    // The list is out of order on purpose: b leads the loose memos with 1.5, a and e tie at 0.5
    // and fall back to their ids, then d at 0.95 comes before c at 0.9.
    const QList<Candidate> c{{QStringLiteral("c"), false, 0.9}, {QStringLiteral("a"), true, 0.5},
                             {QStringLiteral("b"), true, 1.5}, {QStringLiteral("d"), false, 0.95},
                             {QStringLiteral("e"), true, 0.5}};
    const auto ids = [](std::initializer_list<const char *> list) {
        QStringList out;
        for (const char *s : list)
            out.append(QString::fromLatin1(s));
        return out;
    };
    return pickTop(c, 3) == ids({"b", "a", "e"}) && pickTop(c, 5) == ids({"b", "a", "e", "d", "c"}) &&
           pickTop(c, 3, {QStringLiteral("b"), QStringLiteral("a")}) == ids({"e", "d", "c"}) &&
           pickTop({}, 3).isEmpty() && namedText(QStringLiteral("Chorus")) == QLatin1String("Named chorus") &&
           couldBeYourText(QStringLiteral("Bridge")) == QLatin1String("Could be your bridge:") &&
           nothingYetText(QStringLiteral("Outro")) ==
               QLatin1String("Nothing yet for the outro. Record one and it'll show up here.") &&
           waitingText(1) == QLatin1String("Help me finish, 1 suggestion waiting") &&
           waitingText(4) == QLatin1String("Help me finish, 4 suggestions waiting");
}

int partIdeaCount(const QList<HelpFinishIdeas::Section> &sections)
{
    int n = 0;
    for (const HelpFinishIdeas::Section &s : sections)
        n += int(s.ideas.size());
    return n;
}

HelpFinishIdeas searchHelpFinish(const HelpFinishSources &src)
{
    using namespace HelpFinish;
    QSet<QString> songIDs;
    QStringList keys;
    QList<int> tempos;
    for (const Memo &m : src.songMemos) {
        songIDs.insert(m.id);
        if (const auto k = src.key(m))
            keys.append(*k);
        if (const auto t = src.tempo(m))
            tempos.append(int(std::lround(*t)));
    }
    const std::optional<QString> songKey = mostCommonString(keys);
    const std::optional<int> songTempo = mostCommonInt(tempos);

    // Memo id -> its song; the first pairing wins.
    QHash<QString, QUuid> songOf;
    // These pointers lead into src.otherSongMemos, which is not changed during the search. A memo
    // paired with two songs is listed once, under the first.
    QList<const std::pair<Memo, QUuid> *> others;
    for (const auto &pair : src.otherSongMemos)
        if (!songOf.contains(pair.first.id)) {
            songOf.insert(pair.first.id, pair.second);
            others.append(&pair);
        }

    // A memo's sound score is looked up once per search, whatever part asks.
    QHash<QString, std::optional<double>> scores;
    // A missing score is stored too, so a memo that does not sound like the song is not looked up
    // again. The value is returned as a copy, so a later insert into the hash cannot disturb it.
    const auto scoreOf = [&](const QString &id) {
        auto found = scores.constFind(id);
        if (found == scores.constEnd())
            found = scores.insert(id, soundScore(id, src.songMemos, src.pairScore));
        return *found;
    };
    const auto ideaFor = [&](const Memo &memo, const std::optional<QString> &part) {
        ReasonFacts facts;
        facts.memoKey = src.key(memo);
        facts.memoTempo = src.tempo(memo);
        facts.songKey = songKey;
        facts.songTempo = songTempo;
        facts.named = part && src.parts(memo).contains(*part);
        facts.soundsLike = scoreOf(memo.id).has_value();
        std::optional<QUuid> from;
        if (const auto s = songOf.constFind(memo.id); s != songOf.constEnd())
            from = *s;
        return Idea{memo.id, part, from, reason(facts, part)};
    };

    HelpFinishIdeas ideas;
    QSet<QString> offered;
    // Earlier parts choose first: a memo offered for one part is excluded from the parts after it.
    for (const QString &part : src.missingParts) {
        QList<Candidate> candidates;
        const QList<Memo> guessed = src.couldBe(part);
        for (qsizetype i = 0; i < guessed.size(); ++i) {
            const QString &id = guessed[i].id;
            // The guess order becomes a falling score, 5 for the first and 4 for the second. From
            // the seventh on it is negative, which does no harm as loose memos are ranked only
            // among themselves.
            if (!songIDs.contains(id) && !src.refused.contains(id))
                candidates.append({id, true, 5.0 - double(i)});
        }
        for (const auto *pair : others) {
            const Memo &memo = pair->first;
            if (src.refused.contains(memo.id))
                continue;
            const QStringList named = src.parts(memo);
            // A memo that names other parts is left out, while one with no part names may stand
            // for any part.
            if (!named.isEmpty() && !named.contains(part))
                continue;
            // Memos of other songs need a sound score to be candidates at all; the loose guesses
            // above are taken without one.
            if (const std::optional<double> s = scoreOf(memo.id))
                candidates.append({memo.id, false, *s});
        }
        HelpFinishIdeas::Section section{part, {}};
        for (const QString &id : pickTop(candidates, 3, offered)) {
            offered.insert(id);
            if (const std::optional<Memo> memo = src.memo(id))
                section.ideas.append(ideaFor(*memo, part));
        }
        ideas.parts.append(section);
    }

    struct Scored
    {
        Idea idea;
        double score;
    };
    QList<Scored> more;
    const auto consider = [&](const Memo &memo) {
        // Anything already shown in a part section is held back here, so this pass must come after
        // the sections are filled.
        if (offered.contains(memo.id) || src.refused.contains(memo.id))
            return;
        if (const std::optional<double> s = scoreOf(memo.id)) {
            offered.insert(memo.id); // a memo listed twice stands once
            // A memo gets here only with a sound score and carries no part, so its reason is
            // either "Same key and tempo" or "Sounds like this song".
            more.append({ideaFor(memo, std::nullopt), *s});
        }
    };
    for (const Memo &memo : src.looseMemos)
        consider(memo);
    for (const auto *pair : others)
        consider(pair->first);
    // Unlike in pickTop, loose memos get no precedence here: the score alone ranks, and the id
    // settles ties.
    std::stable_sort(more.begin(), more.end(), [](const Scored &a, const Scored &b) {
        if (a.score != b.score)
            return a.score > b.score;
        return a.idea.memoID < b.idea.memoID;
    });
    // The cut comes after the sort, so the five kept are the best of loose and song memos
    // together.
    for (qsizetype i = 0; i < std::min<qsizetype>(5, more.size()); ++i)
        ideas.more.append(more[i].idea);
    return ideas;
}

} // namespace vellory
