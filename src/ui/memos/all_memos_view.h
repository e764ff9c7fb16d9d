#pragma once
// The All page: every memo in one list, with the search box, the order menu and its flip,
// the readings of the search and the filter chips of what was heard and what titles say. A
// search that names a style lists what sounds like it and what mentions it. The page keeps
// nothing of its own: search, filters and order live on the app model.
#include "model/takes/goodbits_model.h"
#include "ui/memos/memo_list_host.h"

#include <QWidget>

class QHBoxLayout;
class QLineEdit;
class QScrollArea;
class QSpacerItem;

namespace vellory {

class AppModel;
class BrandButton;
class BrandMenuButton;
class DescribeChips;
class EmptyPageLine;
class WrappedText;
class MemoList;
class PageHeading;
struct MemoListSection;

class AllMemosView : public QWidget
{
    Q_OBJECT
public:
    AllMemosView(AppModel &model, MemoListHost &host, QWidget *parent = nullptr);

    // What the page lists now, and the empty line's text as drawn (none while memos are listed).
    QList<MemoListSection> sections() const;
    std::optional<QString> emptyText() const { return m_emptyLine; }
    MemoList *list() const { return m_list; }
    QLineEdit *searchField() const { return m_search; }
    BrandButton *clearButton() const { return m_clear; }
    BrandButton *flipButton() const { return m_flip; }
    BrandMenuButton *sortButton() const { return m_sort; }
    PageHeading *heading() const { return m_heading; }
    // The chips in order: heard sounds, then parts from titles.
    QList<QWidget *> chipButtons() const { return m_chips; }
    // The order menu's rows, as the button opens them.
    static BrandMenuItems sortMenuItems(AppModel &model);
    // The sections a style search lists ("Sounds like …", or its note when nothing does, then
    // "Also mentions …"), and the page's line when it lists nothing at all.
    static QList<MemoListSection> styleSections(const GoodBitsModel::StyleResults &style);
    static std::optional<QString> styleEmptyText(const GoodBitsModel::StyleResults &style);

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void follow();
    void followSides();
    void placeSizes();
    void placeEmptyLine();
    QList<MemoListSection> sectionsFrom(const std::optional<GoodBitsModel::StyleResults> &style) const;
    void rebuildChips();
    void rebuildSortButton();

    AppModel &m_model;
    PageHeading *m_heading;
    QLineEdit *m_search;
    BrandButton *m_clear;
    BrandMenuButton *m_sort = nullptr;
    BrandButton *m_flip;
    QHBoxLayout *m_headingRow;
    QHBoxLayout *m_missingRow;
    QHBoxLayout *m_tools;
    QHBoxLayout *m_readingsRow;
    QList<QHBoxLayout *> m_sided; // the rows above the list, set in by the page's side margins
    DescribeChips *m_readings;
    QWidget *m_chipRow;
    QHBoxLayout *m_chipLayout;
    QScrollArea *m_chipScroll;
    QSpacerItem *m_aboveChips;
    QSpacerItem *m_belowChips;
    QList<QWidget *> m_chips;
    MemoList *m_list;
    WrappedText *m_withoutRecording; // the memos Voice Memos lists whose recording is not in the folder
    QWidget *m_spacer;
    EmptyPageLine *m_empty = nullptr;
    std::optional<QString> m_emptyLine; // the empty line's text, and whether a style search gave it
    bool m_emptyForStyle = false;
    int m_sortShown = -1;
    QString m_chipsShown;
    QString m_inputsShown;
    bool m_following = false;
    bool m_drawingAhead = false; // the list is built while hidden, for the first visit
};

} // namespace vellory
