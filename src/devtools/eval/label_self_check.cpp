/*
 * Tests the marking keys from outside. runLabelSelfCheck posts a key through pressLabelKey, waits
 * for it to be handled, then compares the session and the player with the expected outcome,
 * collecting one line for each check. Since answering writes real files, keepLabelKeyFiles takes
 * their bytes before the first key and putKeyFilesBack restores them after the last. The checks
 * build on one another: each expects the index and marks that the keys before it left behind.
 */
#include "devtools/eval/label_self_check.h"

#include "devtools/eval/label_keys.h"
#include "devtools/eval/label_session.h"
#include "model/app_model.h"
#include "model/clock_sleep.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/logger.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPointer>
#include <QSaveFile>
#include <QWidget>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace vellory {

namespace {

// A key press as the keyboard gives it, at the end of the application's queue.
QCoro::Task<void> pressLabelKey(const QString &text, int key)
{
    // The focused widget comes first, then the active window, then the first visible top-level
    // widget, so a run whose window never got the focus can still send the key.
    QWidget *target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    if (!target)
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible()) {
                target = w;
                break;
            }
    // The event queue takes ownership of the posted event and deletes it after delivery. With no
    // target nothing is posted, but the wait below still runs.
    if (target)
        QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    // Posting returns before delivery; suspending here lets the event loop hand the key over
    // before the caller looks at its effects.
    co_await ClockSleep{Clock::shared(), 500, nullptr};
}

// The marks of the saved pairs file at `path` hold "same", "different", "same" and as many
// pairs as the session.
bool savedMarksHold(const QString &path, qint64 pairCount)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    const Result<PairsKeyFile> read = decodeStateJson<PairsKeyFile>(file.readAll());
    if (!read || read->pairs.size() != pairCount)
        return false;
    // An unmarked pair adds an empty string and a file with fewer than three pairs gives a shorter
    // list; either way the comparison fails.
    QStringList marks;
    for (qsizetype i = 0; i < read->pairs.size() && i < 3; ++i)
        marks << read->pairs[i].mark.value_or(QString());
    return marks == QStringList({QStringLiteral("same"), QStringLiteral("different"), QStringLiteral("same")});
}

// Both copies of both files as they were, to put back at the end.
std::map<QString, std::optional<QByteArray>> keepLabelKeyFiles()
{
    std::map<QString, std::optional<QByteArray>> kept;
    for (const char *name : {"pairs_key.json", "lyrics_key.json"}) {
        QStringList paths{labelDataCopy(QString::fromLatin1(name))};
        if (const std::optional<QString> out = labelOutFolder())
            paths << QDir(*out).filePath(QString::fromLatin1(name));
        for (const QString &path : paths) {
            QFile file(path);
            // Empty bytes and nullopt differ: an empty file is later written back empty, while a
            // path that did not open is removed.
            kept[path] = file.open(QIODevice::ReadOnly) ? std::optional<QByteArray>(file.readAll()) : std::nullopt;
        }
    }
    return kept;
}

void putKeyFilesBack(const std::map<QString, std::optional<QByteArray>> &kept)
{
    for (const auto &[path, bytes] : kept) {
        if (!bytes) {
            QFile::remove(path);
            continue;
        }
        // QSaveFile writes to a temporary file and replaces the target on commit, so a short write
        // leaves the file on disk untouched.
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly) && file.write(*bytes) == bytes->size())
            file.commit();
    }
}

} // namespace

