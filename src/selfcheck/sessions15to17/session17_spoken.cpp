/*
 * Collects what several models concluded about each memo after the first listen, then judges it in
 * one step that touches no model. spokenTest fills SpokenInputs from the live app, and
 * spokenOutcome turns them into note lines and a verdict, so the judging can be fed made-up
 * inputs. The memos are split by title alone, and the ids of the spoken ones are then looked up in
 * songs, connections and messy names. The notes are written whether or not the verdict holds.
 */
#include "selfcheck/sessions15to17/session17_spoken.h"

#include "devtools/film/film_run.h"
#include "model/app_model.h"
#include "model/takes/goodbits_model.h"
#include "model/listening/listening_model.h"
#include "model/relations/relations_model.h"
#include "model/app_model_wrapped.h"
#include "model/connections/connections_model.h"
#include "model/tidy/tidy_model.h"
#include "platform/harness_note.h"
#include "selfcheck/core/quoted_list.h"
#include "selfcheck/core/waits.h"
#include "songs/songs_model.h"

#include <QLocale>

namespace vellory {
namespace {

// This is compared whole with the reason text the app gives, so the two must stay identical;
// otherwise each spoken memo would be noted as not binned.
const QString kJustTalking = QStringLiteral("Just talking");

// The shortest form that reads back as the same number, always with a decimal point.
QString shortestWithPoint(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // 12 becomes "12.0" and 3.25 stays as it is. The test for "e" leaves exponent forms alone, and
    // the one for "n" does the same for both "nan" and "inf".
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) && !text.contains(QLatin1Char('n')))
        text += QStringLiteral(".0");
    return text;
}

// -1 stands for no held value, whether the memo has no profile or its profile holds none, so a
// note can read "held -1.0".
double heldOf(const SpokenMemo &m) { return m.profiled && m.held ? *m.held : -1.0; }
double analysedOf(const SpokenMemo &m) { return m.profiled ? m.analysed : 0.0; }

} // namespace

bool isMusicTest(const SpokenMemo &memo) { return memo.originalTitle.startsWith(QLatin1String("music test")); }

SpokenOutcome spokenOutcome(const SpokenInputs &in)
{
    SpokenOutcome out;
    QList<SpokenMemo> musical, spoken;
    // Whatever isn't titled as musical counts as spoken, so the two lists together hold the whole
    // library. One extra memo with another title makes 13 spoken and fails the check on 12.
    for (const SpokenMemo &m : in.memos)
        (isMusicTest(m) ? musical : spoken).append(m);
    int spokenInNothing = 0, musicalInNothing = 0;
    QSet<QString> spokenIDs;
    for (const SpokenMemo &m : spoken) {
        spokenIDs.insert(m.id);
        // An empty reason never equals the text, so a memo that wasn't set aside goes on to the
        // note below, as does one set aside for another reason.
        if (m.reason == kJustTalking) {
            ++spokenInNothing;
            continue;
        }
        out.notes << QStringLiteral("Spoken test: NOT binned: ") + m.originalTitle + QStringLiteral(": labels ") +
                         quotedList(m.labels) + QStringLiteral(", reason ") + m.reason.value_or(QStringLiteral("none")) +
                         QStringLiteral(", held ") + shortestWithPoint(heldOf(m)) + QStringLiteral(" of ") +
                         shortestWithPoint(analysedOf(m)) + QStringLiteral(" s");
    }
    for (const SpokenMemo &m : musical) {
        // For musical memos, having a reason at all counts against them, not just the one for
        // talking.
        if (m.reason)
            ++musicalInNothing;
        out.notes << QStringLiteral("Spoken test: ") + m.originalTitle + QStringLiteral(": labels ") + quotedList(m.labels) +
                         QStringLiteral(", reason ") + m.reason.value_or(QStringLiteral("kept")) + QStringLiteral(", held ") +
                         QString::asprintf("%.1f", heldOf(m)) + QStringLiteral(" of ") +
                         QString::asprintf("%.1f", analysedOf(m)) + QStringLiteral(" s");
    }
    int inSongs = 0;
    // This counts places, not memos: a spoken memo listed in two songs adds 2.
    for (const QString &id : in.songMemoIDs)
        inSongs += spokenIDs.contains(id) ? 1 : 0;
    int inConnections = 0;
    // A connection counts once when either end is spoken, even if both are; one between a spoken
    // and a musical memo counts too.
    for (const auto &[a, b] : in.connections)
        inConnections += spokenIDs.contains(a) || spokenIDs.contains(b) ? 1 : 0;
    int messy = 0;
    for (const QString &id : in.messyIDs)
        messy += spokenIDs.contains(id) ? 1 : 0;
    const qsizetype all = in.memos.size();
    out.notes << QStringLiteral("Spoken test: %1 of %2 spoken in Probably nothing as Just talking; %3 of %4 musical in it. "
                                "Spoken in songs %5, in Connections %6, in the messy names count %7; Wrapped counts %8 "
                                "memos of %9")
                     .arg(spokenInNothing)
                     .arg(spoken.size())
                     .arg(musicalInNothing)
                     .arg(musical.size())
                     .arg(inSongs)
                     .arg(inConnections)
                     .arg(messy)
                     .arg(in.wrappedMemos)
                     .arg(all);
    // The exact sizes keep an empty or different library from passing on zero counts alone. With
    // 18 memos in all, Wrapped must count 6, meaning that the 12 spoken ones are left out of it.
    out.holds = spoken.size() == 12 && musical.size() == 6 && spokenInNothing == 12 && musicalInNothing == 0 &&
                inSongs == 0 && inConnections == 0 && messy == 0 && all == in.wrappedMemos + 12;
    return out;
}

QCoro::Task<bool> spokenTest(AppModel &app)
{
    const bool listened = co_await waitForFirstListen(app, 900);
    if (!listened) {
        harnessNote(QStringLiteral("Spoken test: the listen didn't finish"));
        co_return false;
    }
    SpokenInputs in;
    const JunkReasons reasons = app.goodBitsModel().junkReasons();
    const auto &profiles = app.listener().junk().profiles;
    for (const Memo &memo : app.songs().allMemos()) {
        // The values follow the order of SpokenMemo's fields, so reordering that struct means
        // changing this line. The profile fields keep their defaults unless a profile is found
        // below.
        SpokenMemo m{memo.id, memo.originalTitle, std::nullopt, app.listening().labels(memo)};
        if (const auto reason = reasons.constFind(memo.id); reason != reasons.cend())
            m.reason = *reason;
        if (const auto profile = profiles.constFind(memo.id); profile != profiles.cend()) {
            m.profiled = true;
            m.held = profile->heldSeconds;
            m.analysed = profile->analysedSeconds;
        }
        in.memos.append(m);
    }
    for (const Song &song : app.songs().state().songs)
        in.songMemoIDs += song.memoIDs;
    for (const Connection &connection : app.relations().connections().shownConnections())
        in.connections.append({connection.memoA, connection.memoB});
    TidyModel &tidy = app.tidyModel();
    tidy.prepareTidyNames();
    // The messy list is read only after name preparation has ended or the wait has given up.
    co_await waitUntil(120, [&tidy] { return !tidy.preparingNames(); });
    for (const Memo &memo : tidy.messyMemos())
        in.messyIDs.insert(memo.id);
    in.wrappedMemos = wrappedStats(app, std::nullopt).memos;
    const SpokenOutcome outcome = spokenOutcome(in);
    for (const QString &note : outcome.notes)
        harnessNote(note);
    co_return outcome.holds;
}

} // namespace vellory
