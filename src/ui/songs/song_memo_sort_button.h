#pragma once
// The song page's control of the order of memos inside each section: "Sort" (or "Sort: "
// and the order) opening the five orders, with "Clear" beside it while an order is chosen.
#include <QUuid>
#include <QWidget>

namespace vellory {

class BrandButton;
class BrandMenuButton;
class SongMemoSorts;

class SongMemoSortButton : public QWidget
{
    Q_OBJECT
public:
    // `sorts` outlives the button.
    SongMemoSortButton(SongMemoSorts &sorts, const QUuid &songID, QWidget *parent = nullptr);

    BrandButton *clearButton() const { return m_clear; }
    BrandMenuButton *menuButton() const { return m_menu; }

private:
    SongMemoSorts &m_sorts;
    void rebuild();

    QUuid m_songID;
    BrandButton *m_clear = nullptr;
    BrandMenuButton *m_menu = nullptr;
};

} // namespace vellory
