#pragma once
// Each song's own order of the memos inside the sections of its page, kept in the defaults
// key songMemoSorts (song UUID text -> the order's text). "My order" is never stored. The
// Songs page area keeps the app's; main thread only.
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUuid>

#include "library/memo.h"

namespace vellory {

class Defaults;

enum class SongMemoSort { myOrder, newest, oldest, name, longest };
const QList<SongMemoSort> &allSongMemoSorts();
// "My order", "Newest", "Oldest", "Name", "Longest".
QString storedText(SongMemoSort sort);

class SongMemoSorts : public QObject
{
    Q_OBJECT
public:
    // Reads the defaults key; `defaults` outlives the store.
    explicit SongMemoSorts(Defaults &defaults, QObject *parent = nullptr);

    const QMap<QString, QString> &sorts() const { return m_sorts; }
    // The stored text matched exactly; My order without an entry or for any other text.
    SongMemoSort sort(const QUuid &songID) const;
    // My order removes the entry; always tells and writes the whole map.
    void setSort(SongMemoSort sort, const QUuid &songID);

    // One section's memos in `sort`: My order leaves them; equal keys by the smaller id
    // (Name keeps the section's order instead).
    static QList<Memo> ordered(QList<Memo> memos, SongMemoSort sort);

signals:
    void sortsChanged();

private:
    Defaults &m_defaults;
    QMap<QString, QString> m_sorts;
};

} // namespace vellory
