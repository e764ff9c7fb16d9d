#pragma once
// The guide window's content: the search field, the list of sections and "Download as PDF"
// on the left; the page of the shown section on the right. Reads and sets the one shared
// GuideState, so a reopened window shows the same search and section.
#include "ui/guide/guide_doc.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace vellory {

class BrandButton;

class GuideSectionRow : public QAbstractButton
{
    Q_OBJECT
public:
    GuideSectionRow(const GuideSection &section, QWidget *parent = nullptr);
    const QString &sectionID() const { return m_id; }
    void setState(bool selected, std::optional<int> count);
    bool selected() const { return m_selected; }
    std::optional<int> count() const { return m_count; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_id;
    bool m_selected = false;
    std::optional<int> m_count;
};

class GuideWindow : public QWidget
{
    Q_OBJECT
public:
    // `doc` is the document to show (the shipped one unless a test hands its own).
    explicit GuideWindow(const GuideDoc &doc = GuideDoc::loaded(), QWidget *parent = nullptr);

    // Where "Download as PDF" asks to save; none when the user cancels. The desktop's save
    // panel unless a test puts its own.
    using SaveChooser = std::function<std::optional<QString>(QWidget *parent)>;
    void setSaveChooser(SaveChooser chooser) { m_chooser = std::move(chooser); }
    void savePDF();

    QLineEdit *searchField() const { return m_search; }
    const QList<GuideSectionRow *> &rows() const { return m_rows; }
    QWidget *page() const { return m_page; }
    QLabel *savedLine() const { return m_saved; }
    BrandButton *pdfButton() const { return m_pdf; }
    QScrollArea *pageArea() const { return m_pageArea; }
    QSize sizeHint() const override;

protected:
    // Its appearance is known once it stands in its window: the scroll bars follow it then.
    void showEvent(QShowEvent *event) override;

private:
    void follow();
    // Every size the window reads from the interface scale, set again at a new one.
    void place();
    // Where the top of the article falls: a block of the page (found by its place among its
    // parent's children, level by level) and how far into it. Inside a block the offset is a
    // share of its height, so a paragraph's line stays the line; above a block, in the gap,
    // it is in points, as the gaps are.
    struct TopAnchor
    {
        QList<int> path;
        double into = 0;
        bool inGap = false;
    };
    TopAnchor anchorAt(int top) const;
    // The anchor the page was last put at while the user has not scrolled since, else the one
    // at the top now.
    TopAnchor keptAnchor() const;
    // The page made again (at a new size or in new colours) with `kept` at the top of the article.
    void remakePage(const TopAnchor &kept);
    void scrollToAnchor();
    void recolour();
    void recolourBars();
    QWidget *makePage(const std::optional<GuideSection> &section);

    GuideDoc m_doc;
    SaveChooser m_chooser;
    QWidget *m_sidebar;
    QVBoxLayout *m_sidebarColumn;
    QLineEdit *m_search;
    QScrollArea *m_list;
    QVBoxLayout *m_listColumn;
    QList<GuideSectionRow *> m_rows;
    BrandButton *m_pdf;
    QLabel *m_saved;
    QScrollArea *m_pageArea;
    QWidget *m_page = nullptr;
    std::optional<QString> m_shownID;
    bool m_pageMade = false;
    double m_pageScale = 1; // the interface scale the page was made at
    // The anchor the page was last put at, held until the user scrolls: a later layout of the
    // page (the window taking a new size) puts it there again, and a second remake starts
    // from it rather than from a place rounded at the other size.
    std::optional<TopAnchor> m_anchor;
    int m_anchoredAt = -1;
    bool m_anchoring = false;
};

} // namespace vellory
