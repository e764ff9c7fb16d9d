#pragma once
// The arrival check of session 18: three recordings appear in the folder the app reads (one
// written at once, one moved in whole, one written slowly in sixteen pieces); each must be a
// memo within 5 s of its file being finished, never read before then, and taken in once;
// then the app's handling of new memos by the "sort and name" setting. It writes only into a
// marked fixture library, and the recordings it writes stay there.
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;
struct Memo;

// What the check found of one fixture file.
struct ArrivalSeen
{
    QString name;
    std::optional<QDateTime> finished; // the writer's finish
    std::optional<QDateTime> seen;     // first found as a memo
    std::optional<QDateTime> firstRead; // the library reader's first read
    int taken = 0;                     // times a refresh took it in
};
// In within 5.0 s of its finish (never before it), first read no earlier than the finish,
// taken in exactly once.
bool arrivalHolds(const ArrivalSeen &file);
// name + ": in 1.2 s after it finished, first read 0.4 s after, taken 1 time", or
// name + ": never arrived".
QString arrivalPiece(const ArrivalSeen &file);

// The three source memos: newest first, longer than 6 s, not set aside as probably nothing.
QList<Memo> arrivalSources(AppModel &app);

// The check. Off a marked fixture library it writes its skip line and gives none.
QCoro::Task<std::optional<bool>> arrivalTest(AppModel &app);

} // namespace vellory
