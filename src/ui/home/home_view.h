#pragma once
// The Home page: the greeting and the library's counts, the song to pick up, what is new
// since last time, the songs closest to finished, the latest memos, the first connections
// and three tiles; with no memos, a card that says how to bring recordings in (and the
// waiting-to-sort card above it when a sort waits). Everything is read from the model again
// after each change (once per turn); the page keeps no state of its own.
#include "ui/home/home_host.h"
#include "ui/songs/song_view_host.h"

#include <QScrollArea>
#include <QUuid>
#include <QWidget>

class QGridLayout;
class QHBoxLayout;
class QVBoxLayout;

namespace vellory {

class AppModel;
class BrandButton;
class CompactMemoRow;
class HomeEmptyCard;
class HomeText;
class NewSinceCard;
class PickUpCard;
class PixelHeading;
class QuietLink;
class QuietTile;
class SongCard;
class StillBuildingCard;
class WaitingLine;
class WaitingToSortCard;

class HomeView : public QWidget
{
    Q_OBJECT
public:
    HomeView(AppModel &model, HomeHost &host, SongViewHost &songHost, QWidget *parent = nullptr);
    ~HomeView() override;

    enum class Form { full, empty, waitingAndEmpty };
    Form form() const { return m_form; }
    void refresh();
    void refreshSoon();

    // What shows now (tests read them).
    QString greeting() const;
    PixelHeading *greetingHeading() const { return m_heading; }
    QString statusLine() const;
    PickUpCard *pickUpCard() const { return m_pickUp; }
    NewSinceCard *newSinceCard() const { return m_newSince; }
    QList<SongCard *> closestCards() const { return m_closest; }
    QList<CompactMemoRow *> latestRows() const { return m_latest; }
    QList<QuietTile *> tiles() const;
    QuietLink *seeAllLink() const { return m_seeAll; }
    BrandButton *newSongButton() const { return m_newSong; }
    HomeEmptyCard *emptyCard() const { return m_empty; }
    WaitingToSortCard *waitingCard() const { return m_waiting; }
    StillBuildingCard *stillBuildingCard() const { return m_building; }
    WaitingLine *waitingLine() const { return m_waitingLine; }
    // Closest-song cards still fading out after their song left the list.
    QList<QWidget *> leavingClosestCards() const { return m_leavingClosest; }
    QScrollArea *scrollArea() const { return m_scroll; }
    QList<QWidget *> connectionCards() const { return m_connectionCards; }
    QuietLink *connectionsLink() const { return m_connectionsLink; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildFull();
    // The waiting card and the empty card, made at the scale of now; again at a new one.
    void buildEmpty();
    void rebuildEmpty();
    // The full form again, at the scale of now.
    void rebuildFull();
    void refreshFull();
    void refreshClosest(const QList<QUuid> &ids);
    void refreshLatest(const QList<Memo> &all);
    void refreshConnections();
    void fitGreeting();
    void fadeClosestCard(QWidget *card, bool in);
    void publishListOnScreen();

    AppModel &m_model;
    HomeHost &m_host;
    SongViewHost &m_songHost;
    Form m_form = Form::full;
    bool m_refreshQueued = false;
    bool m_stale = true;

    QScrollArea *m_scroll;
    QWidget *m_content;
    QWidget *m_emptyPage;
    QVBoxLayout *m_emptyColumn;
    HomeEmptyCard *m_empty;
    WaitingToSortCard *m_waiting;
    StillBuildingCard *m_building = nullptr;
    QVBoxLayout *m_top = nullptr;
    QWidget *m_headingBox = nullptr;
    PixelHeading *m_heading = nullptr;
    double m_headingSize = 0;
    QString m_greeting;
    HomeText *m_status = nullptr;
    BrandButton *m_newSong = nullptr;
    QWidget *m_pickUpRoom = nullptr;
    PickUpCard *m_pickUp = nullptr;
    QWidget *m_closestSection = nullptr;
    QuietLink *m_seeAll = nullptr;
    QHBoxLayout *m_seeAllRow = nullptr;
    QGridLayout *m_closestGrid = nullptr;
    QList<SongCard *> m_closest;
    QList<QWidget *> m_leavingClosest;
    bool m_closestFilled = false;
    WaitingLine *m_waitingLine = nullptr;
    QStringList m_latestIDs;
    QStringList m_connectionIDs;
    NewSinceCard *m_newSince = nullptr;
    QVBoxLayout *m_latestBox = nullptr;
    QList<CompactMemoRow *> m_latest;
    QWidget *m_connectionsColumn = nullptr;
    QVBoxLayout *m_connectionsBox = nullptr;
    QList<QWidget *> m_connectionCards;
    QuietLink *m_connectionsLink = nullptr;
    bool m_connectionsBuilt = false;
    QuietTile *m_looseTile = nullptr;
    QuietTile *m_nothingTile = nullptr;
    QuietTile *m_wrappedTile = nullptr;
    QString m_wrappedText;
    QHBoxLayout *m_tilesRow = nullptr;
};

} // namespace vellory
