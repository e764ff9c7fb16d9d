#pragma once
// The bar at the foot of the page while memos are ticked: how many are ticked, a star for
// all of them, and "Move to" with the songs to move them into.
#include <QWidget>

namespace vellory {

class AppModel;
class BrandButton;
class SongMenuModel;

class SelectionBar : public QWidget
{
    Q_OBJECT
public:
    SelectionBar(AppModel &model, SongMenuModel &songs, QWidget *parent = nullptr);

    // "3 selected" while ticking, else "nothing selected".
    static QString countText(bool ticking, int count);
    QString shownCount() const { return m_count; }
    BrandButton *starButton() const { return m_star; }
    BrandButton *moveButton() const { return m_move; }
    // Every ticked memo shows the star: the button takes it away from all of them.
    bool allStarred() const;
    void refresh();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppModel &m_model;
    SongMenuModel &m_songs;
    QString m_count;
    BrandButton *m_star;
    BrandButton *m_move;
};

} // namespace vellory
