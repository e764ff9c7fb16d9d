/*
 * Turns readings taken during the drag and drop check into pairs of a sentence and a verdict, and
 * derives the four test recordings from a seed. The caller reads the effect, flags, colours and
 * toast texts from the running app and passes them in; each note judges only what it is given and
 * keeps no state, so notes can be built in any order. Effects are compared through one helper,
 * under which a missing effect matches nothing. A sentence that quotes readings does so whether or
 * not its note holds, so a failed line still shows what was seen.
 */
#include "selfcheck/session24/drop_hint_notes.h"

#include "selfcheck/kit/marks.h"
#include "selfcheck/kit/texts.h"
#include "songs/songs_model.h"

#include <algorithm>
#include <cmath>

namespace vellory {
namespace {

// Cuts toward zero, so 12.9 reads 12 and -0.5 reads 0. It serves the sentences only; verdicts use
// the uncut values.
QString dropHintWhole(double value) { return QString::number(qint64(std::trunc(value))); }
QString dropHintTrueFalse(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// The optional is tested before it is read: with no effect at all the answer is false, so a note
// that wants a certain effect fails instead of reading an empty value.
bool dropHintIs(const std::optional<OutsideDrop::Effect> &effect, const OutsideDrop::Effect &wanted)
{
    return effect && *effect == wanted;
}

} // namespace

// In C++ the remainder takes the sign of the dividend, so 200 is added and the remainder taken
// again to stay within 0 to 199: -1 gives -1, then 199, then 199, while 1234 gives 34, then 234,
// then 34.
int dropHintSeed(qint64 secondsSince1970) { return int(((secondsSince1970 % 200) + 200) % 200); }

QList<DropHintRecording> dropHintRecordings(int seed)
{
    const char *names[] = {"Dropped on a card", "Dropped on a song page", "Dropped on loose ideas",
                           "Dropped on the page"};
    QList<DropHintRecording> out;
    // The bound must match the number of names above. Seed 5 gives 6, 7, 8 and 9 seconds at 305,
    // 342, 379 and 416 Hz, so the four differ in name, length and pitch within one run.
    for (int i = 0; i < 4; ++i)
        out.append({QString::fromLatin1(names[i]) + QLatin1Char(' ') + QString::number(seed), 6.0 + i,
                    300.0 + seed + 37.0 * i});
    return out;
}

// The -1 is for printing. It is smaller than any upper limit, so a caller that judges the delay
// has to test the optional as well, as dropHintCardNote does.
qint64 dropHintTagDelayMs(std::optional<qint64> tagShownAtMs, qint64 pointerAtMs)
{
    return tagShownAtMs ? *tagShownAtMs - pointerAtMs : -1;
}

QString dropHintEffectText(const std::optional<OutsideDrop::Effect> &effect)
{
    if (!effect)
        return QStringLiteral("none");
    // Only the song kind carries on past the switch, because it alone needs the id; the shared
    // return at the end also gives every path a value.
    switch (effect->kind) {
    case OutsideDrop::Effect::Kind::page:
        return QStringLiteral("page");
    case OutsideDrop::Effect::Kind::big:
        return QStringLiteral("big");
    case OutsideDrop::Effect::Kind::song:
        break;
    }
    return QStringLiteral("song ") + effect->song.toString(QUuid::WithoutBraces).toUpper();
}

// Both readings are needed: a widget that accepted the drag, and the window counting itself as
// targeted.
DropHintNote dropHintReachedNote(const std::optional<QString> &takenBy, bool targeted)
{
    return {QStringLiteral("the drag reaches the window's own drop target (") +
                takenBy.value_or(QStringLiteral("nothing took it")) + QLatin1Char(')'),
            takenBy.has_value() && targeted};
}

// The pill is compared letter for letter, so a new wording or another count in the app has to be
// matched here. `showing` is the dimming, which must be off for this effect.
DropHintNote dropHintPageNote(const std::optional<OutsideDrop::Effect> &effect, bool showing, bool countWasOne,
                              const QString &pillText)
{
    return {QStringLiteral("on Home, away from any card: no dimming and no big words; a dashed edge round the page "
                           "and a pill reading ") +
                pillText,
            dropHintIs(effect, OutsideDrop::Effect::page()) && !showing && countWasOne &&
                pillText == QLatin1String("Drop to add 1 memo")};
}

DropHintNote dropHintCardNote(const QString &songName, const QUuid &song,
                              const std::optional<OutsideDrop::Effect> &effect, std::optional<qint64> tagShownAtMs,
                              qint64 pointerAtMs, bool showing)
{
    const qint64 tagDelayMs = dropHintTagDelayMs(tagShownAtMs, pointerAtMs);
    // tagShownAtMs is tested next to the limit because a tag that never showed has the delay -1,
    // which would pass "at most 100". With the pointer at 5000, a tag at 5080 prints 80 and can
    // hold, and one at 5101 prints 101 and fails.
    return {QStringLiteral("over ") + songName + QStringLiteral("'s card: that song is the target, nothing dims, and "
                                                                "the tag Add to ") +
                songName + QStringLiteral(" is on screen ") + QString::number(tagDelayMs) +
                QStringLiteral(" ms after the pointer got there"),
            dropHintIs(effect, OutsideDrop::Effect::onSong(song)) && tagShownAtMs && tagDelayMs <= 100 &&
                !showing};
}

// Both arguments must be in the same coordinates. Each axis may be off by less than 2. Since the
// printed numbers are cut, they can differ while the note holds: 100.9 against 101.1 reads "100
// for 101" but is only 0.2 apart.
DropHintNote dropHintPointerNote(const QPointF &pointer, const QRectF &card)
{
    const QPointF middle = card.center();
    return {QStringLiteral("the pointer is where the drag says it is (") + dropHintWhole(pointer.x()) +
                QStringLiteral(", ") + dropHintWhole(pointer.y()) + QStringLiteral(" for ") +
                dropHintWhole(middle.x()) + QStringLiteral(", ") + dropHintWhole(middle.y()) + QLatin1Char(')'),
            std::abs(pointer.x() - middle.x()) < 2 && std::abs(pointer.y() - middle.y()) < 2};
}

DropHintNote dropHintLiftNote(const std::optional<QColor> &aboveBefore, const std::optional<QColor> &insideBefore,
                              const std::optional<QColor> &aboveNow, const std::optional<QColor> &insideNow,
                              bool reduceMotion)
{
    const QString text =
        QStringLiteral("the card has lifted 2 points and wears a 3 point accent edge (just above its old top edge "
                       "was ") +
        colourText(aboveBefore) + QStringLiteral(", page; now ") + colourText(aboveNow) +
        QStringLiteral(", the same as just inside it, ") + colourText(insideNow) + QStringLiteral(", which was ") +
        colourText(insideBefore) + QStringLiteral(", ink; Reduce Motion is ") +
        (reduceMotion ? QStringLiteral("on, so no lift is expected") : QStringLiteral("off")) + QLatin1Char(')');
    const bool edgeChanged = colourDistance(insideNow, insideBefore) > 0.25;
    // Without a lift the upper point still shows the page, so only the change of colour inside the
    // card is judged.
    if (reduceMotion)
        return {text, edgeChanged};
    return {text, colourDistance(aboveNow, insideNow) < 0.06 && colourDistance(aboveNow, aboveBefore) > 0.25 &&
                      edgeChanged};
}

// Loose ideas has no effect kind of its own: it is a song target with the fixed id from
// SongsModel.
DropHintNote dropHintLooseNote(const std::optional<OutsideDrop::Effect> &effect, bool showing)
{
    return {QStringLiteral("over the Loose ideas card: Add to Loose ideas"),
            dropHintIs(effect, OutsideDrop::Effect::onSong(SongsModel::looseIdeasID())) && !showing};
}

// The effect has to be absent altogether; a leftover page effect fails just as a song would.
DropHintNote dropHintLeftNote(const std::optional<OutsideDrop::Effect> &effect, bool targeted, bool showing)
{
    return {QStringLiteral("the drag leaves: nothing is left showing"), !effect && !targeted && !showing};
}

// Wants the same page effect as on Home, and also that the window still counts as targeted after
// the change of tab.
DropHintNote dropHintTabNote(const QString &tab, const std::optional<OutsideDrop::Effect> &effect, bool targeted,
                             bool showing)
{
    return {QStringLiteral("on ") + tab + QStringLiteral(", away from any card: the dashed edge and the pill, no "
                                                        "dimming"),
            dropHintIs(effect, OutsideDrop::Effect::page()) && targeted && !showing};
}

// The one hover note that wants dimming. takenBy and the pill's text are printed for the reader
// and take no part in the verdict.
DropHintNote dropHintAllTabNote(const QString &pillText, const std::optional<QString> &takenBy,
                                const std::optional<OutsideDrop::Effect> &effect, bool showing, bool targeted)
{
    return {QStringLiteral("on the All tab: the big effect, exactly as it was (the whole window dims, ") + pillText +
                QStringLiteral("; taken by ") + takenBy.value_or(QStringLiteral("nothing")) +
                QStringLiteral(", effect ") + dropHintEffectText(effect) + QStringLiteral(", dimmed ") +
                dropHintTrueFalse(showing) + QStringLiteral(", over the window ") + dropHintTrueFalse(targeted) +
                QLatin1Char(')'),
            dropHintIs(effect, OutsideDrop::Effect::big()) && showing && targeted};
}

namespace {

// The full stop belongs to the toast: verdicts compare this whole string, so "Added to Blue"
// without it would not match.
QString dropHintAddedTo(const QString &songName) { return QStringLiteral("Added to ") + songName + QLatin1Char('.'); }

// Leaves its bracket open; each caller goes on with "): " to close it.
QString dropHintTaken(bool taken) { return QStringLiteral(" (taken ") + dropHintTrueFalse(taken); }

} // namespace

// Comparing the optional with a string is false when there was no action toast, so a missing toast
// fails without a test of its own.
DropHintNote dropHintOnCardNote(const QString &songName, bool taken, bool arrived, bool songLists,
                                const std::optional<QString> &addedToast, bool token)
{
    return {QStringLiteral("dropped on ") + songName + QStringLiteral("'s card") + dropHintTaken(taken) +
                QStringLiteral("): the memo is in, filed in that song at once, with the toast ") +
                dropHintAddedTo(songName) + QStringLiteral(" and Undo"),
            taken && arrived && songLists && token && addedToast == dropHintAddedTo(songName)};
}

// After empty texts are dropped, exactly one toast must remain: an empty one beside "Added to
// Blue." holds, but the same toast twice fails, and so does none. The sentence prints the
// unfiltered list.
DropHintNote dropHintOneToastNote(const QString &songName, const QStringList &toasts)
{
    QStringList shown;
    for (const QString &toast : toasts)
        if (!toast.isEmpty())
            shown << toast;
    return {QStringLiteral("no other toast came with it (") + textListLiteral(toasts) + QLatin1Char(')'),
            shown == QStringList{dropHintAddedTo(songName)}};
}

DropHintNote dropHintListenedNote(bool labelsCame, bool songLists)
{
    return {QStringLiteral("it is still listened to"), labelsCame && songLists};
}

// Checks both ends of the move, so a memo listed in both places, or in neither, fails.
DropHintNote dropHintOutOfSongNote(bool songLists, bool looseLists)
{
    return {QStringLiteral("Undo takes it out of the song (it waits in Loose ideas)"), !songLists && looseLists};
}

// Asks only whether the tag showed; unlike over a card, there is no limit on how soon.
DropHintNote dropHintSongPageNote(const QString &songName, const QUuid &song,
                                  const std::optional<OutsideDrop::Effect> &effect, bool showing, bool tagShown)
{
    return {QStringLiteral("anywhere on ") + songName +
                QStringLiteral("'s open page: that song is the target, with its tag; nothing dims"),
            dropHintIs(effect, OutsideDrop::Effect::onSong(song)) && !showing && tagShown};
}

DropHintNote dropHintFiledThereNote(const QString &songName, bool taken, bool arrived, bool songLists)
{
    return {QStringLiteral("dropped there") + dropHintTaken(taken) + QStringLiteral("): filed in ") + songName,
            taken && arrived && songLists};
}

DropHintNote dropHintOnLooseNote(bool taken, bool arrived, bool looseLists, bool token)
{
    return {QStringLiteral("dropped on Loose ideas") + dropHintTaken(taken) +
                QStringLiteral("): in Loose ideas, with Added to Loose ideas. and Undo"),
            taken && arrived && looseLists && token};
}

// Undoing an import goes further than undoing a filing: the memo has to appear among the removed
// ones and be gone from the normal list.
DropHintNote dropHintOutOfAppNote(bool removedLists, bool stillListed)
{
    return {QStringLiteral("Undo takes it back out of Vellory"), removedLists && !stillListed};
}

DropHintNote dropHintLooseAgainNote(bool taken, bool arrived, bool backInApp, const QStringList &toasts)
{
    // The file was taken out by the earlier Undo, so a toast with "already here" would mean it
    // still counted as present. The match is case sensitive.
    const bool alreadyHere = std::any_of(toasts.cbegin(), toasts.cend(), [](const QString &toast) {
        return toast.contains(QLatin1String("already here"));
    });
    return {QStringLiteral("the same file dropped on Loose ideas again") + dropHintTaken(taken) +
                QStringLiteral("): it is back, with Added to Loose ideas. (") + textListLiteral(toasts) +
                QLatin1Char(')'),
            taken && arrived && backInApp && !alreadyHere};
}

DropHintNote dropHintOnPageNote(const std::optional<OutsideDrop::Effect> &effectBefore, bool taken, bool arrived,
                                const QStringList &toasts)
{
    // Such a toast would mean the memo was filed by where it was dropped; on empty page space no
    // target is chosen, so one is enough to fail the note.
    const bool addedTo = std::any_of(toasts.cbegin(), toasts.cend(), [](const QString &toast) {
        return toast.startsWith(QLatin1String("Added to"));
    });
    return {QStringLiteral("dropped on empty page space") + dropHintTaken(taken) +
                QStringLiteral("): it comes in and is sorted as before (") + textListLiteral(toasts) +
                QLatin1Char(')'),
            dropHintIs(effectBefore, OutsideDrop::Effect::page()) && taken && arrived && !addedTo};
}

// Exactly one copy is wanted: 2 means the file was imported again, and 0 means the memo was lost.
DropHintNote dropHintAlreadyInNote(const QString &songName, bool taken, bool arrived, bool token, qsizetype copies,
                                   const QStringList &toasts)
{
    return {QStringLiteral("a file already in Vellory dropped on ") + songName + QStringLiteral("'s card") +
                dropHintTaken(taken) + QStringLiteral("): filed in that song, with ") + dropHintAddedTo(songName) +
                QStringLiteral(" and Undo, and no second copy (") + textListLiteral(toasts) + QLatin1Char(')'),
            taken && arrived && token && copies == 1};
}

// "Where it was" is Loose ideas, so the verdict is the same as for taking a memo out of a song.
DropHintNote dropHintPutBackNote(bool songLists, bool looseLists)
{
    return {QStringLiteral("Undo puts it back where it was"), !songLists && looseLists};
}

} // namespace vellory