QCoro::Task<void> runLabelSelfCheck(AppModel &model, LabelSession &session, LabelSelfCheckEnding ending)
{
    if (!Defaults::shared().switchOn(QStringLiteral("labelSelfCheck")))
        co_return;
    // The first part marks pairs 0 to 2 and ends on index 3, which must still be a pair; the
    // second answers three lyric checks.
    if (session.pairCount() < 4 || session.lyricCount() < 3)
        co_return;
    QPointer<AppModel> alive(&model);
    QStringList lines;
    bool allHeld = true;
    auto record = [&](const QString &name, bool held) {
        lines << name + (held ? QStringLiteral(" ok") : QStringLiteral(" FAILED"));
        allHeld = allHeld && held;
    };
    // Has to come before the first key, because each answer saves both files at once.
    const std::map<QString, std::optional<QByteArray>> kept = keepLabelKeyFiles();
    if (session.index() != 0)
        session.setIndex(0);
    // A copy, because each answer replaces the session's whole file and a reference into it would
    // not survive.
    const PairsKeyFile::Pair first = session.pairs()->pairs[0];
    const PlayerSeam &player = model.player();
    // Playback has moved on by the time of the check, so a distance under 2.0 counts: a spot at 30
    // accepts 31.5 but not 32.
    auto near = [&](std::optional<double> moment) { return std::abs(player.currentTime() - labelSpot(moment)) < 2.0; };
    auto markOf = [&](qint64 i) { return session.pairs()->pairs[i].mark.value_or(QString()); };
    auto lyricMark = [&](qint64 i) { return session.lyrics()->memos[i].mark.value_or(QString()); };

    co_await pressLabelKey(QStringLiteral("f"), Qt::Key_F);
    record(QStringLiteral("F plays the left memo from its spot"),
           player.currentID() == first.a && player.playing() && near(first.momentA));
    co_await pressLabelKey(QStringLiteral("j"), Qt::Key_J);
    record(QStringLiteral("J plays the right memo from its spot"),
           player.currentID() == first.b && player.playing() && near(first.momentB));
    co_await pressLabelKey(QStringLiteral(" "), Qt::Key_Space);
    record(QStringLiteral("Space pauses"), player.currentID() == first.b && !player.playing());
    co_await pressLabelKey(QStringLiteral("y"), Qt::Key_Y);
    record(QStringLiteral("Y marks same and moves on"),
           session.index() == 1 && markOf(0) == QLatin1String("same") && !player.currentID());
    co_await pressLabelKey(QStringLiteral("n"), Qt::Key_N);
    record(QStringLiteral("N marks not the same"), session.index() == 2 && markOf(1) == QLatin1String("different"));
    co_await pressLabelKey(QStringLiteral("s"), Qt::Key_S);
    record(QStringLiteral("S marks not sure"), session.index() == 3 && markOf(2) == QLatin1String("unsure"));
    // Back to pair 2, just marked unsure; the next answer overwrites it, which gives the same,
    // different, same that savedMarksHold looks for.
    co_await pressLabelKey(QString(), Qt::Key_Left);
    record(QStringLiteral("Left arrow goes back"), session.index() == 2);
    co_await pressLabelKey(QStringLiteral("y"), Qt::Key_Y);
    record(QStringLiteral("A mark can be changed"), session.index() == 3 && markOf(2) == QLatin1String("same"));
    co_await pressLabelKey(QStringLiteral("x"), Qt::Key_X);
    record(QStringLiteral("Other keys do nothing"), session.index() == 3);
    const std::optional<QString> out = labelOutFolder();
    // With no out folder the path is empty and this check fails.
    record(QStringLiteral("saved in the repo"),
           savedMarksHold(out ? QDir(*out).filePath(QStringLiteral("pairs_key.json")) : QString(), session.pairCount()));
    record(QStringLiteral("saved in the container"),
           savedMarksHold(labelDataCopy(QStringLiteral("pairs_key.json")), session.pairCount()));

    // Jumps over the pairs still unmarked: with 40 pairs the first lyric check is index 40, and
    // the three answers below lead to 41, 42 and 43.
    if (session.index() != session.pairCount())
        session.setIndex(session.pairCount());
    co_await ClockSleep{Clock::shared(), 300, nullptr};
    const QString lyricMemo = session.lyrics()->memos[0].id;
    co_await pressLabelKey(QStringLiteral(" "), Qt::Key_Space);
    record(QStringLiteral("Space plays the memo from its first word"), player.currentID() == lyricMemo && player.playing());
    const qint64 pairs = session.pairCount();
    co_await pressLabelKey(QStringLiteral("1"), Qt::Key_1);
    record(QStringLiteral("1 marks right"), session.index() == pairs + 1 && lyricMark(0) == QLatin1String("right"));
    co_await pressLabelKey(QStringLiteral("2"), Qt::Key_2);
    record(QStringLiteral("2 marks close"), session.index() == pairs + 2 && lyricMark(1) == QLatin1String("close"));
    co_await pressLabelKey(QStringLiteral("3"), Qt::Key_3);
    record(QStringLiteral("3 marks wrong"), session.index() == pairs + 3 && lyricMark(2) == QLatin1String("wrong"));
    // With exactly three lyric checks the last answer has already reached the end.
    if (session.index() != session.total())
        session.setIndex(session.total());
    co_await ClockSleep{Clock::shared(), 300, nullptr};
    record(QStringLiteral("the end shows"), session.prepared() && session.index() >= session.total());

    lines << QStringLiteral("Self test. label pairs keys hold: ") + (allHeld ? QStringLiteral("true") : QStringLiteral("false"));
    // The check answered real items: the developer's own marks go back in both copies.
    putKeyFilesBack(kept);
    QSaveFile report(QDir(dataFolder()).filePath(QStringLiteral("eval/label-selfcheck.txt")));
    const QByteArray text = (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
    if (report.open(QIODevice::WriteOnly) && report.write(text) == text.size())
        report.commit();
    appLogger().log("Label self check: %{public}s", lines.join(QStringLiteral("; ")));
    if (ending.end) {
        ending.end();
        co_return;
    }
    // _Exit runs no destructors or atexit handlers and need not flush stdio, so the output is
    // flushed by hand first.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(0);
}

} // namespace vellory
