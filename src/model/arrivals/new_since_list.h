#pragma once
// The memos Home's "New since last time" card has shown as new in this run: a memo stays
// listed after it is played, until the app is next opened. Never saved; the arrivals area
// keeps the one list. Main thread.
#include "library/memo.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

namespace vellory {

class NewSinceList : public QObject
{
    Q_OBJECT
public:
    const QSet<QString> &ids() const { return m_ids; }
    void setIds(const QSet<QString> &ids);
    // Adds these ids; told only when one of them is new.
    void remember(const QSet<QString> &ids);

    Q_SIGNAL void idsChanged();

private:
    QSet<QString> m_ids;
};

// The memos that count as new, in the order of `allMemos` (newest first): remembered or unseen.
QList<Memo> newSinceMemos(const QList<Memo> &allMemos, const QSet<QString> &remembered, const QSet<QString> &unseen);

} // namespace vellory
