/*
 * Gives the build-flow checks their looks at the window, the recordings folder, the sort state and
 * the first build, along with the task that loads the library. The mark probe polls until a
 * position repeats, while the folder and sort probes flatten what they find into text or bytes, so
 * that a plain comparison of two results shows a change.
 */
#include "selfcheck/session27/build_flow_probes.h"

#include "model/app_model.h"
#include "model/firstrun/first_run_model.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/kit/input.h"
#include "songs/songs_model.h"
#include "store/json_codec.h"
#include "ui/design/environment/film_director.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace vellory {
namespace {

constexpr qint64 kMarkLookMs = 70;
constexpr double kMarkStillPoints = 0.5;

// A null window counts as a missing mark, which lets the polling loop go on quietly after its
// window is gone.
std::optional<QPointF> restingMarkLook(const QString &name, const QWidget *window)
{
    if (!window)
        return std::nullopt;
    const std::optional<QPointF> point = markPoint(name, window);
    if (!point)
        return std::nullopt;
    return windowPointFromWidgetPoint(window, *point);
}

} // namespace

QCoro::Task<std::optional<QPointF>> waitForMarkPoint(QString name, QWidget *window, double timeoutSeconds)
{
    Clock &clock = Clock::shared();
    const qint64 deadline = clock.elapsedMs() + qint64(std::llround(timeoutSeconds * 1000));
    if (timeoutSeconds <= 0)
        co_return std::nullopt;
    // The window may be deleted while the coroutine sleeps; the pointer then reads null and the
    // wait runs out at its deadline.
    const QPointer<QWidget> target(window);
    std::optional<QPointF> before;
    while (true) {
        if (clock.elapsedMs() >= deadline)
            co_return std::nullopt;
        const std::optional<QPointF> now = restingMarkLook(name, target.data());
        // The comparison is strict: from x = 100.0 to 100.4 the mark is at rest, from 100.0 to
        // 100.5 it is not.
        if (now && before && std::abs(now->x() - before->x()) < kMarkStillPoints &&
            std::abs(now->y() - before->y()) < kMarkStillPoints)
            co_return now;
        before = now;
        co_await pause(kMarkLookMs);
    }
}

QString listingSeconds(double seconds)
{
    QString text = QString::number(seconds, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

QStringList folderListing(const std::optional<QString> &folder)
{
    if (!folder || folder->isEmpty() || !QFileInfo(*folder).isDir())
        return {};
    const QString root = QFileInfo(*folder).absoluteFilePath();
    QStringList lines;
    QDirIterator files(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QFileInfo info(files.next());
        // Folders, links and anything that is not a plain file are passed over.
        if (info.isSymLink() || !info.isFile())
            continue;
        const QDateTime modified = info.lastModified();
        // A file without a valid time is listed with 0.0 and not left out. 1700000000250 ms
        // becomes 1700000000.25.
        const double seconds = modified.isValid() ? double(modified.toMSecsSinceEpoch()) / 1000.0 : 0.0;
        // Cutting the root off leaves the leading slash: with the root "/a/rec", "/a/rec/x/b.m4a"
        // is listed as "/x/b.m4a".
        lines << info.absoluteFilePath().mid(root.size()) + QLatin1Char(' ') + QString::number(info.size()) +
                     QLatin1Char(' ') + listingSeconds(seconds);
    }
    // QDirIterator promises no order, so two listings of an unchanged folder could differ without
    // the sort.
    std::sort(lines.begin(), lines.end());
    return lines;
}

QByteArray sortSnapshot(const AppModel &app)
{
    const Result<QJsonValue> json = toJson(app.songs().state());
    // A failed encoding gives empty bytes, so two failures compare as equal.
    if (!json || !json->isObject())
        return {};
    // An object's members come out in ascending key order.
    return QJsonDocument(json->toObject()).toJson(QJsonDocument::Compact);
}

bool buildStopStamped(const AppModel &app) { return app.firstRun().stoppedBuildAt().has_value(); }

bool memoInHandChanged(const AppModel &app, const SkippedMemo &skipped)
{
    const std::optional<std::pair<QString, QString>> inHand = app.firstRun().skippableMemo();
    return !inHand || inHand->first != skipped.id;
}

bool skipChanceOrDone(const AppModel &app)
{
    // Asked first so that a poll also ends when the build finishes without offering a memo in the
    // heavy pass.
    if (app.firstRun().buildDone())
        return true;
    return app.listener().progress().phase == ListenProgress::Phase::Heavy && app.firstRun().skippableMemo().has_value();
}

std::optional<QString> importFolderSwitch()
{
    // A key set to an empty text gives an empty string, not none.
    const QVariant value = Defaults::shared().switchValue(QStringLiteral("devImportFolder"));
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

// The task holds the app by reference, so the model has to outlive the load. A QCoro task starts
// at once and runs on when the returned object is dropped.
QCoro::Task<void> loadLibraryTask(AppModel &app) { co_await app.loadLibraryAndSongs(); }

} // namespace vellory
