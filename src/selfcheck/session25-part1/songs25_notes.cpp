/*
 * Holds the logic of the songs check that needs no running app: choosing the two songs, wording
 * the notes, judging them and comparing the snapshots. The stages fill a findings struct or pass
 * plain flags, and the matching note function returns one sentence plus its verdict. Readings that
 * should be false are negated before they are printed, so a flag in the text shows whether the
 * wanted outcome came about. Nothing here keeps state between calls.
 */
#include "selfcheck/session25-part1/songs25_notes.h"

#include "platform/name_order.h"
#include "selfcheck/core/quoted_list.h"
#include "selfcheck/session25-part1/memo_screen25_notes.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace vellory {
namespace {

// A missing text prints as the quoted word none, which keeps the sentence readable when no card
// showed. The verdicts compare the optional itself, not this text.
QString songs25Quoted(const std::optional<QString> &text)
{
    return QLatin1Char('"') + text.value_or(QStringLiteral("none")) + QLatin1Char('"');
}

QStringList songs25Parts(const QList<Songs25Section> &sections)
{
    QStringList parts;
    for (const Songs25Section &section : sections)
        parts << section.part;
    return parts;
}

} // namespace

// Song A needs at least three memos because the card stage removes its first three and expects a
// card that says 3. Song B may stand before A in the list: with 1, 2, 5 and 2 memos in stored
// order, A is the third song and B the second.
std::optional<std::pair<Song, Song>> songs25Pick(const QList<Song> &songs,
                                                 const std::function<QList<Memo>(const QUuid &)> &memosOf)
{
    const auto firstWithMore = [&](qsizetype than, const std::optional<QUuid> &other) -> std::optional<Song> {
        // An empty `other` is unequal to every id, so the first search excludes no song, while the
        // second skips song A.
        for (const Song &song : songs)
            if (song.id != other && memosOf(song.id).size() > than)
                return song;
        return std::nullopt;
    };
    // The bound is exclusive: 2 here means three memos or more, and 1 below means two or more.
    const std::optional<Song> a = firstWithMore(2, std::nullopt);
    if (!a)
        return std::nullopt;
    const std::optional<Song> b = firstWithMore(1, a->id);
    if (!b)
        return std::nullopt;
    return std::pair{*a, *b};
}

// A fixed list that goes into the gear note's text. It is not read from the screen and has no part
// in the verdict.
QStringList songSettingsRows()
{
    return {QStringLiteral("Name"),   QStringLiteral("Colour"),      QStringLiteral("Naming style"),
            QStringLiteral("Finished"), QStringLiteral("Export song"), QStringLiteral("Break up song")};
}

// Sorts a copy and compares it with the original. The sort is stable, so titles that tie keep
// their places and do not count as out of order. Titles a, c, b sort to a, b, c and give false; a
// section with one title or none gives true.
QList<bool> titlesInNameOrder(const QList<Songs25Section> &sections)
{
    QList<bool> flags;
    for (const Songs25Section &section : sections) {
        QStringList sorted = section.titles;
        std::stable_sort(sorted.begin(), sorted.end(), nameComesFirst);
        flags << (sorted == section.titles);
    }
    return flags;
}

QStringList memoSortTitles(const QList<SongMemoSort> &sorts)
{
    QStringList titles;
    for (SongMemoSort sort : sorts)
        titles << storedText(sort);
    return titles;
}

// Uses the same comparison as titlesInNameOrder, so the two agree on what name order is; memos
// whose titles tie keep the order they came in.
void sortMemosByTitle(QList<Memo> &memos)
{
    std::stable_sort(memos.begin(), memos.end(), [](const Memo &a, const Memo &b) { return nameComesFirst(a.title, b.title); });
}

// The conversion to local time comes before the date is taken, because the day can differ: 23:30
// UTC on a Monday is already Tuesday at UTC+2.
QDateTime todayAt(int hour, const QDateTime &now) { return QDateTime(now.toLocalTime().date(), QTime(hour, 0, 0)); }

