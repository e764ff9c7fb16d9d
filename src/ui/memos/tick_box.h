#pragma once
// The round tick box at the start of every memo row, and the slot that places it: shown
// while the row is hovered or tick mode is on, on while its memo is ticked, and a click on
// it ticks or unticks (a double click unticks everything).
#include "ui/design/controls/plain_whole_button.h"

#include <QHash>
#include <QRectF>
#include <QString>
#include <functional>
#include <optional>

namespace vellory {

class AppModel;
class TickBox : public PlainWholeButton
{
    Q_OBJECT
public:
    // `action` hears the click count of the click that ended on the box (1 from the keyboard).
    TickBox(bool on, const QString &title, std::function<void(int count)> action, QWidget *parent = nullptr);

    void setOn(bool on);
    void setTitle(const QString &title);
    bool isOn() const { return m_on; }
    bool hovering() const { return m_hovering; }
    QString helpText() const;
    QString accessibleLabel() const;
    // Where a release still counts: the 28 × s square grown by 8 points each side.
    bool countsRelease(QPointF at) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void restate();

    bool m_on;
    QString m_title;
    std::function<void(int)> m_action;
    bool m_hovering = false;
    int m_count = 1;
    bool m_pressed = false;
};

class TickSlot : public QWidget
{
    Q_OBJECT
public:
    TickSlot(AppModel &model, const QString &memoID, const QString &title, QWidget *parent = nullptr);

    // The row's hover; the slot reads tick state from the model on each refresh.
    void setHovering(bool hovering);
    void setTitle(const QString &title);
    // A reused row's slot stands for another memo.
    void setMemoID(const QString &memoID);
    const QString &memoID() const { return m_memoID; }
    void refresh();
    bool shown() const { return m_shown; }
    TickBox *box() const { return m_box; }

    // Every box shows (the self-check harness).
    static bool &tickBoxesAlwaysShown();
    // The last frame in window coordinates of each box, kept while always shown.
    static QHash<QString, QRectF> &tickBoxFrames();
    // Keeps the box's frame now, while every box shows.
    void recordFrame() const;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void clicked(int count);

    AppModel &m_model;
    QString m_memoID;
    TickBox *m_box;
    bool m_hovering = false;
    bool m_shown = false;
};

// The centre of the box the frames registry keeps for the memo, as a point of `window`
// (origin top left); none when the registry has no frame for it or there is no window.
std::optional<QPointF> tickFramePoint(const QString &memoID, const QWidget *window);

} // namespace vellory
