/*
 * Scores how alike two memos are and words the reasons and dates shown with a connection. The
 * comparison takes shared words, melody and chords as separate measures, blends them with key and
 * tempo into one score, and keeps the raw measures beside it so that reasons can be worded later.
 * The text helpers depend only on their arguments, apart from the local time zone used for dates.
 */
#include "analysis/connections/connection_engine.h"

#include "analysis/connections/alignment.h"
#include "analysis/features/melody_match.h"
#include "analysis/goodbits/same_tempo.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace vellory::ConnectionEngine {

namespace {

bool usableTempo(const std::optional<int> &bpm) { return bpm && *bpm > 0; }

} // namespace

PairScore compare(const Side &a, const Side &b, std::optional<double> melodyGate, std::optional<double> chordsGate,
                  bool quick)
{
    PairScore out;
    std::optional<SectionMatch::PairMatch> shared;
    if (a.sections && b.sections && !a.sections->empty() && !b.sections->empty()) {
        shared = SectionMatch::bestPair(*a.sections, *b.sections);
        if (shared)
            out.words = shared->score;
    }
    const double words = out.words;

    // Without a melody gate the melody cannot enter the score, so a quick run with no shared words
    // leaves it at 0. A full run still measures it and reports it in the result.
    if (!(quick && words == 0 && !melodyGate)) {
        // A full melody is used only when both sides have one; otherwise both must have feature
        // notes, and the two forms are never mixed. Chords follow the same rule.
        if (a.melody && b.melody)
            out.melody = MelodyMatch::similarity(*a.melody, *b.melody);
        else if (a.features && b.features && a.features->notes && b.features->notes)
            out.melody = noteMelodyMatch(*a.features->notes, *b.features->notes).second;
    }
    if (!(quick && words == 0 && !chordsGate)) {
        if (a.chords && b.chords)
            out.chords = chordMatch(*a.chords, *b.chords).second;
        else if (a.features && b.features && a.features->chords && b.features->chords)
            out.chords = featureChordMatch(*a.features->chords, *b.features->chords).second;
    }
    out.sameKey = a.key && b.key && a.key->sameOrRelative(*b.key);
    out.sameTempo = usableTempo(a.bpm) && usableTempo(b.bpm) && sameTempo(double(*a.bpm), double(*b.bpm));
    out.keyAndTempo = out.sameKey && out.sameTempo;
    const double keyTempo = (out.sameKey ? 0.5 : 0.0) + (out.sameTempo ? 0.5 : 0.0);

    const double m = melodyGate ? out.melody : 0.0;
    const double c = chordsGate ? out.chords : 0.0;
    const double low = std::min(m, c);
    const double best = std::max({words, m, 0.85 * c});
    // The strongest measure carries 0.9, key and tempo add 0.075 each, and melody and chords
    // together add a tenth of the weaker. Melody 0.8 with key and tempo equal and no chords gives
    // 0.15 + 0.72 = 0.87; perfect chords alone give 0.9 * 0.85 = 0.765.
    out.score = std::min(1.0, 0.1 * low + (0.15 * keyTempo + 0.9 * best));

    // The switch is read last: only the few near misses with spoken words ask for it.
    if (out.score >= 0.32 && out.score < 0.354 && a.spoken && b.spoken && SectionMatch::usesWordOrder() &&
        SectionMatch::wordsInOrder(*a.spoken, *b.spoken) >= 3)
        out.score = 0.356;

    // The moments belong to the shared section, so they are given only when words are at least as
    // strong as the other measures.
    if (shared && words > 0 && words >= std::max(m, 0.85 * c)) {
        out.momentA = shared->sungA;
        out.momentB = shared->sungB;
    }
    out.labels = a.labels;
    out.labels.intersect(b.labels);
    return out;
}

