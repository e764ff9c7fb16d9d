// The wording and defaults of the first run that the building screen and the library load
// share, and the self-check build's listen log.
#include "model/firstrun/first_run.h"

#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/serial_queue.h"
#include "store/state_file.h"
#include "store/stray_saves.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace vellory {

namespace {
using namespace firstRunKeys;
const QString kWordsFinishedAt = QStringLiteral("firstListenFinishedAt");
const QString kWordsDoneMomentShown = QStringLiteral("doneMomentShown");
constexpr double kRecentHours = 72;

QString listenLogPath()
{
    return QFileInfo(sortFileLocation()).dir().filePath(QStringLiteral("eval/listens.txt"));
}

SerialQueue &listenLogQueue()
{
    // Made on first use and shared by every append and wait, so a wait covers the lines queued
    // before it.
    static SerialQueue queue(QStringLiteral(".listenlog"));
    return queue;
}

void writeListenLog(const QByteArray &bytes)
{
    const QString path = listenLogPath();
    // QFile doesn't create missing folders, so the path is made before opening.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(bytes);
}

bool finishedWithin72Hours(double finishedAt, double now)
{
    // Written as a negated test so that NaN is turned away along with zero and negative times.
    if (!(finishedAt > 0))
        return false;
    const double hours = (now - finishedAt) / 3600;
    // A finish time ahead of the clock gives negative hours and doesn't count as recent; exactly
    // 72 hours is already too old.
    return hours >= 0 && hours < kRecentHours;
}
} // namespace

QString timeLeftWords(double seconds)
{
    if (seconds < 45)
        return QStringLiteral("Less than a minute left.");
    // From 90 s on, the minutes round to 2 or more, so the plural below always fits.
    if (seconds < 90)
        return QStringLiteral("About a minute left.");
    // Halves go to the even neighbour (the rounding mode's default): 150 s is 2 minutes.
    const double minutes = std::max(std::nearbyint(seconds / 60), 2.0);
    return QStringLiteral("About %1 minutes left.").arg(QString::number(minutes, 'f', 0));
}

QString allInLine(int count)
{
    if (count == 1)
        return QStringLiteral("Your memo is in.");
    return QStringLiteral("All %1 memos are in.").arg(count);
}

QString oldLibrarySetAsideLine(const DataFolderSetAside &aside)
{
    const QString where = aside.intoRecordings ? QStringLiteral("your Recordings folder") : QStringLiteral("a folder you import from");
    // All four values go in through one arg() call, so a percent sign and digit inside a path or
    // name isn't taken for a placeholder.
    return QStringLiteral("I started a new library: your old one is inside %1, which I only read (%2). "
                          "Its link is set aside as \u201C%3\u201D in %4.")
        .arg(where, aside.ledTo, aside.asideName, aside.place);
}

bool firstListenWasRecent(const Clock &clock, const Defaults &defaults)
{
    // Milliseconds become seconds, the unit finishedWithin72Hours() compares in.
    const double now = double(clock.now().toMSecsSinceEpoch()) / 1000.0;
    return finishedWithin72Hours(defaults.doubleValue(kWordsFinishedAt), now);
}

void seedDoneMomentShown(int memoCount, int songCount, Defaults &defaults)
{
    // A value already stored is kept, whether true or false, so later calls change nothing.
    if (defaults.contains(kWordsDoneMomentShown))
        return;
    // True takes at least one song, at least 20 memos and the finished flag together; otherwise
    // false is stored, which also settles the key.
    defaults.setValue(kWordsDoneMomentShown, songCount > 0 && memoCount > 19 && defaults.boolValue(kFinished));
}

bool timeLeftExamplesHold()
{
    return timeLeftWords(120) == QLatin1String("About 2 minutes left.") &&
           timeLeftWords(150) == QLatin1String("About 2 minutes left.");
}

bool recentFirstListenExamplesHold()
{
    const double now = 2'000'000'000;
    // The middle pair straddles the limit: 258,840 s is 71.9 hours and 259,560 s is 72.1.
    return finishedWithin72Hours(now - 360, now) && finishedWithin72Hours(now - 258'840, now) &&
           !finishedWithin72Hours(now - 259'560, now) && !finishedWithin72Hours(now - 2'592'000, now);
}

void appendListenLog(const QString &memoID, const QString &stage)
{
    // The line is built before queueing and captured by value, so the queued work doesn't depend
    // on the caller's strings.
    const QByteArray line = (stage + QLatin1Char('\t') + memoID + QLatin1Char('\n')).toUtf8();
    listenLogQueue().async([line] { writeListenLog(line); });
}

void waitForListenLog() { listenLogQueue().waitForIdle(); }

} // namespace vellory
