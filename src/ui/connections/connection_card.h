#pragma once
// One found connection: two memo rows joined by a drawn curve, a title, the reason line
// and the two answers ("Make a Song" or "Add to …", "Not the same"); while the card
// leaves, its message stands in for the reason and the answers. Main thread only.
#include "analysis/connections/connection.h"
#include "ui/design/controls/wrapped_text.h"

#include <QVariantAnimation>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;

namespace vellory {

class AppModel;
class BrandButton;

// Makes the small row of one memo, 46 high at any scale; `from` is where it starts playing.
using MemoRowMaker = std::function<QWidget *(const QString &memoID, std::optional<double> from)>;

// The curve that joins the two rows' middles, bowing out to the left, drawn up to `drawn`;
// the end dot shows once the line has arrived (drawn >= 0.98).
class JoinCurve : public QWidget
{
    Q_OBJECT
public:
    explicit JoinCurve(QWidget *parent = nullptr);
    void setDrawn(double drawn);
    double drawn() const { return m_drawn; }
    // The curve's two ends in this frame.
    QPointF startPoint() const;
    QPointF endPoint() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_drawn = 0;
};

// "New" on an accent capsule.
class NewPill : public QWidget
{
    Q_OBJECT
public:
    explicit NewPill(QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

class ConnectionCard : public QWidget
{
    Q_OBJECT
public:
    ConnectionCard(AppModel &model, const Connection &connection, std::optional<QString> message, bool isNew,
                   std::optional<int> drawOrder, const MemoRowMaker &makeRow, QWidget *parent = nullptr);

    const Connection &connection() const { return m_connection; }
    bool leavingCard() const { return m_message.has_value(); }
    JoinCurve *curve() const { return m_curve; }
    NewPill *newPill() const { return m_pill; }
    BrandButton *linkButton() const { return m_link; }
    BrandButton *notSameButton() const { return m_notSame; }
    WrappedText *reasonLabel() const { return m_reason; }
    // The two memo rows.
    QWidget *firstRow() const { return m_first; }
    QWidget *secondRow() const { return m_second; }
    // Draws the curve in: animated after drawOrder × 0.08 s for a new card with motion on,
    // else whole at once.
    void drawIn();
    // Ends a running draw at once (still pictures).
    void finishDrawing();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    AppModel &m_model;
    Connection m_connection;
    std::optional<QString> m_message;
    std::optional<int> m_drawOrder;
    JoinCurve *m_curve = nullptr;
    NewPill *m_pill = nullptr;
    WrappedText *m_reason = nullptr;
    BrandButton *m_link = nullptr;
    BrandButton *m_notSame = nullptr;
    QWidget *m_first = nullptr;
    QWidget *m_second = nullptr;
    QVariantAnimation m_draw;
    bool m_drawStarted = false;
};

} // namespace vellory
