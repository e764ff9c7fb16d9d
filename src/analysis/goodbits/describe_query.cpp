/*
 * Reads a typed search into sound readings and leftover words. parse() first lifts a key and then
 * a tempo number out of the lower-cased text, as both can span several words, then looks the
 * remaining pieces up in the word tables and sorts the readings by group. removing() takes a
 * reading's word back out of the search as typed, and plainPhrase() trims a search to be used
 * whole. The example checks run these functions on fixed searches.
 */
#include "analysis/goodbits/describe_query.h"

#include "analysis/features/musical_key.h"
#include "platform/logger.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>

namespace vellory {

namespace {

const QHash<QString, QString> &labelWords()
{
    // Listed by label, then turned round once into word to label. The words must be lower-case, as
    // parse() looks up lower-cased text, and a word listed under two labels would keep the later
    // one.
    static const QHash<QString, QString> table = [] {
        const std::pair<const char *, QStringList> rows[] = {
            {"Keys", {"piano", "keys", "keyboard", "keyboards", "synth", "synths", "organ", "rhodes"}},
            {"Guitar", {"guitar", "guitars", "strum", "strumming"}},
            {"Bass", {"bass"}},
            {"Beat", {"drums", "drum", "beat", "beats"}},
            {"Perc", {"perc", "percussion", "shaker", "claps"}},
            {"Vocals", {"vocals", "vocal", "voice", "singing", "sung", "sing"}},
            {"Humming", {"hum", "humming", "hummed"}},
            {"Whistling", {"whistle", "whistling"}},
            {"Talking", {"talking", "talk", "spoken"}},
        };
        QHash<QString, QString> t;
        for (const auto &[label, words] : rows)
            for (const QString &w : words)
                t.insert(w, QString::fromLatin1(label));
        return t;
    }();
    return table;
}

// A lone "minor" or "major" is looked up here; one that follows a note letter has normally been
// taken out as a key before.
const QHash<QString, DescribeQuery::Mode> &modeWords()
{
    static const QHash<QString, DescribeQuery::Mode> table{
        {"dark", DescribeQuery::Mode::minor},  {"sad", DescribeQuery::Mode::minor},
        {"moody", DescribeQuery::Mode::minor}, {"minor", DescribeQuery::Mode::minor},
        {"happy", DescribeQuery::Mode::major}, {"bright", DescribeQuery::Mode::major},
        {"major", DescribeQuery::Mode::major}};
    return table;
}

const QHash<QString, DescribeQuery::Tempo> &tempoWords()
{
    static const QHash<QString, DescribeQuery::Tempo> table{{"slow", DescribeQuery::Tempo::slow},
                                                            {"fast", DescribeQuery::Tempo::fast}};
    return table;
}

// Semitones above C for a lower-case natural note; the accidental is added by parse().
int noteValue(QChar letter)
{
    switch (letter.unicode()) {
    case 'c': return 0;
    case 'd': return 2;
    case 'e': return 4;
    case 'f': return 5;
    case 'g': return 7;
    case 'a': return 9;
    default: return 11; // 'b'; the pattern admits only a to g
    }
}

// Cuts punctuation at the ends and leaves it inside a word, so a piece of nothing but punctuation
// comes back empty. removing() keeps "#" because "c#" must still match the word its key was read
// from.
QString trimmed(const QString &text, bool keepHash)
{
    auto cut = [&](QChar c) { return c.isPunct() && !(keepHash && c == QLatin1Char('#')); };
    qsizetype from = 0, to = text.size();
    while (from < to && cut(text[from]))
        ++from;
    while (to > from && cut(text[to - 1]))
        --to;
    return text.mid(from, to - from);
}

// Counts code points, so an emoji stored as two UTF-16 units is one character.
qsizetype characterCount(const QString &text) { return text.toUcs4().size(); }

// The cases are positions in Reading::Kind, so reordering its alternatives or inserting one
// changes the grouping without a compile error.
int group(const DescribeQuery::Reading &r)
{
    switch (r.kind.index()) {
    case 0: return 0;         // label
    case 1: case 3: return 1; // mode, key
    default: return 2;        // tempo, bpm
    }
}

} // namespace

QString modeText(DescribeQuery::Mode mode) { return mode == DescribeQuery::Mode::minor ? "minor" : "major"; }
QString tempoText(DescribeQuery::Tempo tempo) { return tempo == DescribeQuery::Tempo::slow ? "slow" : "fast"; }

QString DescribeQuery::Reading::text() const
{
    // std::visit needs an overload for each alternative of Kind, so a new kind without one does
    // not compile.
    struct Visit
    {
        QString operator()(const Label &l) const { return l.label; }
        QString operator()(Mode m) const { return modeText(m); }
        QString operator()(Tempo t) const { return tempoText(t); }
        QString operator()(const Key &k) const { return k.name; }
        QString operator()(const Bpm &b) const { return QString::number(b.value) + QStringLiteral(" bpm"); }
    };
    return std::visit(Visit{}, kind);
}

DescribeQuery DescribeQuery::parse(const QString &input)
{
    // The lookbehind keeps the letter from being the end of a longer word: "idea minor" is not
    // read as A minor. The lookahead likewise refuses "minors".
    static const QRegularExpression keyPattern(
        QStringLiteral("(?<![a-z0-9#])([a-g])(#|b|\\x{266F}|\\x{266D})?\\s+(major|minor)(?![a-z])"),
        QRegularExpression::UseUnicodePropertiesOption);
    // Two or three digits with none in front, so "1120 bpm" gives no tempo, not 120. The blank is
    // optional, which lets "120bpm" through.
    static const QRegularExpression bpmPattern(QStringLiteral("(?<![0-9])([0-9]{2,3})\\s*bpm(?![a-z])"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression splitter(QStringLiteral("[\\s,]+"), QRegularExpression::UseUnicodePropertiesOption);

    DescribeQuery q;
    QString text = input.toLower();

    // One key is read, the first; a second one stays in the text and goes through the word loop
    // piece by piece.
    if (const QRegularExpressionMatch m = keyPattern.match(text); m.hasMatch()) {
        const QString matched = m.captured(0);
        const QStringList pieces = matched.split(splitter, Qt::SkipEmptyParts);
        const QString accidental = pieces[0].mid(1);
        // The pattern admits just sharps and flats here, so whatever is not a sharp is a flat.
        const int shift = accidental.isEmpty() ? 0
                          : (accidental == QLatin1String("#") || accidental == QChar(0x266F)) ? 1
                                                                                              : -1;
        const bool minor = pieces.size() > 1 && pieces[1] == QLatin1String("minor");
        // Adding 12 keeps C flat from going negative: 0 - 1 + 12 = 11. For "bb", 11 - 1 + 12 = 22
        // gives 10.
        const int pitchClass = (noteValue(pieces[0][0]) + shift + 12) % 12;
        const QString name = MusicalKey{pitchClass, minor}.name();
        q.readings.push_back({matched, Reading::Key{pitchClass, minor, name}});
        // Taking the key out stops its "minor" from being read again as a mode, and the space left
        // behind keeps the words on either side from running together.
        text.replace(m.capturedStart(0), m.capturedLength(0), QStringLiteral(" "));
    }

    if (const QRegularExpressionMatch m = bpmPattern.match(text); m.hasMatch()) {
        const QString matched = m.captured(0);
        q.readings.push_back({matched, Reading::Bpm{m.captured(1).toInt()}});
        text.replace(m.capturedStart(0), m.capturedLength(0), QStringLiteral(" "));
    }

    // Looks at the readings as they grow, so the loop below also sees what it has just added.
    auto has = [&](auto pred) { return std::any_of(q.readings.begin(), q.readings.end(), pred); };
    for (const QString &raw : text.split(splitter, Qt::SkipEmptyParts)) {
        const QString piece = trimmed(raw, false);
        if (piece.isEmpty())
            continue;
        if (auto l = labelWords().constFind(piece); l != labelWords().cend()) {
            // A repeated label is swallowed: "piano keys" gives one Keys reading from "piano", and
            // "keys" does not become a leftover word.
            if (!has([&](const Reading &r) {
                    const auto *x = std::get_if<Reading::Label>(&r.kind);
                    return x && x->label == *l;
                }))
                q.readings.push_back({piece, Reading::Label{*l}});
        } else if (auto m = modeWords().constFind(piece); m != modeWords().cend()) {
            // The first mode word wins and later ones are dropped, so "dark happy" is minor. A key
            // does not count as a mode, so "a minor dark" yields both.
            if (!has([](const Reading &r) { return std::holds_alternative<Mode>(r.kind); }))
                q.readings.push_back({piece, *m});
        } else if (auto t = tempoWords().constFind(piece); t != tempoWords().cend()) {
            if (!has([](const Reading &r) { return std::holds_alternative<Tempo>(r.kind); }))
                q.readings.push_back({piece, *t});
        } else {
            q.words.append(piece);
        }
    }
    // Single characters go once something was read, so "a piano" leaves no words; with no reading
    // they may be the whole search and stay.
    if (!q.readings.empty())
        q.words.removeIf([](const QString &w) { return characterCount(w) == 1; });
    // Stability matters within a group: labels keep their typed order, and a key or bpm, found
    // before the loop, stays ahead of a mode or tempo word.
    std::stable_sort(q.readings.begin(), q.readings.end(),
                     [](const Reading &a, const Reading &b) { return group(a) < group(b); });
    return q;
}

QString DescribeQuery::plainPhrase(const QString &text)
{
    // "#" is spared so that "f#" keeps its sharp.
    auto cut = [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || (c.isPunct() && c != QLatin1Char('#'));
    };
    qsizetype from = 0, to = text.size();
    while (from < to && cut(text[from]))
        ++from;
    while (to > from && cut(text[to - 1]))
        --to;
    // For "..." the first loop runs to the end, the two positions meet, and the text is returned
    // as it came.
    return from == to ? text : text.mid(from, to - from);
}

// The word must already be lower-case, as Reading::word is, because just the text's pieces are
// lower-cased for the comparison.
QString DescribeQuery::removing(const QString &word, const QString &text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    const QStringList wanted = word.split(blanks, Qt::SkipEmptyParts);
    QStringList pieces = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // One entry for each piece at the same index, even an empty one, so a position found here can
    // be removed from the pieces, which keep their typed case.
    QStringList compared;
    for (const QString &p : pieces)
        compared.append(trimmed(p.toLower(), true));
    if (!wanted.isEmpty()) {
        // The bound keeps the comparison inside the list and skips the loop when the word has more
        // pieces than the text. In "dark Slow piano", "slow" matches at 1 and "dark piano"
        // remains.
        for (qsizetype at = 0; at + wanted.size() <= compared.size(); ++at) {
            if (std::equal(wanted.begin(), wanted.end(), compared.begin() + at)) {
                pieces.remove(at, wanted.size());
                break;
            }
        }
    }
    return pieces.join(QLatin1Char(' '));
}

QStringList DescribeQuery::labels() const
{
    QStringList out;
    for (const Reading &r : readings)
        if (const auto *l = std::get_if<Reading::Label>(&r.kind))
            out.append(l->label);
    return out;
}

QStringList DescribeQuery::readingTexts() const
{
    QStringList out;
    for (const Reading &r : readings)
        out.append(r.text());
    return out;
}

// Stops at the first failed example, as each check returns through fail().
bool DescribeQuery::examplesHold()
{
    const Logger &log = appLogger();
    auto fail = [&](const char *what) {
        log.error("Describe example failed: %{public}s", QString::fromLatin1(what));
        return false;
    };
    const DescribeQuery dark = parse("dark slow piano");
    const DescribeQuery happy = parse("Happy FAST guitar, love");
    log.log("Describe example: %{public}s; %{public}s + %{public}s", dark.readingTexts().join(QStringLiteral(" · ")),
            happy.readingTexts().join(QStringLiteral(" · ")), happy.words.join(QLatin1Char(' ')));

    if (dark.labels() != QStringList{"Keys"} || !dark.first<Mode>() || *dark.first<Mode>() != Mode::minor ||
        !dark.first<Tempo>() || *dark.first<Tempo>() != Tempo::slow || !dark.words.isEmpty() ||
        dark.readingTexts() != QStringList{"Keys", "minor", "slow"})
        return fail("dark slow piano");
    if (happy.labels() != QStringList{"Guitar"} || !happy.first<Mode>() || *happy.first<Mode>() != Mode::major ||
        !happy.first<Tempo>() || *happy.first<Tempo>() != Tempo::fast || happy.words != QStringList{"love"})
        return fail("Happy FAST guitar, love");
    if (const DescribeQuery hum = parse("hum"); hum.labels() != QStringList{"Humming"} || !hum.words.isEmpty())
        return fail("hum");
    if (const DescribeQuery name = parse("Maria chorus");
        !name.readings.empty() || name.words != QStringList{"maria", "chorus"})
        return fail("a name and chorus");
    if (removing("slow", "dark Slow piano") != QLatin1String("dark piano"))
        return fail("taking slow out");
    // A key must not leave a separate mode reading behind.
    if (const DescribeQuery a = parse("A minor");
        a.readingTexts() != QStringList{"A minor"} || !a.words.isEmpty() || a.first<Mode>())
        return fail("A minor");
    // The key is found first, yet the label has to come out ahead of it.
    if (parse("f# minor piano").readingTexts() != QStringList{"Keys", "F# minor"})
        return fail("f# minor piano");
    // The readings are held first: a pointer into a query that ends with its statement dangles.
    const DescribeQuery bFlat = parse("Bb major");
    if (const auto *k = bFlat.first<Reading::Key>(); !k || k->pitchClass != 10)
        return fail("Bb major");
    const DescribeQuery tempo = parse("120 bpm");
    if (const auto *b = tempo.first<Reading::Bpm>(); !b || b->value != 120)
        return fail("120 bpm");
    if (!parse("120bpm").words.isEmpty())
        return fail("120bpm");
    if (parse("chorus 120 bpm").words != QStringList{"chorus"})
        return fail("chorus 120 bpm");
    // The word spans two pieces, so both must go together.
    if (removing("a minor", "A minor piano") != QLatin1String("piano"))
        return fail("taking a minor out");
    if (removing("120 bpm", "chorus 120 BPM") != QLatin1String("chorus"))
        return fail("taking 120 bpm out");
    return true;
}

// Goes through all the cases even after a failure, so each wrong one is logged.
bool DescribeQuery::plainPhraseExamplesHold()
{
    const std::pair<QString, QString> cases[] = {
        {"\"chorus\"", "chorus"}, {"Maria,", "Maria"},     {"f#", "f#"}, {"c# idea", "c# idea"},
        {"“velvet sky”", "velvet sky"}, {"...", "..."}, {"", ""},
    };
    bool ok = true;
    for (const auto &[in, out] : cases) {
        if (plainPhrase(in) != out) {
            appLogger().error("Plain phrase example failed: %{public}s", in);
            ok = false;
        }
    }
    return ok;
}

} // namespace vellory