Songs25Note gearNote(bool gear, bool colourButton)
{
    return {QStringLiteral("the song's page has the settings gear (") + screen25Flag(gear) +
                QStringLiteral(") and no colour button (") + screen25Flag(!colourButton) +
                QStringLiteral("); Song settings has ") + quotedList(songSettingsRows()),
            gear && !colourButton};
}

Songs25Note sortNote(const SortFindings &f)
{
    // Only the part names and their sequence are compared here. Sorting may reorder titles within
    // a section, but a section that moved, vanished or appeared makes this false.
    const bool inPlace = songs25Parts(f.after) == songs25Parts(f.before);
    const QString text = QStringLiteral("Sort by Name on ") + f.songName + QStringLiteral(": sections stay in place (") +
                         screen25Flag(inPlace) + QStringLiteral("), names in order inside each (") +
                         screen25FlagList(titlesInNameOrder(f.after)) + QStringLiteral("); remembered for the song (") +
                         screen25Flag(f.remembered) + QStringLiteral("), another song keeps My order (") +
                         screen25Flag(f.otherKeepsMyOrder) + QStringLiteral("); Clear is My order again (") +
                         screen25Flag(f.clearIsMyOrder) + QStringLiteral("); the button is on the page (") +
                         screen25Flag(f.buttonOnPage) + QLatin1Char(')');
    // The expected menu titles, order included. They count in the verdict but are not printed, so
    // a mismatch here fails the note without showing in its text.
    const QStringList five{QStringLiteral("My order"), QStringLiteral("Newest"), QStringLiteral("Oldest"),
                           QStringLiteral("Name"), QStringLiteral("Longest")};
    return {text, inPlace && f.otherKeepsMyOrder && f.remembered && f.clearIsMyOrder && f.buttonOnPage &&
                      f.orderTitles == five};
}