QStringList chordMoves(const std::vector<int> &chords)
{
    QStringList moves;
    for (size_t k = 1; k < chords.size(); ++k) {
        const int r = ((chords[k] / 2 - chords[k - 1] / 2) % 12 + 12) % 12;
        // Picks the shorter way round the octave, with 6 counted as up: roots 9 to 5 give r = 8,
        // so "down 4".
        moves << (r > 6 ? QStringLiteral("down %1").arg(12 - r) : QStringLiteral("up %1").arg(r));
    }
    return moves;
}

QString chordReason(const std::vector<int> &chords, const std::optional<MusicalKey> &key)
{
    static const char *const major[12] = {"I", "bII", "II", "bIII", "III", "IV", "#IV", "V", "bVI", "VI", "bVII", "VII"};
    static const char *const minor[12] = {"I", "bII", "II", "III", "#III", "IV", "#IV", "V", "VI", "#VI", "VII", "#VII"};
    // Up to four different chords in order of first appearance, so a repeating loop is named once.
    // Without a key, the moves run between these chords and not through the full list.
    std::vector<int> distinct;
    for (int code : chords) {
        if (std::find(distinct.begin(), distinct.end(), code) != distinct.end())
            continue;
        distinct.push_back(code);
        if (distinct.size() == 4)
            break;
    }
    if (!key)
        return QStringLiteral("Same chords (") + chordMoves(distinct).join(QStringLiteral(", ")) + QLatin1Char(')');
    QStringList numerals;
    for (int code : distinct) {
        // The numeral is the root's distance above the key note. In a minor key with pitch class
        // 9, the codes 19, 10, 0 and 14 give distances 0, 8, 3 and 10, hence "i VI III VII"; odd
        // codes turn lower case.
        const int j = ((code / 2 - key->pitchClass) % 12 + 12) % 12;
        QString numeral = QString::fromLatin1(key->isMinor ? minor[j] : major[j]);
        if (((code % 2) + 2) % 2 == 1)
            numeral = numeral.toLower();
        numerals << numeral;
    }
    return QStringLiteral("Same chords (") + numerals.join(QLatin1Char(' ')) + QLatin1Char(')');
}

DatePhrase datePhrase(const std::optional<QDateTime> &a, const std::optional<QDateTime> &b)
{
    if (!a || !b || !a->isValid() || !b->isValid())
        return {};
    QDateTime early = a->toLocalTime();
    QDateTime late = b->toLocalTime();
    if (late < early)
        std::swap(early, late);
    // Whole days and months of local wall-clock time: 23:00 and 09:00 the next morning are
    // under a day apart, so the same day; a day across a clock change is still one day.
    qint64 days = early.date().daysTo(late.date());
    if (days > 0 && early.addDays(days) > late)
        --days;
    if (days < 1)
        return {QStringLiteral("Recorded the same day"), 0};
    const QDate from = early.date();
    const QDate to = late.date();
    int months = (to.year() - from.year()) * 12 + (to.month() - from.month());
    // A calendar month counts only once it is complete: 5 March 10:00 to 4 April 12:00 differs by
    // one month number, but 5 April 10:00 is later, so it stays at 0 months and reads as 30 days.
    if (months > 0 && early.addMonths(months) > late)
        --months;
    if (months > 0) {
        // The locale is fixed, so month names stay English on any system. Years appear only when
        // the two dates fall in different ones.
        const QLocale english(QLocale::English, QLocale::Australia);
        const QString pattern = from.year() == to.year() ? QStringLiteral("MMMM") : QStringLiteral("MMMM yyyy");
        const QString span = months == 1 ? QStringLiteral("a month") : QStringLiteral("%1 months").arg(months);
        return {QStringLiteral("Recorded %1 apart (%2 and %3)")
                    .arg(span, english.toString(from, pattern), english.toString(to, pattern)),
                months};
    }
    if (days == 1)
        return {QStringLiteral("Recorded a day apart"), 0};
    return {QStringLiteral("Recorded %1 days apart").arg(days), 0};
}

} // namespace vellory::ConnectionEngine
