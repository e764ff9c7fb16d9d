#pragma once
// Small probes the build-flow checks share: a frame mark that has come to rest, a listing of
// a folder's files to compare before and after, the sort state as bytes, and questions about
// the first build and the memo in hand that the checks poll. None changes the app. Main
// thread.
#include <QByteArray>
#include <QDateTime>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace vellory {

class AppModel;

// One line of a check: its text and whether it holds.
struct FlowNote
{
    QString text;
    bool holds = false;
};

// The mark's centre as a checks' window point of `window`, once two looks 70 ms apart agree
// to within half a point both ways; none at the deadline (at once for a timeout of 0 or
// less). A mark that goes missing between looks starts the pairing over. Times run on the
// shared clock.
QCoro::Task<std::optional<QPointF>> waitForMarkPoint(QString name, QWidget *window, double timeoutSeconds);

// One line per regular file below `folder` (hidden ones and package contents included):
// "/sub/name.m4a <bytes> <modified seconds since 1970>", in ascending text order; empty for
// no folder or one that cannot be read.
QStringList folderListing(const std::optional<QString> &folder);
// A modification time as the listing writes it: the shortest decimal that reads back as the
// same double, always with a fraction ("1700000000.0", "1700000000.25").
QString listingSeconds(double seconds);

// The songs model's sort state as compact JSON with sorted keys; empty when it can't be
// encoded.
QByteArray sortSnapshot(const AppModel &app);

// A stop of the first build or of an import was asked since launch (the stamp stays after
// the stop is over).
bool buildStopStamped(const AppModel &app);

// The memo skipped earlier, as the skip checks keep it.
struct SkippedMemo
{
    QString id;
    QString title;
    QDateTime at;
};
// No memo is in hand any more, or another one is.
bool memoInHandChanged(const AppModel &app, const SkippedMemo &skipped);
// The heavy pass offers a memo to skip, or the build is done.
bool skipChanceOrDone(const AppModel &app);

// The folder devImportFolder names; none when the key is not set.
std::optional<QString> importFolderSwitch();

// Loads the library and songs to the end, as the first build's driver starts it.
QCoro::Task<void> loadLibraryTask(AppModel &app);

} // namespace vellory