QString radiusText(double radius)
{
    QString text = QString::number(radius, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

Songs25Note glowNote(const GlowFindings &f)
{
    // Cut to a whole number for the sentence only. At a scale of 1.25 the blur is 17.5 and prints
    // as 17.
    const int blur = int(f.scale * 14);
    const QString text = QStringLiteral("a finished song: its page's title has the gold Finished tag (") +
                         screen25Flag(f.tag) + QStringLiteral("); its card glows (") + screen25Flag(f.glow) +
                         QStringLiteral("): a ") + QString::number(blur) + QStringLiteral(" point blur (layer radius ") +
                         (f.radius ? radiusText(*f.radius) : QStringLiteral("none")) +
                         QStringLiteral("), breathing 25 to 40% over 4 s (") + screen25Flag(f.breathing) +
                         QStringLiteral("), 30% still with Reduce Motion");
    // The expected radius is half the uncut blur, 8.75 at a scale of 1.25, so it must not be
    // worked out from `blur`, which would give 8.5. The small tolerance absorbs floating-point
    // rounding, and a missing reading fails.
    const bool radiusRight = f.radius && std::abs(*f.radius - f.scale * 14 * 0.5) < 1e-9;
    return {text, f.tag && f.glow && f.breathing && radiusRight};
}

// `again` is the reading from the second visit, where a popup is the failure; it is negated in
// both the text and the verdict.
Songs25Note soundsPopupNote(bool shown, bool seen, bool again)
{
    return {QStringLiteral("the first time Sounds opens its popup shows (") + screen25Flag(shown) +
                QStringLiteral(") headed \"Sounds\", \"Every memo, grouped by what's in it. Pick keys, guitar or vocals "
                               "to hear just those.\", and counts as seen (") +
                screen25Flag(seen) + QStringLiteral("); not again (") + screen25Flag(!again) + QLatin1Char(')'),
            shown && seen && !again};
}

// The verdict needs the exact card text, so rewording the card in the app means changing it here
// too.
Songs25Note breakUpNote(const QString &songName, const CardReading &card, bool broughtBack)
{
    return {QStringLiteral("breaking up ") + songName + QStringLiteral(": a card ") + songs25Quoted(card.text) +
                QStringLiteral(" with Undo (") + screen25Flag(card.undo) + QStringLiteral("), which brings the song back (") +
                screen25Flag(broughtBack) + QLatin1Char(')'),
            card.text == QLatin1String("Song broken up.") && card.undo && broughtBack};
}

// Covers three separate changes: a combine undone from its card, a removal of three memos, and a
// second combine with the cards turned off. The seconds and the slide time are only printed and do
// not affect the verdict.
Songs25Note combineNote(const CombineFindings &f)
{
    const QString text =
        QStringLiteral("combining songs shows a card ") + songs25Quoted(f.combined.text) + QStringLiteral(" with Undo (") +
        screen25Flag(f.combined.undo) + QStringLiteral("), and no toast (") + screen25Flag(f.noToast) +
        QStringLiteral("); its Undo puts the song back (") + screen25Flag(f.backAfterUndo) +
        QStringLiteral("); 3 memos removed: ") + songs25Quoted(f.removedCard) +
        QStringLiteral("; with \"Don't show this again\" chosen no card shows (") + screen25Flag(f.noCardWhenOff) +
        QStringLiteral(") and Ctrl+Z still undoes (") + screen25Flag(f.stillUndoes) + QStringLiteral("); it stays ") +
        QString::number(f.shownSeconds, 'f', 1) + QStringLiteral(" seconds, sliding in over 0.2 s");
    return {text, f.combined.text == QLatin1String("Songs combined.") && f.combined.undo && f.noToast &&
                      f.backAfterUndo && f.removedCard == QLatin1String("3 memos removed.") && f.noCardWhenOff &&
                      f.stillUndoes};
}

// The light readings are the negated dark ones. AutoFindings starts out with the failing value in
// each field, so a reading that was never taken cannot pass.
Songs25Note autoNote(const AutoFindings &f, bool examplesHold)
{
    const QString text = QStringLiteral("Auto: light at noon (") + screen25Flag(!f.darkAtNoon) +
                         QStringLiteral("), dark at 9 pm (") + screen25Flag(f.darkAt9pm) +
                         QStringLiteral("); at 9 am while something is being dragged or typed it waits (") +
                         screen25Flag(f.waited) + QStringLiteral(") and changes once that's over (") +
                         screen25Flag(!f.darkAfter) +
                         QStringLiteral("); with the desktop on Auto and dark, dark at 9 am (") +
                         screen25Flag(f.darkWithDesktop) + QStringLiteral("); the rules (examples) hold");
    return {text, !f.darkAtNoon && f.darkAt9pm && f.waited && !f.darkAfter && f.darkWithDesktop && examplesHold};
}

QStringList songs25NotPutBack(const Songs25Keep &before, const Songs25Keep &after)
{
    QStringList differ;
    // Adds a name only on a difference, so the order of the calls below is the order of the names
    // in the log.
    const auto check = [&differ](bool same, const char *name) {
        if (!same)
            differ << QString::fromLatin1(name);
    };
    check(after.songs == before.songs, "songs");
    check(after.removedIDs == before.removedIDs, "removed memos");
    check(after.finishedA == before.finishedA, "finished mark");
    // Both songs' colours share one name, so a difference in either is reported once.
    check(after.colourA == before.colourA && after.colourB == before.colourB, "colours");
    check(after.sortA == before.sortA, "memo order");
    // Settings read back from the file may come as text where they went in as a flag.
    const auto sameSetting = [](const QVariant &a, const QVariant &b) {
        // Validity is compared as well because an unset key and a stored empty text both read as
        // empty text. A stored false and the text "false" count as the same.
        return a.isValid() == b.isValid() && a.toString() == b.toString();
    };
    check(sameSetting(after.appearance, before.appearance), "appearance");
    check(sameSetting(after.cardsOff, before.cardsOff), "bigChangeCardsOff");
    check(sameSetting(after.soundsSeen, before.soundsSeen), "soundsIntroSeen");
    return differ;
}

} // namespace vellory
