/*
 * Plans new names for memos, either as a resumable pass over the library or for a batch being
 * filed into songs. In a pass, start() takes a snapshot of song words, recurring titles,
 * placements and hand-typed names, and advance() then works through the ordered memos, keeping its
 * progress and the taken names in the TidyPass. planFiling() is a separate run that also settles
 * take numbers through FilingTakes. Both build a NameInput for a memo, turn it into a proposal,
 * and let offered() decide whether that proposal is worth showing.
 */
#include "songs/tidy_pass.h"

#include "library/memo.h"
#include "platform/assert_main_thread.h"
#include "songs/name_judging.h"
#include "songs/name_pieces.h"
#include "songs/songs_model.h"

#include <QRegularExpression>
#include <algorithm>

namespace vellory {

namespace {

int letterCount(const QString &text)
{
    // Counts UTF-16 units, so a letter stored as a surrogate pair adds nothing.
    int n = 0;
    for (const QChar c : text)
        if (c.isLetter())
            ++n;
    return n;
}

} // namespace

QStringList letterDigitWords(const QString &text)
{
    QStringList out;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Joins a surrogate pair so that the letter test sees the whole code point; the step at
        // the loop's end then skips its second half. Punctuation cuts words too: "don't" gives
        // "don" and "t".
        const char32_t cp = text.at(i).isHighSurrogate() && i + 1 < text.size()
                                ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1))
                                : char32_t(text.at(i).unicode());
        const qsizetype width = cp > 0xFFFF ? 2 : 1;
        if (QChar::isLetter(cp) || QChar::isDigit(cp) || QChar::isNumber(cp)) {
            current.append(text.mid(i, width));
        } else if (!current.isEmpty()) {
            out.append(current);
            current.clear();
        }
        i += width - 1;
    }
    if (!current.isEmpty())
        out.append(current);
    return out;
}

// Keep words are matched by exact spelling, so `key` and `keep` must both be in lower case. With
// three memos "maple street" passes, while "maple street corner cafe" fails on its four words. An
// unset namesPart rules nothing out.
bool isRecurringPlace(const QString &key, int count, const QSet<QString> &keep,
                      const std::function<bool(const QString &)> &namesPart)
{
    if (count < 3)
        return false;
    const QStringList words = key.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() >= 4)
        return false;
    if (!keep.isEmpty())
        for (const QString &w : words)
            if (keep.contains(w))
                return false;
    return !(namesPart && namesPart(key));
}

QString renamedCountText(qint64 count)
{
    if (count == 1)
        return QStringLiteral("1 memo renamed.");
    return QString::number(count) + QStringLiteral(" memos renamed.");
}

qint64 nextFilingTake(const QStringList &part, const QStringList &taken, qint64 kept, const FilingTakes &takes)
{
    // A matching name without a number counts as take 1, so the next one is 2. With `kept` at 2
    // and a matching name numbered 4 the result is 5; with no match and `kept` at 0 it is 1. Words
    // must match in order and spelling.
    qint64 highest = kept;
    for (const QString &name : taken) {
        const FilingTakes::Parsed parsed = takes.parseTake(name);
        if (parsed.words == part)
            highest = std::max(highest, parsed.number.value_or(1));
    }
    return highest + 1;
}

TidyPlanner::TidyPlanner(const SongsModel &songs, TidySource source) : m_songs(songs), m_source(std::move(source)) {}

QSet<QString> TidyPlanner::songNameWords() const
{
    QSet<QString> words;
    for (const Song &song : m_songs.state().songs)
        for (const QString &w : letterDigitWords(song.name.toLower()))
            words.insert(w);
    return words;
}

QSet<QString> TidyPlanner::recurringTitles(const QSet<QString> &keep) const
{
    QHash<QString, int> counts;
    for (const Memo &memo : m_songs.allMemos()) {
        // Counts original titles, so renaming a memo does not change which titles recur. The
        // recorder's default "new recording" is left out, however often it occurs.
        const std::optional<QString> key = dropTrailingNumber(memo.originalTitle);
        if (!key || *key == QLatin1String("new recording"))
            continue;
        ++counts[*key];
    }
    QSet<QString> places;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (isRecurringPlace(it.key(), it.value(), keep, m_source.namesPart))
            places.insert(it.key());
    return places;
}

// Must derive the key just as recurringTitles does, or looking it up in the set of places would
// miss.
std::optional<QString> TidyPlanner::placeKey(const Memo &memo) const { return dropTrailingNumber(memo.originalTitle); }

