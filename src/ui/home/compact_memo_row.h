#pragma once
// One line of Home's Latest list: tick slot, play button, best-take star, title with its
// "New" mark, the song (or "Loose", or the listening pill), the day and an info button. Click
// to select, Ctrl-click to tick, Shift-click for a range, double-click to open the memo,
// drag to take it out as a file, right-click for its menu.
#include "library/memo.h"
#include "ui/home/home_host.h"

#include <QElapsedTimer>
#include <QPoint>
#include <QWidget>

namespace vellory {

class AppModel;
class HomeText;
class InfoButton;
class ListeningState;
class NewMemoPill;
class PlayButton;
class SongLink;
class TakeStar;
class TickSlot;

class CompactMemoRow : public QWidget
{
    Q_OBJECT
public:
    CompactMemoRow(AppModel &model, const Memo &memo, QList<Memo> list, HomeHost &host, QWidget *parent = nullptr);

    const Memo &memo() const { return m_memo; }
    void setMemo(const Memo &memo, QList<Memo> list);
    void refresh();

    bool selected() const;
    bool hovering() const { return m_hovering; }
    PlayButton *playButton() const { return m_play; }
    TickSlot *tickSlot() const { return m_tick; }
    SongLink *songLink() const { return m_song; }
    InfoButton *infoButton() const { return m_info; }
    QString dayShown() const;
    bool showsListening() const;
    bool showsNewMark() const;
    // The anchor of shift-click ranges, shared by every compact row.
    static std::optional<QString> &anchorID();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void singleClick(Qt::KeyboardModifiers modifiers);
    void doubleClick();

    AppModel &m_model;
    Memo m_memo;
    QList<Memo> m_list;
    HomeHost &m_host;
    bool m_hovering = false;
    std::optional<QPoint> m_press;
    bool m_dragged = false;
    bool m_pressClaimed = false;
    TickSlot *m_tick;
    PlayButton *m_play;
    TakeStar *m_star;
    HomeText *m_title;
    NewMemoPill *m_new;
    ListeningState *m_listening;
    SongLink *m_song;
    HomeText *m_day;
    InfoButton *m_info;
};

} // namespace vellory
