/*
 * Records what the building screen shows over its first 600 ms, then judges whether that carries
 * on from the state the closing launch stored. recordResumeFrames fills two process-wide stores
 * and leaves a coroutine running to add the later readings; resumeTest polls the same stores, so
 * the recording has to start before its wait runs out. A reading is a list of text lines in a
 * fixed order, and the parsing helpers take numbers back out of it by position. The judging
 * functions work on plain values, and resumeTest joins their answers into one verdict.
 */
#include "selfcheck/sessions18and19/resume_check.h"

#include "devtools/snapshots.h"
#include "model/app_model.h"
#include "model/app_services.h"
#include "model/connections/connections_model.h"
#include "model/firstrun/building_figures.h"
#include "model/firstrun/first_run_model.h"
#include "model/relations/relations_model.h"
#include "model/windows/windows_model.h"
#include "platform/defaults.h"
#include "platform/harness_note.h"
#include "selfcheck/core/switch_on.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/sessions15to17/session17_stop.h"
#include "songs/songs_model.h"
#include "ui/design/motion/pulse_layers.h"

#include <QPointer>
#include <QVariantList>
#include <QWidget>
#include <cmath>

namespace vellory::Session19Tests {
namespace {

QString resumeFlag(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

std::optional<int> wholeNumber(const QString &text)
{
    bool ok = false;
    const int n = text.toInt(&ok, 10);
    return ok ? std::optional<int>(n) : std::nullopt;
}

QString pictureName(int ms) { return QStringLiteral("s19-resume-%1ms").arg(ms); }

// Waits the difference between neighbouring points, so 100, 200 and 300 ms, not counting the time
// a reading takes. The QPointer is looked at after each wait because the model may go meanwhile;
// the frames then stay short of four and resumeTest fails.
QCoro::Task<> takeLaterReadings(QPointer<AppModel> app)
{
    int previous = 0;
    for (const int point : {100, 300, 600}) {
        co_await pause(point - previous);
        previous = point;
        if (!app)
            co_return;
        resumeFrames().append({point, buildingScreenLines(*app)});
        saveSnapshot(pictureName(point), false);
    }
}

QString screensText(const QList<Screen> &history)
{
    QStringList names;
    for (const Screen screen : history)
        names << noteText(screen);
    return names.join(QStringLiteral(" > "));
}

} // namespace

QList<ResumeFrame> &resumeFrames()
{
    static QList<ResumeFrame> frames;
    return frames;
}

std::optional<QStringList> &resumeFirstLines()
{
    static std::optional<QStringList> lines;
    return lines;
}

// The order of the tests decides. The heavy pass counts as 3 even while quickFinished is still
// false, and unfinished heavy memos hold the answer at 3 although connection checks ran: heavyDone
// 4 of heavyTotal 10 gives 3, while 10 of 10 with one connection check gives 4.
int stagesTicked(bool buildDone, const ListenProgress &p, bool quickFinished, int connectionChecks)
{
    using Phase = ListenProgress::Phase;
    if (buildDone)
        return 5;
    if (p.phase == Phase::Heavy)
        return 3;
    if (!quickFinished && (p.phase == Phase::Idle || p.phase == Phase::Quick))
        return 2;
    if (p.heavyTotal > 0 && p.heavyDone < p.heavyTotal)
        return 3;
    return connectionChecks > 0 || p.phase == Phase::Done ? 4 : 3;
}

QStringList buildingScreenLines(AppModel &app)
{
    const ListenProgress progress = app.listener().progress();
    const int memos = int(app.songs().allMemos().size());
    // Held between 0 and the library's size, so the line can't read more heard than there are
    // memos; an empty library gives "heard 0 of 0".
    const int heard = std::min(std::max(0, heardOfLibrary(progress)), memos);
    FirstRunModel &firstRun = app.firstRun();
    const std::optional<QString> welcome = firstRun.welcomeBackLine();
    const int stages = stagesTicked(firstRun.buildDone(), progress, app.listener().quickFinished(),
                                    app.relations().connections().connectionChecks());
    // The position and wording of these lines are a contract: ringPercent, heardCount,
    // firstFrameWhole, onlyTheListenMovingOn and resumeTest read them by index and prefix. A line
    // put in the middle would shift what they read. The ring is rounded down, so 0.379 shows as
    // 37.
    return {
        QStringLiteral("ring %1%").arg(int(std::floor(overallFraction(progress) * 100))),
        QStringLiteral("heard %1 of %2").arg(heard).arg(memos),
        QStringLiteral("songs %1").arg(app.songs().state().songs.size()),
        QStringLiteral("keys %1").arg(firstRun.keyCount()),
        QStringLiteral("tempos %1").arg(firstRun.tempoCount()),
        QStringLiteral("connections %1").arg(app.windows().shownConnections()),
        QStringLiteral("coloured squares %1").arg(app.listener().wall().heard.size()),
        QStringLiteral("stages ticked %1").arg(stages),
        QStringLiteral("finish later ") + resumeFlag(!firstRun.buildDone() && !firstRun.leavingBuild()),
        QStringLiteral("welcome ") + welcome.value_or(QStringLiteral("none")),
    };
}

int ringPercent(const QStringList &lines)
{
    if (lines.isEmpty())
        return 0;
    // Five characters are "ring " and the last one is the percent sign: "ring 37%" becomes "37%",
    // then "37".
    QString number = lines.first().mid(5);
    number.chop(1);
    return wholeNumber(number).value_or(0);
}

int heardCount(const QStringList &lines)
{
    if (lines.size() < 2)
        return 0;
    const QStringList words = lines.at(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return words.size() < 2 ? 0 : wholeNumber(words.at(1)).value_or(0);
}

std::optional<int> leadingNumber(const QString &text)
{
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return words.isEmpty() ? std::nullopt : wholeNumber(words.first());
}

void recordResumeFrames(AppModel &app)
{
    if (!selfCheckSwitchOn(QStringLiteral("devResumeFrames")) || resumeFirstLines())
        return;
    const QStringList lines = buildingScreenLines(app);
    // Set before the later readings begin, so a second appearance of the screen returns above and
    // can't mix its frames with these.
    resumeFirstLines() = lines;
    resumeFrames() = {{0, lines}};
    saveSnapshot(pictureName(0), false);
    // Not awaited: the coroutine runs to its first pause and goes on by itself, so the screen's
    // appearance isn't held up for 600 ms.
    takeLaterReadings(QPointer<AppModel>(&app));
}

// Two ways to pass. With a closed state of 37 and 12, a ring of 37 to 39 with 12 or 13 heard
// passes outright. A wider gain, say ring 44 with 15 heard, passes when the welcome line's number
// is also 15. A figure below the stored one fails either way.
bool firstFrameIsWhatWasLeft(const QList<int> &closed, int ring, int heard, std::optional<int> welcomeNumber)
{
    if (closed.size() != 2)
        return false;
    const int ringGain = ring - closed.at(0);
    const int heardGain = heard - closed.at(1);
    if (ringGain >= 0 && ringGain <= 2 && heardGain >= 0 && heardGain <= 1)
        return true;
    return welcomeNumber && *welcomeNumber == heard && heardGain >= 0 && heardGain <= 3 && ringGain >= 0 && ringGain < 9;
}

bool firstFrameWhole(const QStringList &lines)
{
    if (lines.size() < 10)
        return false;
    // The space in " 0" matters: "coloured squares 10" must pass and "coloured squares 0" must
    // not. The size test above makes the reads up to index 9 valid.
    return ringPercent(lines) > 0 && heardCount(lines) > 0 && !lines.at(6).endsWith(QLatin1String(" 0")) &&
           lines.at(8) == QLatin1String("finish later true") &&
           lines.at(9).startsWith(QLatin1String("welcome Welcome back. Carrying on from"));
}

// The limits hold for each pair of neighbours, so over four frames the ring may gain up to 18 in
// all. Fewer than two frames give true, which is why resumeTest asks for four first.
bool onlyTheListenMovingOn(const QList<ResumeFrame> &frames)
{
    for (qsizetype i = 1; i < frames.size(); ++i) {
        const QStringList &earlier = frames.at(i - 1).lines;
        const QStringList &later = frames.at(i).lines;
        const int ring = ringPercent(later) - ringPercent(earlier);
        const int heard = heardCount(later) - heardCount(earlier);
        if (ring < 0 || ring > 6 || heard < 0 || heard > 3 || earlier.value(7) != later.value(7))
            return false;
    }
    return true;
}

bool songsFirst(const QList<Screen> &history)
{
    const qsizetype building = history.indexOf(Screen::sorting);
    const qsizetype songs = history.indexOf(Screen::songs);
    return songs >= 0 && (building < 0 || songs < building);
}

QList<int> closedState()
{
    const QVariant stored = Defaults::shared().value(QLatin1String(kClosedStateKey));
    if (stored.typeId() != QMetaType::QVariantList)
        return {};
    QList<int> numbers;
    for (const QVariant &item : stored.toList()) {
        const int type = item.typeId();
        // Type is checked before conversion because QVariant would also turn a bool or a numeric
        // string into a double.
        const bool number = type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt ||
                            type == QMetaType::ULongLong || type == QMetaType::Double;
        if (!number)
            return {};
        const double value = item.toDouble();
        // The bound of 1e9 keeps the cast to int in range. One bad item, such as 2.5, empties the
        // whole answer; the count of items is left to firstFrameIsWhatWasLeft.
        if (!std::isfinite(value) || value != std::floor(value) || std::abs(value) > 1e9)
            return {};
        numbers << int(value);
    }
    return numbers;
}

QCoro::Task<bool> resumeTest(AppModel &model)
{
    QPointer<AppModel> app(&model);
    // Up to 120 looks 250 ms apart, about 30 seconds, ending early once the four frames are in or
    // the model is gone.
    for (int look = 0; look < 120 && app && resumeFrames().size() < 4; ++look)
        co_await pause(250);
    if (!app)
        co_return false;
    if (!resumeFirstLines() || resumeFrames().size() != 4) {
        QStringList names;
        for (const Screen screen : app->screenHistory())
            names << noteText(screen);
        harnessNote(QStringLiteral("Resume frames: the building screen never showed (screens: [") +
                    names.join(QStringLiteral(", ")) + QStringLiteral("])"));
        co_return false;
    }
    const QList<Screen> history = app->screenHistory();
    const bool homeFirst = songsFirst(history);
    for (const ResumeFrame &frame : resumeFrames())
        harnessNote(QStringLiteral("Resume frames, %1ms: ").arg(frame.ms) + frame.lines.join(QStringLiteral(", ")));
    const QStringList &first = resumeFrames().first().lines;
    const int ring = ringPercent(first);
    const int heard = heardCount(first);
    const QString welcome = first.value(9);
    const QString carrying = QStringLiteral("Carrying on from ");
    const qsizetype at = welcome.lastIndexOf(carrying);
    // Takes the number straight after the last "Carrying on from "; a welcome of "none" lacks the
    // phrase and gives no number, which leaves just the narrow limits in firstFrameIsWhatWasLeft.
    const std::optional<int> welcomeNumber = at < 0 ? std::nullopt : leadingNumber(welcome.mid(at + carrying.size()));
    const QList<int> closed = closedState();
    const bool left = firstFrameIsWhatWasLeft(closed, ring, heard, welcomeNumber);
    const bool whole = firstFrameWhole(first);
    const bool movingOn = onlyTheListenMovingOn(resumeFrames());
    const bool placed = RingLayer::placedWithoutFill();
    harnessNote(QStringLiteral("Resume frames: closed at %1% with %2 heard; screens ")
                    .arg(closed.isEmpty() ? -1 : closed.first())
                    .arg(closed.isEmpty() ? -1 : closed.last()) +
                screensText(history) + QStringLiteral("; Home never shown first ") + resumeFlag(!homeFirst) +
                QStringLiteral("; first frame is what was left ") + resumeFlag(left) + QStringLiteral(", whole ") +
                resumeFlag(whole) + QStringLiteral("; after it only the listen moving on ") + resumeFlag(movingOn) +
                QStringLiteral("; ring placed without a fill from zero ") + resumeFlag(placed));
    co_return !homeFirst && left && whole && movingOn && placed;
}

} // namespace vellory::Session19Tests
