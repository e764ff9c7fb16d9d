#pragma once
// The memo screen's tab box: a navy rounded box with a row of tab names (SNIPPETS, NOTES and,
// when the memo has chapters, CHAPTERS) over the chosen tab's list. The chosen tab lives in
// the study state, so it survives redraws; the box reports its content's natural height,
// rounded up, to the study state, which sizes the box. Each list row plays, picks out,
// jumps to, renames or edits its mark, and opens its own menu on a right click.
#include "analysis/stems/chapter.h"
#include "library/memo.h"
#include "study/marks_file.h"
#include "study/memo_study.h"
#include "ui/memo/ink_field.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace vellory {

class AppModel;
class InkField;

// The tabs offered for a memo with or without chapters, in order; and the one shown for a
// stored choice (Snippets when the choice is not offered).
QList<MemoStudy::Tab> memoTabsOffered(bool hasChapters);
MemoStudy::Tab memoTabShown(MemoStudy::Tab stored, bool hasChapters);
QString memoTabName(MemoStudy::Tab tab);

// The index of the chapter the playhead `t` is in (the last whose start ≤ t); none when the
// memo is not the loaded one (t < 0) or the playhead is before the first chapter.
std::optional<int> currentChapterIndex(const QList<Chapter> &chapters, double t);
// "1:05", or "1:05 to 1:12" for a note with an end.
QString noteTimeText(const TimeNote &note);

// One row of a tab: one click (the pointer moved under 4 points) and a double click each run
// their action, unless `blocked` says the row's mark is being edited.
class MemoTabRow : public QWidget
{
    Q_OBJECT

public:
    explicit MemoTabRow(QWidget *parent = nullptr);
    std::function<void()> onClick;
    std::function<void()> onDoubleClick;
    std::function<bool()> blocked;
    // Named accessibility actions and what they do; the default action runs `onPress`.
    QList<std::pair<QString, std::function<void()>>> actions;
    std::function<void()> onPress;
    std::function<void(bool)> onHover;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::optional<QPointF> m_pressAt;
};

// The content of one tab: a list in a scroll area without scroll bars. Rebuilds its rows when
// what they show changes, and reports its natural height.
class MemoTabList : public QWidget
{
    Q_OBJECT

public:
    MemoTabList(AppModel &model, const Memo &memo, MemoStudy::Tab tab, QList<Chapter> chapters, QWidget *parent = nullptr);
    ~MemoTabList() override;

    MemoStudy::Tab tab() const { return m_tab; }
    // Brings the rows up to date: rebuilds them when their content changed, else restyles.
    void refresh();
    // Only what follows the playhead (the current chapter).
    void restyle();
    // The rows shown, in order.
    QList<MemoTabRow *> rows() const { return m_rows; }
    // The ink field open in this list, if any.
    InkField *field() const { return m_field; }
    int naturalHeight() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString signature() const;
    // The open field's row scrolled into the list's view, where it is not wholly in it.
    void revealField();
    void rebuild();
    MemoTabRow *chapterRow(int index, const Chapter &chapter);
    MemoTabRow *noteRow(const TimeNote &note);
    MemoTabRow *snippetRow(const Snippet &snippet);
    QLabel *emptyLine(const QString &text);
    void playFromChapter(const Chapter &chapter, bool checkRenaming);
    void saveNote(const TimeNote &note, const QString &typed);
    void cancelNote(const TimeNote &note);

    AppModel &m_model;
    Memo m_memo;
    MemoStudy::Tab m_tab;
    QList<Chapter> m_chapters;
    QScrollArea *m_scroll;
    QWidget *m_inner;
    QVBoxLayout *m_column;
    QList<MemoTabRow *> m_rows;
    QList<QWidget *> m_tools; // the pencil and trash buttons per note row, by row
    QPointer<InkField> m_field;
    QString m_built;
    std::optional<QUuid> m_hovered;
    std::optional<int> m_current;
};

class MemoTabs : public QWidget
{
    Q_OBJECT

public:
    MemoTabs(AppModel &model, const Memo &memo, QList<Chapter> chapters, QWidget *parent = nullptr);

    void setMemo(const Memo &memo, QList<Chapter> chapters);
    void refresh();
    MemoStudy::Tab shownTab() const { return m_shown; }
    QList<QWidget *> tabButtons() const { return m_buttons; }
    MemoTabList *list() const { return m_list; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuildButtons();
    void reportHeight();

    AppModel &m_model;
    Memo m_memo;
    QList<Chapter> m_chapters;
    QWidget *m_tabRow;
    QList<QWidget *> m_buttons;
    QList<MemoStudy::Tab> m_offered;
    MemoStudy::Tab m_shown = MemoStudy::Tab::snippets;
    MemoTabList *m_list = nullptr;
    QVBoxLayout *m_box;
};

} // namespace vellory
