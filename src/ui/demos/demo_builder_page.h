#pragma once
// The page of one saved demo: back to the song, the name (click to rename), the length, play
// and "Export demo"; the demo's blocks as tiles with an add tile and a playhead; the
// swap-take panel under them. It reads everything through its feed on every refresh, so an
// edit, a rename or a demo gone shows at once; what the user does goes out as signals, which
// the host wires to the demo edits and the demo player. Main thread only.
#include "study/demo_records.h"
#include "ui/demos/demo_block_view.h"
#include "ui/menus/brand_menu_item.h"

#include <QSet>
#include <QUuid>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QTimer;
class QVBoxLayout;

namespace vellory {

class BackPill;
class TabularText;
class PlayButton;
class DemoAddTile;
class DemoNameEditor;

class DemoBuilderPage : public QWidget
{
    Q_OBJECT
public:
    // What the demo player is doing now.
    struct PlayerState
    {
        std::optional<QUuid> current;
        bool isPlaying = false;
        double time = 0;
        std::optional<Demo> currentDemo; // the demo of its last render while one is current
    };
    // Where the page reads from; every reader is asked afresh at each refresh.
    struct Feed
    {
        std::function<std::optional<Demo>(const QUuid &demoID)> demo; // brought up to date
        std::function<QString(const QUuid &songID)> songName;
        std::function<DemoBlockView::MemoInfo(const QString &memoID)> memo;
        std::function<QList<Snippet>(const QUuid &songID)> snippets;                      // shelf order
        std::function<QList<std::pair<QString, QString>>(const QUuid &songID)> songMemos; // id, title; oldest first
        std::function<QList<DemoTake>(const QString &part, const QUuid &songID)> takes;
        std::function<PlayerState()> player;
        // Asked once per memo whose tile has no levels yet; the host loads them and refreshes.
        std::function<void(const QString &memoID)> wantWaveform;
    };

    DemoBuilderPage(const QUuid &demoID, Feed feed, QWidget *parent = nullptr);
    ~DemoBuilderPage() override;

    // Reads the demo again and redraws (the host calls it when marks, library or player change).
    void refresh();

    const QUuid &demoID() const { return m_demoID; }
    const std::optional<Demo> &demo() const { return m_demo; }
    std::optional<QUuid> songID() const;
    bool isGone() const;
    // The back pill's title: the song's name, cut to 18 characters and "…" past 18.
    static QString backTitle(const QString &songName);
    QString backText() const;
    QString lengthText() const;

    // The block being swapped.
    const std::optional<QUuid> &swapping() const { return m_swapping; }
    void setSwapping(std::optional<QUuid> blockID);
    bool renaming() const;
    void startRenaming();

    QList<DemoBlockView *> blockViews() const;
    QWidget *addTile() const;
    QWidget *playheadLine() const { return m_playhead; }
    // The playhead's x in the block row for a player time, and whether it shows now.
    double playheadX(double t) const;
    bool playheadShown() const;
    // Moves the playhead to the player's time (the timeline's frame).
    void followPlayer();
    // The add tile's rows, built afresh (empty for an unreadable song id).
    BrandMenuItems addMenuItems();

Q_SIGNALS:
    void back();
    void playToggled(const Demo &demo);
    void renamed(const QUuid &demoID, const QString &draft);
    void exportAsked(const QUuid &demoID);
    void snippetAdded(const Snippet &snippet, const QUuid &demoID);
    void memoOpened(const QString &memoID);
    void blockMoved(const QUuid &blockID, const QUuid &demoID, int to);
    void blockTrimmed(const QUuid &blockID, const QUuid &demoID, double start, double end);
    void blockRemoved(const QUuid &blockID, const QUuid &demoID);
    void takeSwapped(const DemoTake &take, const QUuid &blockID, const QUuid &demoID);
    void playedFrom(const Demo &demo, double from);
    void takeHeard(const DemoTake &take);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void buildFrame();
    void rebuildBlocks();
    void rebuildSwapPanel();
    void openAddMenu();

    QUuid m_demoID;
    Feed m_feed;
    std::optional<Demo> m_demo;
    std::optional<QUuid> m_swapping;

    QLabel *m_gone = nullptr;
    QWidget *m_content = nullptr;
    BackPill *m_back = nullptr;
    std::unique_ptr<DemoNameEditor> m_name;
    TabularText *m_length = nullptr;
    PlayButton *m_play = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_row = nullptr;
    QHBoxLayout *m_rowLayout = nullptr;
    QList<DemoBlockView *> m_blocks;
    DemoAddTile *m_add = nullptr;
    QWidget *m_playhead = nullptr;
    QWidget *m_panelSlot = nullptr;
    QVBoxLayout *m_panelLayout = nullptr;
    QTimer *m_timeline = nullptr;
    QSet<QString> m_wavesAsked;
};

} // namespace vellory
