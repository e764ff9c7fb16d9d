#pragma once
// The Songs page: every song as a card in a grid, in the order the user chose, the This week
// and On this day cards above it, and below it the quiet tiles to the pages that are not songs.
// Only the cards of rows on or near the screen are made. Everything is read from the app model
// and every control acts through it.
#include "ui/design/interaction/view_pool.h"
#include "ui/menus/brand_menu_item.h"
#include "ui/songs/song_view_host.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QSet>
#include <QUuid>
#include <utility>

class QBoxLayout;
class QLabel;

namespace vellory {

class AppModel;
class BrandMenuButton;
class FinishCard;
class PageHeading;
class QuietTile;
class SongCard;

// The cards in rows of equal columns (each at least 260 × s wide, 20 × s apart); a card is made
// only while its row is within a screen's height of the visible part of the page.
class SongCardGrid : public QWidget
{
    Q_OBJECT
public:
    SongCardGrid(AppModel &model, SongViewHost &host, QWidget *parent = nullptr);

    void setSongs(const QList<QUuid> &songs);
    const QList<QUuid> &songs() const { return m_songs; }
    // The visible part, in the grid's own coordinates; cards are made around it.
    void setVisibleArea(const QRect &area);
    int columns() const;
    // The cards made now, by song.
    const QHash<QUuid, QPointer<SongCard>> &cards() const { return m_cards.shown(); }
    QList<SongCard *> cardsInOrder() const;
    // Cards made, and cards rebound to another song, since the grid was made.
    int cardsMade() const { return m_made; }
    int cardsRebound() const { return m_rebound; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void place();
    // One more pass on the event loop's next turn, unless one is on its way.
    void placeSoon();
    QRect cardFrame(qsizetype index) const;
    void leaveFading(SongCard *card);
    double sideMargin() const;

    AppModel &m_model;
    SongViewHost &m_host;
    QList<QUuid> m_songs;
    ViewPool<QUuid, SongCard> m_cards; // cards of rows scrolled away are rebound to rows coming in
    QRect m_visible;
    int m_made = 0;
    int m_rebound = 0;
    bool m_drawn = false; // the rows ahead of the screen are made only after the first picture
    bool m_aheadQueued = false; // a pass is on its way
    // Songs new to the grid: their cards fade in as the next pass places them.
    QSet<QUuid> m_fadingIn;
};

class SongsGridPage : public QScrollArea
{
    Q_OBJECT
public:
    SongsGridPage(AppModel &model, SongViewHost &host, QWidget *parent = nullptr);

    SongCardGrid *grid() const { return m_grid; }
    BrandMenuButton *sortMenu() const { return m_sort; }
    QList<QuietTile *> tiles() const;
    PageHeading *heading() const { return m_heading; }
    bool showsEmptyText() const;
    // Reads the model again now (it also does so once per turn after a change).
    void refresh();

    // "Recent", "Closest to done", "A to Z" rows, the order in force checked.
    static BrandMenuItems sortMenuItems(AppModel &model);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void refreshSoon();
    void followVisible();
    void placeMargins();
    void placeEmptyLine();
    void rebuildSortButton();
    void rebuildFinishCards();

    AppModel &m_model;
    SongViewHost &m_host;
    QWidget *m_content;
    QList<std::pair<QBoxLayout *, double>> m_sided; // a row and its gap above, in points
    PageHeading *m_heading;
    QBoxLayout *m_headerRow;
    BrandMenuButton *m_sort = nullptr;
    QBoxLayout *m_cardsColumn;
    QPointer<FinishCard> m_weekCard;
    QPointer<FinishCard> m_dayCard;
    QString m_weekLine;
    QString m_dayLine;
    QString m_finishStamp;
    double m_finishScale = 0; // the interface scale the cards were made at
    QLabel *m_empty;
    QWidget *m_emptyHolder; // the empty line's row
    SongCardGrid *m_grid;
    QuietTile *m_loose;
    QuietTile *m_nothing;
    QuietTile *m_sortedAway;
    bool m_refreshQueued = false;
    int m_sortShown = -1;
};

} // namespace vellory
