#pragma once
// The Connections page: the title, the line that counts the shown connections and the new
// ones, and one card per connection in the shown order, with answered cards kept in their
// place while they leave; the first-visit intro lies over it. Main thread only.
#include "ui/connections/connection_card.h"

#include <QHash>
#include <QVariantAnimation>
#include <QWidget>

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
    // The cards made so far in list order (live and leaving); more are made as the list scrolls.
    QList<ConnectionCard *> cards() const;
    bool emptyLineShown() const;
    bool scrolled() const { return m_scrolled; }
    // Jumps the count and the leaving fades to their end (still pictures, tests).
    void finishMotion();
    // Builds the list from the model now.
    void rebuild();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Holder;
    void follow();
    void rebuildOnce();
    void refreshCount();
    void applyCollapse(Holder &holder, bool faded, bool collapsed);

    AppModel &m_model;
    MemoRowMaker m_makeRow;
    QWidget *m_dots;
    CountUpLine *m_count;
    QScrollArea *m_scroll;
    QWidget *m_column;
    QVBoxLayout *m_cards;
    QWidget *m_topFade;
    EmptyPageLine *m_empty = nullptr;
    ConnectionsIntro *m_intro;
    QVariantAnimation m_countUp;
    double m_share = 1;
    bool m_scrolled = false;
    bool m_rebuilding = false;
    bool m_rebuildAgain = false;
    QStringList m_shownIDs;
    QList<Holder *> m_holders;
    // Entries up to this index have their card made.
    int m_madeLimit = 0;
};

} // namespace vellory
