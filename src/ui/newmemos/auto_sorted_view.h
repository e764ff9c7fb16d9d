#pragma once
// The page "Sorted while you were away": one row per memo the app put into a song on its
// own (its title, an arrow, the song's name when placed, and "Undo"), and "Looks good" to
// keep them all.
#include <QList>
#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace vellory {

class BrandButton;

class AutoSortedView : public QWidget
{
    Q_OBJECT
public:
    struct Row
    {
        QString memoID;
        QString title; // the memo's title, or its id when the library no longer has it
        QString songName;
        bool operator==(const Row &) const = default;
    };

    explicit AutoSortedView(QWidget *parent = nullptr);

    // Placements made first at the top.
    void setRows(const QList<Row> &rows);
    const QList<Row> &rows() const { return m_rows; }
    BrandButton *looksGoodButton() const { return m_looksGood; }
    // The "Undo" of each row, in row order.
    QList<BrandButton *> undoButtons() const;
    QList<QWidget *> rowWidgets() const { return m_rowWidgets; }

Q_SIGNALS:
    void looksGood();
    void putBack(const QString &memoID);

private:
    QList<Row> m_rows;
    BrandButton *m_looksGood = nullptr;
    QVBoxLayout *m_list = nullptr;
    QList<QWidget *> m_rowWidgets;
};

} // namespace vellory
