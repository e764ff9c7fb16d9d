#pragma once
// The import sheet's drop box works as a button too: a click opens the picker once, and what
// is picked comes in as a drop does, after which the sheet closes. One report line.
#include <QList>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;
struct Memo;

namespace Session23Tests {

inline constexpr char kDropBoxClaim[] = "a click on the drop box opens the picker and brings files in as a drop does";

// Some memo's file is an m4a (the extension in any case).
bool libraryHoldsM4a(const QList<Memo> &memos);
// Note 3: the memos that came in, the sheet, and the last toast ("none" without any).
QString dropBoxArrivalNote(qsizetype more, const QStringList &toastHistory);
// The keyboard remark, unmarked: what Return and Space do on the focused box here.
QString dropBoxKeyboardNote(bool tabReachesButtons);

QCoro::Task<bool> session23DropBoxTest(AppModel &model);

} // namespace Session23Tests
} // namespace vellory
