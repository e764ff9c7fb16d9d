/*
 * Turns what the stages found into a line of text and a verdict, and holds the small helpers that
 * both sides use. Each note function takes plain values or a findings struct and builds its text
 * whether or not the verdict holds, so a failing run still shows the values read. The expected
 * values here are tied to what the stages do: the note at 2.4 s, the stretch from 3 to 5 s and the
 * drag distances must change together with them. Nothing is kept between calls.
 */
#include "selfcheck/session25-part1/memo_screen25_notes.h"

#include "analysis/listening/good_bit_finder.h"
#include "analysis/listening/good_bit_record.h"
#include "ui/memo/study_slider.h"

#include <cmath>

namespace vellory {
namespace {

QString quotedText(const QString &text) { return QLatin1Char('"') + text + QLatin1Char('"'); }
QString twoPlaces(double value) { return QString::asprintf("%.2f", value); }
QString onePlace(double value) { return QString::asprintf("%.1f", value); }

// `most` counts QChars before the ellipsis, so a cut text can be one longer than `most`. Trimming
// comes before the ellipsis, so a cut that falls after a space leaves no gap; a text short enough
// is returned untouched, outer spaces included.
QString cutWithEllipsis(const QString &text, qsizetype most)
{
    if (text.size() <= most)
        return text;
    return text.left(most).trimmed() + QChar(0x2026);
}

} // namespace

// A memo of exactly 15 s or of unknown length is passed over. The length matters later: the Space
// stage plays from 8 s and the stretch slides a fifth of the memo to the right. Nothing is
// returned when no memo fits.
std::optional<std::pair<Song, Memo>> memoScreen25Pick(const QList<Song> &songs,
                                                      const std::function<QList<Memo>(const QUuid &)> &memosOf)
{
    for (const Song &song : songs)
        for (const Memo &memo : memosOf(song.id))
            if (memo.duration && *memo.duration > 15)
                return std::pair{song, memo};
    return std::nullopt;
}

QString backPillCut(const QString &text) { return cutWithEllipsis(text, 18); }

QString noteFlagLabel(const QString &text)
{
    QString flat = text;
    // The pair goes first, so that a Windows line break becomes one space and not two.
    flat.replace(QLatin1String("\r\n"), QLatin1String(" "));
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    flat.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return cutWithEllipsis(flat, 24);
}

QString screen25Flag(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

QString screen25TextList(const QStringList &texts)
{
    QStringList quoted;
    for (const QString &text : texts)
        quoted << quotedText(text);
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString screen25FlagList(const QList<bool> &flags)
{
    QStringList words;
    for (bool flag : flags)
        words << screen25Flag(flag);
    return QLatin1Char('[') + words.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString hintName(std::optional<MemoHints::Kind> kind)
{
    if (!kind)
        return QStringLiteral("none");
    return *kind == MemoHints::Kind::zoom ? QStringLiteral("zoom") : QStringLiteral("loop");
}

// The switch names each tab with no default, so a compiler can warn when a tab is added. The empty
// text after it is reached only by a value outside those cases.
QString studyTabName(MemoStudy::Tab tab)
{
    switch (tab) {
    case MemoStudy::Tab::chapters:
        return QStringLiteral("Chapters");
    case MemoStudy::Tab::notes:
        return QStringLiteral("Notes");
    case MemoStudy::Tab::snippets:
        return QStringLiteral("Snippets");
    case MemoStudy::Tab::words:
        return QStringLiteral("Words");
    }
    return QString();
}

// The song's name is compared after the same cut the pill should make, so a long name is expected
// in its short form. In the text, the sample "Long song name Long song name …" comes out as "Long
// song name Lon…".
Screen25Note backPillNote(const BackPillFindings &f)
{
    const QString text = QStringLiteral("the back pill reads ") + screen25TextList(f.names) +
                         QStringLiteral(" from All, Sounds, Connections and Home, and ") + quotedText(f.fromSongPage) +
                         QStringLiteral(" from ") + f.songName + QStringLiteral("'s page (cut at 18: ") +
                         backPillCut(QStringLiteral("Long song name ").repeated(3)) +
                         QStringLiteral("); a click on it goes back to the song's page (") + screen25Flag(f.wentBack) +
                         QLatin1Char(')');
    // In the order backPillStage visits the pages; the comparison is of whole lists, so a missing
    // or swapped name fails.
    const QStringList expected{QStringLiteral("All"), QStringLiteral("Sounds"), QStringLiteral("Connections"),
                               QStringLiteral("Home")};
    // The last two tests try the cut itself. "Twenty characters!!" has 19 characters, so it
    // becomes its first 18 plus the ellipsis, 19 again; "Short" must come back as it was.
    const bool holds = f.names == expected && f.fromSongPage == backPillCut(f.songName) && f.markThere && f.wentBack &&
                       backPillCut(QStringLiteral("Twenty characters!!")).size() == 19 &&
                       backPillCut(QStringLiteral("Short")) == QLatin1String("Short");
    return {text, holds};
}

Screen25Note titleNote(const QStringList &entries, const QString &title)
{
    // Exactly two entries are wanted, the memo screen and the mini player. An entry such as "bar:
    // no title" differs from the title and fails.
    const bool holds = entries.size() == 2 && entries.at(0) == title && entries.at(1) == title;
    return {QStringLiteral("a click on the title renames nothing and opens no field: on the memo screen and in the "
                           "mini player it reads ") +
                screen25TextList(entries),
            holds};
}

Screen25Note tabsNote(const TabFindings &f)
{
    // A short list reads as "not there" rather than going past its end.
    const auto there = [&f](int i) { return i < f.present.size() && f.present.at(i); };
    const QString text = QStringLiteral("the tabs: Snippets, Notes") +
                         (f.chaptersShown ? QStringLiteral(", Chapters") : QString()) + QStringLiteral(" (") +
                         screen25FlagList(f.present) + QStringLiteral("), in that order (") + screen25Flag(f.inOrder) +
                         QStringLiteral("), Snippets open first (") + f.openTab + QLatin1Char(')');
    // The Chapters tab must agree with whether it ought to show: present without chapters fails
    // just as absent with them does.
    const bool holds = there(0) && there(1) && there(2) == f.chaptersShown && f.inOrder &&
                       f.openTab == QLatin1String("Snippets");
    return {text, holds};
}

Screen25Note chaptersNote(bool shown, bool hiddenAndKept, bool back)
{
    return {QStringLiteral("a memo with chapters shows the Chapters tab and the strip (") + screen25Flag(shown) +
                QStringLiteral("); \"Chapters on long memos\" off hides them everywhere and keeps the chapters (") +
                screen25Flag(hiddenAndKept) + QStringLiteral("); on again, they're back (") + screen25Flag(back) +
                QLatin1Char(')'),
            shown && hiddenAndKept && back};
}

// Three flags must be found and no two may share a height. The label shows the cut: the first 24
// characters of the stage's long text end in a space, which is trimmed, so 23 characters stand
// before the ellipsis.
Screen25Note noteFlagsNote(int frames, int heights, const QString &label)
{
    return {QStringLiteral("three notes 0.2 s apart: their flags sit at ") + QString::number(heights) +
                QStringLiteral(" heights (stacked upward, none on another), the first reads ") + quotedText(label) +
                QStringLiteral(" (24 and a \u2026)"),
            frames == 3 && heights == 3 && label == QStringLiteral("Chorus idea starts here\u2026")};
}

// The note may land up to 0.3 s from the pointer's time, because the flag is held a little inside
// its left edge. On a strip 800 px wide showing 20 s, those 4 px are 0.1 s. Undo has to be nearly
// exact, within 0.01 s of 2.4.
Screen25Note noteDragNote(const NoteDragFindings &f)
{
    return {QStringLiteral("dragged a quarter of the way along, the note moved from 2.4 s to ") + twoPlaces(f.movedTo) +
                QStringLiteral(" s (the pointer: ") + twoPlaces(f.pointer) + QStringLiteral(" s); Undo put it back at ") +
                twoPlaces(f.backAt) + QStringLiteral(" s"),
            std::abs(f.movedTo - f.pointer) <= 0.3 && std::abs(f.backAt - 2.4) <= 0.01};
}

// With no snippet or colour submenu to look at, the note says so and still holds, since a library
// without snippets is no failure.
Screen25Note colourDotsNote(std::optional<bool> allDots)
{
    return {QStringLiteral("the Colour menus show a dot before each colour (") +
                (allDots ? screen25Flag(*allDots) : QStringLiteral("no snippet to look at")) + QLatin1Char(')'),
            allDots.value_or(true)};
}

// Sliding must keep the length at 2 s while the start moves by a fifth of the memo. For a 20 s
// memo the start should be 3 + 0.2 * 20 = 7, so 7 to 9 s holds, and a start from 6.5 to 7.5 is
// accepted. A drag that only moved one edge fails on the length.
Screen25Note stretchSlideNote(double lower, double upper, double memoDuration)
{
    return {QStringLiteral("a stretch dragged by its middle inside the waveform slides: 3 to 5 s became ") +
                onePlace(lower) + QStringLiteral(" to ") + onePlace(upper) + QStringLiteral(" s, still 2 s long"),
            std::abs(upper - lower - 2) <= 0.01 && std::abs(lower - (3 + 0.2 * memoDuration)) <= 0.5};
}

// The text negates the later readings so that "true" is the wanted answer throughout: an empty
// reading means no hint was showing.
Screen25Note hintsNote(const HintFindings &f)
{
    const QString text =
        QStringLiteral("the zoom hint (") + quotedText(MemoHints::text(MemoHints::Kind::zoom)) +
        QStringLiteral(") shows on ") + QString::number(f.zoomShows) + QStringLiteral(" of 4 opens; it was the first (") +
        hintName(f.first) + QStringLiteral("), went on zooming (") + screen25Flag(!f.afterZoom) +
        QStringLiteral(") and not again (") + screen25Flag(!f.nextOpen) + QStringLiteral("); a stretch picked brings ") +
        quotedText(MemoHints::text(MemoHints::Kind::loop)) + QStringLiteral(" (") + hintName(f.afterPick) +
        QStringLiteral("), gone once looped (") + screen25Flag(!f.afterLoop) + QStringLiteral(") and never again (") +
        screen25Flag(!f.afterSecondPick) + QLatin1Char(')');
    // The zoom hint must show on three of the four opens, neither more nor fewer. After zooming,
    // on the next open, after looping and on a second pick there must be no hint of either kind.
    const bool holds = f.zoomShows == 3 && f.first == MemoHints::Kind::zoom && f.afterPick == MemoHints::Kind::loop &&
                       !f.afterZoom && !f.nextOpen && !f.afterLoop && !f.afterSecondPick;
    return {text, holds};
}

Screen25Note spaceNote(const SpaceFindings &f)
{
    return {QStringLiteral("Space paused at once (") + screen25Flag(f.pausedAtOnce) +
                QStringLiteral("); a second Space 120 ms later went to the start and plays (") +
                screen25Flag(f.restarted) + QStringLiteral("); two Spaces 400 ms apart just pause and play (") +
                screen25Flag(f.pauseAndPlay) + QStringLiteral("); a third quick press pauses (") +
                screen25Flag(f.thirdPauses) + QStringLiteral("); the play button clicked twice quickly doesn't jump (") +
                screen25Flag(f.noJump) + QLatin1Char(')'),
            f.pausedAtOnce && f.restarted && f.pauseAndPlay && f.thirdPauses && f.noJump};
}

// Reads the slider's and the reasons' own text functions, with no screen involved. The why lines
// are only quoted in the text; their part of the verdict comes from goodBitExamplesHold.
Screen25Note plainWordsNote()
{
    // A made-up finding with one other place, 1 to 2 s, and high scores, there to give reasonLines
    // something to put into words.
    GoodBitWhy why;
    why.others = {{1.0, 2.0}};
    why.repetition = 1.0;
    why.energy = 0.95;
    why.fullness = 1.0;
    why.lateness = 1.0;
    const QString high = varispeedReadout(1.55);
    const QString low = varispeedReadout(0.8);
    const QString plain = varispeedReadout(1.0);
    // No tip becomes an empty text, which then fails the comparison below.
    const QString hover = varispeedTip(1.55).value_or(QString());
    const QString text = QStringLiteral("varispeed reads ") + high + QStringLiteral(", ") + low + QStringLiteral(", ") +
                         plain + QStringLiteral(", with ") + quotedText(hover) +
                         QStringLiteral(" on hover; why lines ") +
                         screen25TextList(reasonLines(why, QStringLiteral("keys")));
    // The hover text follows from the speed: 12 * log2(1.55) is about 7.59, shown as 7.6
    // semitones. A speed of 1 has neither "higher" nor "lower".
    const bool holds = high == QLatin1String("1.55x, higher") && low == QLatin1String("0.8x, lower") &&
                       plain == QLatin1String("1x") && hover == QLatin1String("7.6 semitones up") &&
                       goodBitExamplesHold();
    return {text, holds};
}

} // namespace vellory
