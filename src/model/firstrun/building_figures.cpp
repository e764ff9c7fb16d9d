/*
 * Turns a listening run's counters into the building screen's figures: memos heard, overall
 * fraction, current step and time left. buildingFigures() draws on heardOfLibrary() and
 * overallFraction(), and timeLine() words its result. The wall works in two stages: wallLayout()
 * settles how many memos share a square, and wallLooks() must be given that same number to colour
 * them. Nothing here keeps state between calls.
 */
#include "model/firstrun/building_figures.h"

#include "analysis/listening/listener_activity.h"
#include "model/firstrun/first_run.h"

#include <algorithm>
#include <cmath>

namespace vellory {

int heardOfLibrary(const ListenProgress &p)
{
    if (p.library < 1)
        return p.done;
    // Memos the heavy pass doesn't need count as heard from the start: library 254 with 47 of 154
    // heavy memos done leaves 107, so 147 are heard. A done count above the total leaves none.
    const int stillToDo = p.heavyTotal - std::min(p.heavyDone, p.heavyTotal);
    return std::clamp(p.library - stillToDo, 0, p.library);
}

double overallFraction(const ListenProgress &p)
{
    // The Done phase alone fills the bar, even with heavy memos left; listenFinished() is the
    // stricter test.
    if (p.phase == ListenProgress::Phase::Done)
        return 1;
    if (p.library <= 0)
        return p.fraction;
    // With nothing to do in the quick pass its tenth is granted whole, or the bar could never pass
    // 0.9. 147 heard of 254 then gives 0.1 + 0.9 x 147 / 254, about 0.62.
    const double quick = p.soundsTotal + p.keysTotal > 0 ? 0.1 * p.quickFraction : 0.1;
    return std::min(1.0, quick + 0.9 * heardOfLibrary(p) / p.library);
}

bool listenFinished(const ListenProgress &p)
{
    return p.phase == ListenProgress::Phase::Done && (p.heavyDone >= p.heavyTotal || p.heavyTotal < 1);
}

BuildingFigures buildingFigures(const BuildingInputs &in)
{
    BuildingFigures out;
    // While the first run loads and no memo is in yet, the scan's count stands in so the total
    // isn't 0.
    out.total = in.firstRunLoading && in.memoCount == 0 ? in.scanCount : in.memoCount;
    out.fraction = in.buildDone ? 1.0 : overallFraction(in.progress);
    // The run may count more memos than the total shown, so heard is capped to never read above
    // it.
    out.heard = in.buildDone ? out.total : std::min(heardOfLibrary(in.progress), out.total);

    const ListenProgress &p = in.progress;
    // Without splitting, buildingSteps() has no step 3, so heavy work shows under step 2.
    const int heavyStep = in.splitsAvailable ? 3 : 2;
    const bool done = p.phase == ListenProgress::Phase::Done;
    if (in.buildDone)
        out.step = 5;
    else if (p.phase == ListenProgress::Phase::Heavy)
        out.step = heavyStep;
    else if (done || in.quickFinished) {
        // Once the quick pass is over, heavy memos still waiting hold the heavy step. With none
        // waiting, step 4 needs the Done phase or at least one connection check.
        if (p.heavyTotal > 0 && p.heavyDone < p.heavyTotal)
            out.step = heavyStep;
        else
            out.step = done || in.connectionChecks >= 1 ? 4 : heavyStep;
    } else
        out.step = 2;

    // Speed is measured only from what was gained since the screen showed, so work done before
    // that doesn't flatter it. From 0.4 to 0.6 in 60 s leaves 0.4 x 60 / 0.2 = 120 s. With no
    // starting fraction the gain is 0 and no estimate is given.
    const double grown = out.fraction - in.startedAt.value_or(out.fraction);
    // The minimum gain also keeps the division below away from zero.
    if (in.secondsOnScreen >= 6 && out.fraction < 1 && grown > 0.01)
        out.secondsLeft = (1 - out.fraction) * in.secondsOnScreen / grown;
    return out;
}

QString timeLine(const BuildingFigures &figures, bool buildDone, const std::optional<QString> &saveTrouble)
{
    if (saveTrouble)
        return *saveTrouble;
    if (buildDone)
        return QStringLiteral("Everything's in.");
    if (figures.secondsLeft)
        return timeLeftWords(*figures.secondsLeft);
    return QStringLiteral("Working out how long…");
}

QString welcomeBackText(int heard, int total)
{
    return QStringLiteral("Welcome back. Carrying on from %1 of %2.").arg(heard).arg(total);
}

QList<BuildingStep> buildingSteps(bool splitsAvailable)
{
    QList<BuildingStep> steps{{0, QStringLiteral("Reading your memos")},
                              {1, QStringLiteral("Sorting into songs")},
                              {2, QStringLiteral("Hearing keys and tempos")}};
    if (splitsAvailable)
        steps.append({3, QStringLiteral("Splitting voice from music")});
    // The index stays 4 when step 3 is left out, so compare a step by its index, not its place in
    // the list.
    steps.append({4, QStringLiteral("Finding connections")});
    return steps;
}

namespace {
int roundUp(int a, int b) { return b > 0 ? (a + b - 1) / b : 0; }
} // namespace

WallLayout wallLayout(int count, double width, double scale)
{
    WallLayout layout;
    count = std::max(count, 0);
    // The last square in a row needs no 3-point gap after it, hence the added 3: a width of 780
    // gives 783 / 13, so 60 columns.
    layout.columns = int(std::floor((width + 3 * scale) / (13 * scale)));
    if (layout.columns < 2)
        layout.columns = 1;
    // Twelve rows of 60 hold 720 squares, so 5000 memos go 7 to a square, making 715 squares in 12
    // rows.
    layout.perSquare = std::max(1, roundUp(count, layout.columns * 12));
    layout.squares = roundUp(count, layout.perSquare);
    // An empty wall has no squares but keeps one row, so its height stays positive.
    layout.rows = std::max(1, roundUp(layout.squares, layout.columns));
    return layout;
}

double wallHeight(const WallLayout &layout, double scale) { return (13 * layout.rows - 3) * scale; }

QList<WallLook> wallLooks(const QStringList &memoIDs, const QSet<QString> &hearing, const QSet<QString> &heard,
                          int perSquare, const QHash<QString, QString> &junkReasons,
                          const QHash<QString, SongColour> &songColours)
{
    QList<WallLook> looks;
    // A step of 0 would keep the loop below from ever advancing.
    perSquare = std::max(perSquare, 1);
    for (qsizetype first = 0; first < memoIDs.size(); first += perSquare) {
        const qsizetype end = std::min<qsizetype>(first + perSquare, memoIDs.size());
        bool anyHearing = false;
        bool anyWaiting = false;
        for (qsizetype i = first; i < end; ++i) {
            anyHearing = anyHearing || hearing.contains(memoIDs[i]);
            anyWaiting = anyWaiting || !heard.contains(memoIDs[i]);
        }
        // The first memo speaks for the whole square, but only once every memo in it is heard and
        // none is being heard; a song or junk reason on a later memo doesn't show.
        const QString &lead = memoIDs[first];
        if (anyHearing)
            looks.append(WallLook::of(WallLook::Kind::hearing));
        else if (anyWaiting)
            looks.append(WallLook::of(WallLook::Kind::waiting));
        else if (junkReasons.contains(lead))
            looks.append(WallLook::of(WallLook::Kind::nothing));
        else if (const auto colour = songColours.constFind(lead); colour != songColours.cend())
            looks.append({WallLook::Kind::song, *colour});
        else
            looks.append(WallLook::of(WallLook::Kind::heard));
    }
    return looks;
}

QString wallSongFill(SongColour colour)
{
    switch (colour) {
    case SongColour::blue: return QStringLiteral("#2340FF");
    case SongColour::red: return QStringLiteral("#D7263D");
    case SongColour::orange: return QStringLiteral("#E0701A");
    case SongColour::yellow: return QStringLiteral("#E0A100");
    case SongColour::green: return QStringLiteral("#17824A");
    case SongColour::teal: return QStringLiteral("#0F7C86");
    case SongColour::pink: return QStringLiteral("#C2185B");
    case SongColour::purple: return QStringLiteral("#6A2CE0");
    }
    // Reached only by a value outside the cases above.
    return QStringLiteral("#2340FF");
}

bool buildingScreenExamplesHold()
{
    const WallLayout small = wallLayout(254, 780);
    if (small.columns != 60 || small.rows != 5 || small.perSquare != 1)
        return false;
    const WallLayout big = wallLayout(5000, 780);
    if (big.rows != 12 || big.perSquare != 7)
        return false;
    if (allInLine(254) != QLatin1String("All 254 memos are in."))
        return false;
    if (welcomeBackText(147, 254) != QLatin1String("Welcome back. Carrying on from 147 of 254."))
        return false;
    ListenProgress first;
    first.phase = ListenProgress::Phase::Heavy;
    first.library = 254;
    first.heavyTotal = 154;
    first.heavyDone = 47;
    // The same 147 heard by another route: all 254 memos are heavy and 107 are left, with the
    // quick pass complete. Both runs must give the same fraction, and update() must agree with
    // overallFraction().
    ListenProgress second;
    second.phase = ListenProgress::Phase::Heavy;
    second.library = 254;
    second.soundsDone = second.soundsTotal = second.keysDone = second.keysTotal = 254;
    second.heavyTotal = 254;
    second.heavyDone = 147;
    second.update();
    if (heardOfLibrary(first) != 147 || heardOfLibrary(second) != 147)
        return false;
    const double a = overallFraction(first);
    const double b = overallFraction(second);
    if (std::abs(a - b) >= 1e-9 || std::abs(second.fraction - b) >= 1e-9 || a < 0.6 || a > 0.63)
        return false;
    if (timeLeftWords(240) != QLatin1String("About 4 minutes left."))
        return false;
    if (listenFinished(first))
        return false;
    const QString q = QStringLiteral("\"");
    if (ListenerActivity::listening(QStringLiteral("car park melody")).line() !=
            QStringLiteral("Listening to ") + q + QStringLiteral("car park melody") + q ||
        ListenerActivity::splitting(QStringLiteral("kitchen keys")).line() !=
            QStringLiteral("Splitting voice from music in ") + q + QStringLiteral("kitchen keys") + q)
        return false;
    // A 39-character title must come out as its first 36 characters and an ellipsis.
    const QString longTitle(39, QLatin1Char('a'));
    return ListenerActivity::listening(longTitle).line() ==
           QStringLiteral("Listening to ") + q + QString(36, QLatin1Char('a')) + QChar(0x2026) + q;
}

} // namespace vellory
