#pragma once
// The section check: parts picked from a memo's right-click menu turn a song's plain list
// into sections and Undo takes each back; a name of the user's own is typed into the menu
// in place and then acts as a built-in part. It works on a song it makes of three memos
// whose names spell no part, empties the user's own part names for the run and puts them
// back, and undoes its own changes down to the step that was newest when it began.
// Main thread.
#include "model/app_model.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

namespace vellory {

struct SectionNote
{
    QString text;
    bool holds = false;
};

// The nine built-in part names in menu order.
QStringList sectionLabels();

// One section and no section titles: the song page shows a plain list.
bool sectionPlainList(const QList<MemoSection> &sections, const QStringList &titles);
// Two sections, the first titled `label` holding exactly the memo, the last "Other takes"
// holding two memos.
bool sectionMadeFor(const QList<MemoSection> &sections, const QString &label, const QString &memoID);

// The label loop's note: every label found and made, in order.
SectionNote sectionLabelsNote(int found, const QStringList &made);
// Undo's note: every label taken back, in order.
SectionNote sectionUndoneNote(const QStringList &undone);

// One row of the side menu as the label-list note reads it.
struct SectionSideRow
{
    QString title;
    bool hasIcon = false;
};
// The side menu ends with "Custom…", the only row with an icon, after the nine labels and
// "Other takes".
SectionNote sectionLabelListNote(const QList<SectionSideRow> &rows);
// At most 24 characters go into the typed name.
SectionNote sectionTypedLimitNote(const QString &typed);
// Offered from then on: the rows without "Your parts" are the labels, "Other takes",
// "Middle eight" and "Custom…", and a "Your parts" row is there.
SectionNote sectionOfferedNote(const QStringList &titles);

// The check; reports "Section test". Without a window it gives false with no line; with
// fewer than three plain memos, one line and false.
QCoro::Task<bool> session24SectionTest(AppModel &app);

} // namespace vellory
