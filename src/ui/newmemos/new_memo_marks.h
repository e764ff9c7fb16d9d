#pragma once
// The marks of a memo that arrived since the user last looked: the "New" pill after its
// title, the soft accent glow behind its row, and the dot on a song card holding one.
// Sizes follow the interface scale; colours follow the appearance and the accent.
#include "ui/menus/brand_menu_item.h"

#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>
#include <functional>

namespace vellory {

class NewMemoPill : public QWidget
{
    Q_OBJECT
public:
    explicit NewMemoPill(QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    static QString toolTipText();

protected:
    void paintEvent(QPaintEvent *event) override;
};

// Placed behind a whole row, reaching 3 × scale beyond it on every side; draws nothing
// while `shown` is false. Hidden from assistive technology.
class NewMemoGlow : public QWidget
{
    Q_OBJECT
public:
    NewMemoGlow(bool shown, double cornerRadius, QWidget *parent = nullptr);
    void setShown(bool shown);
    bool shown() const { return m_shown; }
    // The glow's rectangle for a row at `row`, in the row's parent's coordinates.
    static QRect placeAround(const QRect &row);
    // Keeps `glow` behind `row`, a sibling in the row's parent made on first need, while
    // `shown` holds and the row is in sight. Rows call it when they change, move, resize,
    // show or hide.
    static void keepBehind(QPointer<NewMemoGlow> &glow, QWidget *row, bool shown, double cornerRadius);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_shown;
    double m_radius;
};

class NewDot : public QWidget
{
    Q_OBJECT
public:
    explicit NewDot(QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The "Mark as seen" row of a memo's menu: marks every given memo seen through `markSeen`.
BrandMenuItem markAsSeenItem(const QSet<QString> &memoIDs, std::function<void(const QSet<QString> &)> markSeen);

} // namespace vellory
