#pragma once
// The Sounds page: one card per sound label heard across the library, with the number of
// memos that carry it, most common first; a card opens the All page filtered to that
// label. Cards are made from the top down as far as the view reaches. The first-visit
// intro lies over it. Main thread only.
#include "model/app_model.h"
#include "model/parts/part_records.h"

#include <QAbstractButton>
#include <QHash>
#include <QSet>
#include <QVariantAnimation>
#include <QWidget>

class QLabel;
class QScrollArea;

namespace vellory {

class ConnectionsIntro;
class EmptyPageLine;
class PageHeading;
class SectionHeader;

// The rows the page shows (song parts left out) and whether listening is still going
// through the memos.
struct SoundsRows
{
    QList<LabelCount> all;
    QList<LabelCount> shown;
    bool busy = false;
};
SoundsRows soundsRows(const AppModel &model);

class LabelCard : public QAbstractButton
{
    Q_OBJECT
public:
    LabelCard(AppModel &model, const LabelCount &item, QWidget *parent = nullptr);
    const LabelCount &item() const { return m_item; }
    // Sets the one label filter, clears the search and opens All.
    void showMemos();
    double lift() const { return m_lift; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeContent();
    AppModel &m_model;
    LabelCount m_item;
    QWidget *m_content;
    double m_lift = 0;
    QVariantAnimation m_liftMove;
};

class HeardView : public QWidget
{
    Q_OBJECT
public:
    explicit HeardView(AppModel &model, QWidget *parent = nullptr);

    PageHeading *heading() const { return m_heading; }
    QLabel *subtitle() const { return m_subtitle; }
    SectionHeader *section() const { return m_section; }
    // The cards made so far, in order: those down to a little below the view.
    QList<LabelCard *> cards() const { return m_cards; }
    // Cards whose label went, fading out where they stood.
    QList<LabelCard *> leavingCards() const { return m_leavingCards; }
    ConnectionsIntro *intro() const { return m_intro; }
    // The empty-page line shown now; none when the page has rows.
    std::optional<QString> emptyLine() const { return m_emptyText; }
    void rebuild();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeCards();

    AppModel &m_model;
    PageHeading *m_heading;
    QLabel *m_subtitle;
    SectionHeader *m_section;
    QScrollArea *m_scroll;
    QWidget *m_grid;
    QList<LabelCard *> m_cards;
    QList<LabelCount> m_built;
    // Between a change of rows and the placing of cards: the cards that stay, by label, and
    // the labels that came.
    QHash<QString, LabelCard *> m_keptCards;
    QSet<QString> m_fadeInLabels;
    QList<LabelCard *> m_leavingCards;
    int m_cardHeight = 0; // every card's, measured on the first

    bool m_stale = false; // the model changed while the page was hidden
    EmptyPageLine *m_empty = nullptr;
    std::optional<QString> m_emptyText;
    ConnectionsIntro *m_intro;
};

} // namespace vellory