NameInput TidyPlanner::nameInput(const Memo &memo, const std::optional<QUuid> &song, std::optional<qint64> number,
                                 const QSet<QString> &keep, const QSet<QString> &places) const
{
    NameInput input;
    if (song) {
        for (const Song &s : m_songs.state().songs)
            if (s.id == *song) {
                input.song = s.name;
                break;
            }
        input.vibe = m_source.songVibe ? m_source.songVibe(*song) : QString();
    }
    // A name typed by hand is the user's own text and is read as it stands. Any other memo is read
    // from its original title, so an earlier tidy name is not fed back into the next one.
    const bool hand = m_songs.handNamed().contains(memo.id);
    input.title = hand ? memo.title : memo.originalTitle;
    if (m_source.facts) {
        TidySource::Facts facts = m_source.facts(memo);
        input.part = std::move(facts.part);
        input.key = facts.key;
        input.bpm = facts.bpm;
        input.instruments = std::move(facts.instruments);
    }
    input.number = number;
    input.keepWords = keep;
    const QString key = placeKey(memo).value_or(QString());
    const bool keyIsPlace = places.contains(key);
    input.isPlace = !hand && keyIsPlace;

    // The heard hook is asked for when the title has at most two letters of idea words, or when
    // its key is a place. This tests keyIsPlace, not input.isPlace, so a hand-named memo whose
    // original title was a place is asked about as well.
    const bool namesIdea = letterCount(TidyNamer::ideaWords(input.title, keep).join(QString())) > 2;
    if (!(namesIdea && !keyIsPlace) && m_source.heardHook)
        input.hook = m_source.heardHook(memo.id);
    return input;
}

QString TidyPlanner::proposal(const NameInput &input, NamingScheme scheme)
{
    // Both tests are needed: an underscore title that WildNames still sorts into some kind goes to
    // the name builder like any other.
    if (WildNames::isUnderscoreJoined(input.title) && !WildNames::kind(input.title, false, input.keepWords))
        return WildNames::restyleTidyName(input.title, input, scheme);
    return TidyNamer::name(input, scheme);
}

bool TidyPlanner::offered(const QString &title, const QString &proposal, const NameInput &input, NamingScheme scheme,
                          std::optional<WildNames::Kind> kind)
{
    // A title without a kind is not wild, so it is left alone whatever the proposal looks like.
    return kind.has_value() && WildNames::wouldOffer(title, proposal, input, scheme);
}

NamingScheme TidyPlanner::schemeFor(const std::optional<QUuid> &song, NamingScheme fallback) const
{
    if (song && m_source.songStyle)
        if (const auto own = m_source.songStyle(*song))
            return *own;
    return fallback;
}

TidyPass TidyPlanner::start(NamingScheme scheme) const
{
    assertMainThread();
    TidyPass pass;
    pass.scheme = scheme;
    pass.keep = songNameWords();
    for (const Song &song : m_songs.state().songs) {
        const QList<Memo> memos = m_songs.memosOfSong(song.id);
        // Inserting replaces an earlier entry, so a memo listed in several songs keeps its place
        // in the last of them.
        for (qsizetype i = 0; i < memos.size(); ++i)
            pass.placement.insert(memos[i].id, TidyPass::Place{song.id, int(i + 1)});
    }
    const QList<Memo> loose = m_songs.memosOfSong(SongsModel::looseIdeasID());
    // A place in a song wins over one among the loose ideas.
    for (qsizetype i = 0; i < loose.size(); ++i)
        if (!pass.placement.contains(loose[i].id))
            pass.placement.insert(loose[i].id, TidyPass::Place{std::nullopt, int(i + 1)});
    if (m_source.stamp)
        pass.stamp = m_source.stamp();
    pass.places = recurringTitles(pass.keep);
    const QSet<QString> &hand = m_songs.handNamed();
    for (const Memo &memo : m_songs.allMemos()) {
        // Hand-typed names are reserved up front and get no proposal. The current titles of other
        // memos are not reserved, which lets a memo be given the name it already has.
        if (hand.contains(memo.id))
            pass.used.insert(memo.title.toLower());
        else
            pass.order.append(memo);
    }
    // Stable, so memos with equal dates keep the model's order.
    std::stable_sort(pass.order.begin(), pass.order.end(),
                     [](const Memo &a, const Memo &b) { return a.date < b.date; });
    return pass;
}

