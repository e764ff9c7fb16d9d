#pragma once
// A memo's chapters folded out under its card: one row per chapter with its start time and
// label; the row being heard is lit, the list's selected one outlined; a click picks it.
#include "analysis/stems/chapter.h"
#include "analysis/stems/chapters.h"
#include "library/memo.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

namespace vellory {

class AppModel;

class ChapterList : public QWidget
{
    Q_OBJECT
public:
    ChapterList(AppModel &model, std::function<QString(std::optional<double>)> clockText, QWidget *parent = nullptr);

    void setChapters(const Memo &memo, const QList<Chapter> &chapters, std::optional<int> selectedIndex, bool showsFocus);
    std::function<void(int index)> onPick;

    // The chapter heard now: none unless the player holds the memo; else the last whose
    // start is at most 0.3 s after the playhead.
    static std::optional<int> playingIndex(const QList<Chapter> &chapters, bool current, double time);
    std::optional<int> playingIndex() const;
    // The height the list takes for `count` rows (scaled points), its padding included.
    static double heightFor(int count);
    // The row under a point, if any.
    std::optional<int> rowAt(QPointF at) const;
    QRectF rowRect(int index) const;

    const QList<Chapter> &chapters() const { return m_chapters; }
    std::optional<int> selectedIndex() const { return m_selected; }
    // What a click on row `index` does; a press through a screen reader does the same.
    void pick(int index);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    AppModel &m_model;
    std::function<QString(std::optional<double>)> m_clockText;
    Memo m_memo;
    QList<Chapter> m_chapters;
    std::optional<int> m_selected;
    bool m_showsFocus = false;
    std::optional<int> m_hovered;
    std::optional<int> m_pressed;
};

} // namespace vellory
