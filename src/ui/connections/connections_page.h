#pragma once
// The Connections page: the title, the line that counts the shown connections and the new
// ones, and one card per connection in the shown order, with answered cards kept in their
// place while they leave; the first-visit intro lies over it. Every entry's place is worked
// out from its texts, and only the entries near the visible part of the list have a card:
// a card scrolled away is pointed at one coming in. Main thread only.
#include "ui/connections/connection_card.h"
#include "ui/design/interaction/view_pool.h"

#include <QHash>
#include <QVariantAnimation>
#include <QWidget>
#include <memory>
#include <vector>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace vellory {

class AppModel;
class ConnectionsIntro;
class EmptyPageLine;

// The count line: "12 connections. 3 new.", counting up from 0 on the first visit of a run.
class CountUpLine : public QWidget
{
    Q_OBJECT
public:
    explicit CountUpLine(QWidget *parent = nullptr);
    // Shown numbers as `share` (0 to 1) of the final ones.
    void setNumbers(int finalTotal, int finalFresh, double share);
    QString text() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_total = 0;
    int m_fresh = 0;
    double m_share = 1;
};

class ConnectionsView : public QWidget
{
    Q_OBJECT
public:
    ConnectionsView(AppModel &model, MemoRowMaker makeRow, QWidget *parent = nullptr);
    ~ConnectionsView() override;

    // The page came on screen once in this run (later visits do not count up).
    static bool &connectionsCountedOnce();

    CountUpLine *countLine() const { return m_count; }
    ConnectionsIntro *intro() const { return m_intro; }
    QScrollArea *scrollArea() const { return m_scroll; }
    // The cards up now in list order (live and leaving): those near the visible part.
    QList<ConnectionCard *> cards() const;
    bool emptyLineShown() const;
    bool scrolled() const { return m_scrolled; }
    // The fade of the page's ground under the list's top edge, while the list is scrolled.
    QWidget *topFade() const { return m_topFade; }
    // Jumps the count and the leaving fades to their end (still pictures, tests).
    void finishMotion();
    // Builds the list from the model now.
    void rebuild();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry;
    void follow();
    void rebuildOnce();
    void refreshCount();
    void applyCollapse(Entry &entry, bool faded, bool collapsed);
    // The fade under the list's top edge, at its share of its whole height, and its growth to `to`.
    void placeTopFade();
    void growTopFade(double to);
    void topFadeFrame(double from, double to, qint64 startMs);
    Entry *entryFor(const QString &id) const;
    // One frame of a leaving card's fade out, begun at `startMs` on the model's clock.
    void fadeFrame(const QString &id, qint64 startMs);
    // Works out every entry's height at the present width and its place, then the cards.
    void relayout();
    // Cards for the entries near the visible part, and no others.
    void materialise();
    void bindCard(ConnectionCard *card, Entry &entry);
    int cardWidth() const;

    AppModel &m_model;
    MemoRowMaker m_makeRow;
    QWidget *m_dots;
    CountUpLine *m_count;
    QScrollArea *m_scroll;
    QWidget *m_column;
    QWidget *m_cardsMark = nullptr; // the frame of the cards alone, without the space around them
    QWidget *m_topFade;
    EmptyPageLine *m_empty = nullptr;
    ConnectionsIntro *m_intro;
    QVariantAnimation m_countUp;
    double m_share = 1;
    bool m_scrolled = false;
    double m_topFadeShare = 0;
    qint64 m_topFadeStartMs = -1;
    bool m_rebuilding = false;
    bool m_rebuildAgain = false;
    bool m_laying = false;
    bool m_layAgain = false;
    QStringList m_shownIDs;
    std::vector<std::unique_ptr<Entry>> m_entries;
    ViewPool<QString, ConnectionCard> m_pool;
    ConnectionCardHeights m_heights;
    // The entries' heights are for this width and scale.
    int m_textWidth = -1;
    double m_textScale = 0;
};

} // namespace vellory