void TidyPlanner::advance(TidyPass &pass, qsizetype count) const
{
    assertMainThread();
    // A negative count does nothing, and a count past the end stops at the last memo.
    const qsizetype end = std::min(pass.next + std::max<qsizetype>(count, 0), pass.order.size());
    for (qsizetype i = pass.next; i < end; ++i) {
        const Memo &memo = pass.order.at(i);
        const auto place = pass.placement.constFind(memo.id);
        const bool placed = place != pass.placement.cend();
        const std::optional<QUuid> song = placed ? place->song : std::nullopt;
        const std::optional<qint64> number = placed ? std::optional<qint64>(place->number) : std::nullopt;
        const NameInput input = nameInput(memo, song, number, pass.keep, pass.places);
        const NamingScheme scheme = schemeFor(song, pass.scheme);
        const QString proposed = proposal(input, scheme);
        // uniqueName gets the same pass.used in each slice, so the place where a slice ends does
        // not affect the names.
        const QString unique = uniqueName(proposed, pass.used, scheme);
        const auto kind = WildNames::kindLooseSplit(input.title, input.isPlace, pass.keep);
        // The offer is judged on the plain proposal, before it is made unique. If uniqueness
        // forced a change, the score drops by 8, for instance from 20 to 12. The name itself is
        // stored for every memo, offered or not.
        if (offered(input.title, proposed, input, scheme, kind))
            pass.wild.insert(memo.id, WildNames::offerScore(input.title, proposed, input, kind) -
                                          (unique != proposed ? 8 : 0));
        pass.names.insert(memo.id, unique);
    }
    pass.next = std::max(pass.next, end);
}

QHash<QString, QString> TidyPlanner::planFiling(const QList<Memo> &memos, const QHash<QString, QUuid> &filing,
                                                const QHash<QString, QString> &current, NamingScheme appScheme,
                                                FilingTakes &takes) const
{
    const bool anyFiled = std::any_of(memos.cbegin(), memos.cend(), [&](const Memo &m) { return filing.contains(m.id); });
    if (!anyFiled)
        return current;
    const QSet<QString> keep = songNameWords();
    const QSet<QString> places = recurringTitles(keep);
    QSet<QString> used;
    // Starts from all titles now in the library plus the planned tidy names, so a filing name is
    // checked against both.
    for (const Memo &m : m_songs.allMemos())
        used.insert(m.title.toLower());
    for (const QString &name : current)
        used.insert(name.toLower());

    QList<Memo> ordered = memos;
    // The id breaks ties between equal dates, so take numbers do not depend on the order in which
    // the memos were passed in.
    std::sort(ordered.begin(), ordered.end(), [](const Memo &a, const Memo &b) {
        if (a.date != b.date)
            return a.date < b.date;
        return a.id < b.id;
    });

    QHash<QString, QString> result;
    QHash<QUuid, QStringList> given; // names this call gave, per song
    for (const Memo &memo : ordered) {
        const auto into = filing.constFind(memo.id);
        // A memo that is not being filed keeps its planned name, or stays out of the result if it
        // has none.
        if (into == filing.cend()) {
            if (current.contains(memo.id))
                result.insert(memo.id, current.value(memo.id));
            continue;
        }
        const QUuid song = *into;
        const NamingScheme scheme = schemeFor(song, appScheme);
        // A first proposal without a number yields the part words, which are needed to look up the
        // number for the second, real proposal.
        const NameInput input0 = nameInput(memo, song, std::nullopt, keep, places);
        const QStringList part = takes.parseTake(proposal(input0, scheme)).words;
        QStringList taken;
        for (const Memo &m : m_songs.memosOfSong(song))
            taken.append(m.title);
        // Names given earlier in this call are not in the model yet. Without them, two memos filed
        // into the same song for the same part could get the same number.
        taken.append(given.value(song));
        const qint64 number = nextFilingTake(part, taken, takes.highestTakeNumber(part, song), takes);
        const NameInput input = nameInput(memo, song, number, keep, places);
        QString proposed = proposal(input, scheme);
        // Take 1 stays unwritten, in line with nextFilingTake reading a missing number as 1. From
        // 2 on, the number is appended if the proposal does not show it.
        if (number >= 2 && !takes.parseTake(proposed).number)
            proposed += separator(scheme) + QString::number(number);
        const auto kind = WildNames::kindLooseSplit(input.title, input.isPlace, keep);
        if (offered(input.title, proposed, input, scheme, kind)) {
            // Frees the memo's own planned name first, or the memo could collide with itself.
            if (current.contains(memo.id))
                used.remove(current.value(memo.id).toLower());
            const QString name = uniqueName(proposed, used, scheme);
            result.insert(memo.id, name);
            given[song].append(name);
            // Recorded just for names that are offered, so a memo that keeps its current name uses
            // up no take number.
            takes.recordTakeNumber(number, part, song);
        } else if (current.contains(memo.id)) {
            result.insert(memo.id, current.value(memo.id));
        }
    }
    return result;
}

} // namespace vellory
