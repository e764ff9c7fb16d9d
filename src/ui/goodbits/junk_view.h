#pragma once
// The "Probably nothing" page: its heading with the count, one line on what such memos
// usually are, a button that takes them all out of the app, and the memo list below.
#include "library/memo.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class QVBoxLayout;

namespace vellory {

class BrandButton;
class PageHeading;

class JunkView : public QWidget
{
    Q_OBJECT
public:
    explicit JunkView(QWidget *parent = nullptr);

    // The memos set aside, in list order (newest recording first).
    void setMemos(const QList<Memo> &memos);
    // The shared memo list that shows them; empty space when none is set or nothing is listed.
    void setMemoList(QWidget *list);

    int count() const { return int(m_memos.size()); }
    // Null when nothing is listed.
    BrandButton *removeAllButton() const;

    static QString explanation();
    static QString removeAllText(int count);
    // The heading block, which stands over the list's column.
    QWidget *header() const { return m_header; }
    PageHeading *heading() const { return m_heading; }

Q_SIGNALS:
    void removeAll(const QStringList &ids);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();

    QList<Memo> m_memos;
    PageHeading *m_heading = nullptr;
    BrandButton *m_removeAll = nullptr;
    QWidget *m_list = nullptr;
    QWidget *m_space = nullptr;
    QVBoxLayout *m_page = nullptr;
    QWidget *m_header = nullptr;
    QVBoxLayout *m_headerColumn = nullptr;
};

} // namespace vellory
