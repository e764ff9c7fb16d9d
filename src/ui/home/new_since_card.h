#pragma once
// "New since last time": the memos that arrived since the user last looked (unseen, or shown
// as new earlier in this run), six at most, each with where it went or the song it sounds
// like and a one-press "Add"; the summary sentence; a link to All for the rest.
#include "library/memo.h"
#include "ui/home/home_host.h"

#include <QSet>
#include <QWidget>

class QVBoxLayout;

namespace vellory {

class AppModel;
class BrandButton;
class HomeText;
class ListeningState;
class NewMemoPill;
class PlayButton;
class QuietLink;

class NewSinceRow : public QWidget
{
    Q_OBJECT
public:
    NewSinceRow(AppModel &model, const Memo &memo, HomeHost &host, QWidget *parent = nullptr);
    void setMemo(const Memo &memo);
    void refresh();
    const Memo &memo() const { return m_memo; }
    QString whereText() const;
    BrandButton *addButton() const { return m_add; }
    PlayButton *playButton() const { return m_play; }
    bool showsListening() const;
    bool showsNewMark() const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    AppModel &m_model;
    Memo m_memo;
    HomeHost &m_host;
    std::optional<QUuid> m_suggested;
    std::optional<QPoint> m_press;
    bool m_dragged = false;
    bool m_moved = false;       // 4 points or more since the press: no click
    bool m_secondDown = false;  // the press of a double click, opening on its release
    PlayButton *m_play;
    HomeText *m_title;
    NewMemoPill *m_new;
    HomeText *m_length;
    ListeningState *m_listening;
    HomeText *m_where;
    BrandButton *m_add;
};

class NewSinceCard : public QWidget
{
    Q_OBJECT
public:
    NewSinceCard(AppModel &model, HomeHost &host, QWidget *parent = nullptr);
    void refresh();
    // With every memo of the library, newest first, when the caller has them at hand.
    void refresh(QList<Memo> allMemos);
    QString summary() const;
    QList<NewSinceRow *> rows() const { return m_rows; }
    QuietLink *moreLink() const { return m_more; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    AppModel &m_model;
    HomeHost &m_host;
    QVBoxLayout *m_column;
    HomeText *m_summary;
    QVBoxLayout *m_rowsBox;
    QList<NewSinceRow *> m_rows;
    QList<QWidget *> m_dividers;
    QuietLink *m_more = nullptr;
    QWidget *m_moreRoom = nullptr;
    std::optional<QSet<QString>> m_lastUnseen;
};

} // namespace vellory
