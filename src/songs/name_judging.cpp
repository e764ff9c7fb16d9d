/*
 * Makes names in a style, weighs a proposed name against the current one, and mends existing
 * names. Nearly all comparisons run on text that is lower-cased and squashed, so spelling
 * differences that squashing removes do not count as a change. The idea of a gain runs through the
 * judging: a piece of the input counts when the proposal holds it and the current name does not.
 * Whether to offer a rename is a yes or no answer from several tests, while the score is worked
 * out apart from it and does not check them. The mending functions treat names as pieces joined by
 * underscores.
 */
#include "songs/name_judging.h"

#include "songs/naming_text.h"
#include "songs/title_pieces.h"

namespace vellory::WildNames {

namespace {

constexpr qsizetype kLongestName = 60;

QString lowerSquash(const QString &text) { return squash(text.toLower()); }

bool present(const std::optional<QString> &text) { return text && !text->isEmpty(); }

// These two labels name no sound worth writing, so they neither justify a longer name nor add to
// its score.
QStringList countedLabels(const QStringList &labels)
{
    QStringList out;
    for (const QString &label : labels)
        if (label != QLatin1String("Talking") && label != QLatin1String("Not sure"))
            out.append(label);
    return out;
}

std::optional<QString> keyText(const NameInput &input)
{
    if (!input.key)
        return std::nullopt;
    return TidyNamer::keyWord(input.key->pitchClass, input.key->isMinor);
}

std::optional<QString> tempoText(const NameInput &input)
{
    if (!input.bpm)
        return std::nullopt;
    return QString::number(*input.bpm);
}

} // namespace

QString styledName(const NameInput &input, NamingScheme scheme)
{
    if (isUnderscoreJoined(input.title) && !kind(input.title, false, input.keepWords))
        return restyleTidyName(input.title, input, scheme);
    return TidyNamer::name(input, scheme);
}

bool holdsSquashed(const QString &text, const QString &squashedName)
{
    // Only `text` is squashed here; the name must come in squashed and lower-cased already. Empty
    // text is refused because every string contains the empty one.
    const QString key = lowerSquash(text);
    return !key.isEmpty() && squashedName.contains(key);
}

QString joinedCapitalised(const QString &text)
{
    QString out;
    for (const QString &w : words(text))
        out += naming::firstUpper(w);
    return out;
}

QString restyleTidyName(const QString &title, const NameInput &input, NamingScheme scheme)
{
    const QList<TidyNamer::Piece> pieces = TidyNamer::readTitle(title, input.keepWords);
    // Taken from the title before anything is added, so the additions are not checked against one
    // another.
    const QString squashedTitle = lowerSquash(title);
    const auto hasRole = [&pieces](TidyNamer::Role role) {
        for (const TidyNamer::Piece &p : pieces)
            if (p.role == role)
                return true;
        return false;
    };
    QStringList additions;
    if (present(input.part) && !holdsSquashed(*input.part, squashedTitle))
        additions.append(joinedCapitalised(*input.part));
    if (scheme == NamingScheme::songPartKeyBPM) {
        if (input.key && !hasRole(TidyNamer::Role::key))
            additions.append(*keyText(input));
        if (input.bpm && !hasRole(TidyNamer::Role::tempo))
            additions.append(*tempoText(input));
    } else if (input.number) {
        // A last piece of one or two digits is taken for a take number already there:
        // "Moon_Verse_02" gets no second one, whatever the input's number is.
        static const QRegularExpression counter = naming::pattern(QStringLiteral(R"(^\d{1,2}$)"), false);
        const QStringList parts = title.split(QLatin1Char('_'), Qt::SkipEmptyParts);
        if (parts.isEmpty() || !counter.match(parts.last()).hasMatch())
            additions.append(TidyNamer::takeNumberText(*input.number, scheme));
    }
    QString result = title;
    for (const QString &addition : additions) {
        if (addition.isEmpty())
            continue;
        // The 1 is for the underscore. Each addition is tried by itself: on a title of 55
        // characters "Chorus" would make 62 and is left out, while "120" after it makes 59 and
        // goes in. The title itself is never cut.
        if (naming::characterCount(result) + 1 + naming::characterCount(addition) <= kLongestName)
            result += QLatin1Char('_') + addition;
    }
    return result;
}

QStringList styleWords(const NameInput &input, std::optional<NamingScheme> scheme)
{
    QStringList collected;
    if (present(input.song))
        collected.append(*input.song);
    if (present(input.part))
        collected.append(*input.part);
    if (const auto k = keyText(input))
        collected.append(*k);
    if (const auto t = tempoText(input))
        collected.append(*t);
    if (present(input.vibe))
        collected.append(*input.vibe);
    // The hook goes in word by word, so one of its words is enough to count, whereas the song and
    // the part must be found whole.
    if (present(input.hook))
        collected.append(words(*input.hook));
    // Without a scheme the take number is left out, since its text depends on the style.
    if (scheme && *scheme != NamingScheme::songPartKeyBPM && input.number)
        collected.append(TidyNamer::takeNumberText(*input.number, *scheme));
    collected.append(countedLabels(input.instruments));
    QStringList out;
    for (const QString &w : collected)
        if (const QString s = lowerSquash(w); !s.isEmpty())
            out.append(s);
    return out;
}

bool isWorthOffering(const QString &proposed, const QString &current, const QStringList &styleWords)
{
    const QString p = lowerSquash(proposed);
    const QString c = lowerSquash(current);
    // A proposal no longer than the current name passes at once, with no style word needed.
    if (naming::characterCount(p) <= naming::characterCount(c))
        return true;
    for (const QString &w : styleWords)
        if (p.contains(w) && !c.contains(w))
            return true;
    return false;
}

// Both names must be squashed and lower-cased by the caller. Absent text, or text that squashes to
// nothing, is never a gain.
bool isGained(const std::optional<QString> &text, const QString &proposedSquashed, const QString &currentSquashed)
{
    if (!text)
        return false;
    const QString key = lowerSquash(*text);
    return !key.isEmpty() && proposedSquashed.contains(key) && !currentSquashed.contains(key);
}

int offerScore(const QString &current, const QString &proposed, const NameInput &input, std::optional<Kind> kind)
{
    const QString p = lowerSquash(proposed);
    const QString c = lowerSquash(current);
    // Points add up without a cap: gaining the song and the part on a title of kind date gives 30
    // + 20 + 12 = 62. The hook counts once however many of its words are gained, but each counted
    // sound label adds its own 4.
    int score = 0;
    if (isGained(input.song, p, c))
        score += 30;
    if (isGained(input.part, p, c))
        score += 20;
    if (present(input.hook)) {
        for (const QString &w : words(*input.hook)) {
            if (isGained(w, p, c)) {
                score += 15;
                break;
            }
        }
    }
    if (isGained(keyText(input), p, c))
        score += 10;
    if (isGained(tempoText(input), p, c))
        score += 10;
    if (isGained(input.vibe, p, c))
        score += 4;
    for (const QString &label : countedLabels(input.instruments))
        if (isGained(label, p, c))
            score += 4;
    if (kind == Kind::date || kind == Kind::jumbled)
        score += 12;
    return score;
}

bool wouldOffer(const QString &current, const QString &proposed, const NameInput &input,
                std::optional<NamingScheme> scheme)
{
    // All the tests must pass. The first three reject proposals that say the same as the current
    // name, the next two reject names that repeat themselves or fail the song check, and only then
    // is the length weighed.
    return proposed != current && !sameSquashed(proposed, current) && tidyKey(proposed) != tidyKey(current) &&
           !repeatsItself(proposed) && holdsSongName(proposed, input.song) &&
           isWorthOffering(proposed, current, styleWords(input, scheme));
}

QString mendRepeats(const QString &name)
{
    if (!repeatsItself(name))
        return name;
    QStringList kept;
    QSet<QString> seen;
    for (const QString &piece : name.split(QLatin1Char('_'), Qt::SkipEmptyParts)) {
        const QStringList pieceWords = words(piece);
        QStringList fresh;
        // Words without letters, such as numbers, are always fresh. `seen` grows only after the
        // whole piece is checked, so a word said twice inside one piece is left alone here. "Moon
        // River_Moon Chorus_02" becomes "Moon River_Chorus_02".
        for (const QString &w : pieceWords)
            if (!naming::hasLetter(w) || !seen.contains(w.toLower()))
                fresh.append(w);
        for (const QString &w : pieceWords)
            if (naming::hasLetter(w))
                seen.insert(w.toLower());
        if (fresh.size() == pieceWords.size()) {
            // Fresh words can still spell a piece already kept, because shortened pieces are run
            // together: in "Moon_Moon River Bank_riverbank" the second piece becomes "RiverBank",
            // and the third is dropped for matching it.
            bool repeated = false;
            if (naming::hasLetter(piece))
                for (const QString &k : kept)
                    if (k.toLower() == piece.toLower())
                        repeated = true;
            if (!repeated)
                kept.append(piece);
        } else {
            // What is left must hold a letter, so "Moon_Moon 2" becomes "Moon" and not "Moon_2".
            const QString joined = fresh.join(QString());
            if (naming::hasLetter(joined))
                kept.append(joined);
        }
    }
    return kept.join(QLatin1Char('_'));
}

QString renameSongPiece(const QString &name, const QString &oldSong, const QString &newSong)
{
    QStringList pieces = name.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return name;
    const QString oldKey = lowerSquash(oldSong);
    // Only the first piece is compared, and it must be the whole old song name. "MoonRiver_Chorus"
    // with "Moon River" renamed to "Blue Sky" gives "BlueSky_Chorus"; a name that does not match
    // comes back unchanged.
    if (oldKey.isEmpty() || oldKey != lowerSquash(pieces.first()))
        return name;
    const QString piece = TidyNamer::camelWords(words(newSong));
    if (piece.isEmpty())
        return name;
    pieces[0] = piece;
    return pieces.join(QLatin1Char('_'));
}

} // namespace vellory::WildNames
