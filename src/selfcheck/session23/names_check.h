#pragma once
// The names check: the names every memo would get in each of the three styles, audited
// twice, judged against the naming rules (no word twice, the song part is the song's name,
// nothing longer without something sure added, the same name when made again, tidy names
// never offered one nor cut, nothing offered that only moves an underscore or a capital,
// only default names, places, dates and jumbles offered one), the wild-names page and three
// tidy example names left alone. It changes no names; it writes "eval/names-audit.txt" and
// two notes. Main thread.
#include "library/memo.h"
#include "songs/name_audit.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

namespace vellory {
class AppModel;
}

namespace vellory::Session23Tests {

// "" for none, else " (" and the first four joined by " | ", then ")".
QString failureList(const QStringList &lines);
// "plain", "place", "date", "jumbled", or "none".
QString auditKindText(const std::optional<WildNames::Kind> &kind);
// The rows grouped by their kind text, each group in audit order.
QHash<QString, QList<NameAuditRow>> auditRowsByKind(const QList<NameAuditRow> &rows);
// A score of at least 10 and a tidy name other than the memo's title.
bool isClearlyBetter(const Memo &memo, const QHash<QString, int> &scores, const QHash<QString, QString> &tidyNames);
// A row's line of the audit file: mark, title, final name and "[song …]", tab separated.
QString auditFileLine(const NameAuditRow &row);

struct NamesNote
{
    QString text;
    bool holds = false;
};
// One style's judging over its two audits: the nine notes in order, the audit file's lines
// (its heading first) and its examples (offered rows by score, then tidy rows).
struct StyleJudgement
{
    QList<NamesNote> notes;
    QStringList auditLines;
    QStringList examples;
};
StyleJudgement judgeStyle(NamingScheme scheme, const QList<NameAuditRow> &first, const QList<NameAuditRow> &second);

// The wild-names page's note.
NamesNote wildPageNote(const QList<Memo> &wild, const QList<Memo> &sample, const QHash<QString, int> &scores,
                       const QHash<QString, QString> &tidy);
// A tidy example title's note: not wild, never scored, its name beginning with the title.
NamesNote leftAloneNote(const QString &title, const QString &name, bool wild, bool scored);

// The check; its claim is kNamesClaim.
QCoro::Task<bool> session23NamesTest(AppModel &app);

} // namespace vellory::Session23Tests
