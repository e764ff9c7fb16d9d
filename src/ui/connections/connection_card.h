#pragma once
// One found connection: two memo rows joined by a drawn curve, a title, the reason line
// and the two answers ("Make a Song" or "Add to …", "Not the same"); while the card
// leaves, its message stands in for the reason and the answers. A card can be pointed at
// another connection, so a long list keeps only the cards near its visible part. Main
// thread only.
#include "analysis/connections/connection.h"
#include "ui/design/controls/wrapped_text.h"

#include <QPainterPath>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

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
    // Paints the curve as drawn now. While it draws in, its drawn share of its length is found
    // from the curve's measure kept for its size and scale, or with `measureAnew` by measuring
    // the curve itself, as Qt does, 64 times (tests compare the two).
    void paintCurve(QPainter &painter, bool measureAnew = false);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_drawn = 0;
    // The trimmed curve last worked out, for the share, size and scale it was made at.
    QPainterPath m_trimmed;
    bool m_trimmedAnew = false;
    double m_trimmedAt = -1;
    QSize m_trimmedSize;
    double m_trimmedScale = 0;
};

// "New" on an accent capsule.
class NewPill : public QWidget
{
    Q_OBJECT
public:
    explicit NewPill(QWidget *parent = nullptr);
    QSize sizeHint() const override;
    // The pill's size at the present interface scale.
    static QSize size();

protected:
    void paintEvent(QPaintEvent *event) override;
};

// What sets a card's height: its texts and which parts it shows.
struct ConnectionCardShape
{
    QString title;
    // The reason line of a live card, the message of a leaving one.
    QString lower;
    bool leaving = false;
    bool withPill = false;
    bool operator==(const ConnectionCardShape &) const = default;
};

// Cards' heights at a width, as their layouts would make them, worked out without a card.
// A long list asks for the same texts again and again, so each text's height is kept until
// the width or the interface scale changes.
class ConnectionCardHeights
{
public:
    int heightFor(const ConnectionCardShape &shape, int width);

private:
    struct Face
    {
        QFont font;
        double oneLine = 0; // the height of one line
        double widest = 0;  // the widest glyph's advance
    };
    void measureAt(int width);
    int textHeight(const Face &face, QChar kind, const QString &text, int width);

    double m_scale = 0;
    int m_width = -1;
    Face m_title, m_reason, m_message;
    QSize m_pill;
    int m_buttons = 0;
    QHash<QString, int> m_heights;     // kind and text -> height at m_width
    QHash<QString, double> m_advances; // kind and text -> its one-line width
};

class ConnectionCard : public QWidget
{
    Q_OBJECT
public:
    ConnectionCard(AppModel &model, const Connection &connection, std::optional<QString> message, bool isNew,
                   std::optional<int> drawOrder, const MemoRowMaker &makeRow, QWidget *parent = nullptr);

    // Points the card at a connection (another one, or the same one leaving or no longer new),
    // as a new card would show it. Memo rows are kept when they show the same memos.
    void bind(const Connection &connection, std::optional<QString> message, bool isNew, std::optional<int> drawOrder);

    // The shape of a card for this connection.
    static ConnectionCardShape shapeOf(AppModel &model, const Connection &connection,
                                       const std::optional<QString> &message, bool isNew);

    const Connection &connection() const { return m_connection; }
    bool leavingCard() const { return m_message.has_value(); }
    bool isNew() const { return m_isNew; }
    JoinCurve *curve() const { return m_curve; }
    NewPill *newPill() const { return m_pill; }
    BrandButton *linkButton() const { return m_message ? nullptr : m_link; }
    BrandButton *notSameButton() const { return m_message ? nullptr : m_notSame; }
    WrappedText *reasonLabel() const { return m_message ? nullptr : m_reason; }
    // The two memo rows.
    QWidget *firstRow() const { return m_first; }
    QWidget *secondRow() const { return m_second; }
    // The widgets Tab reaches, in order.
    QList<QWidget *> tabStops() const;
    // Draws the curve in: animated after drawOrder × 0.08 s for a new card with motion on,
    // else whole at once.
    void drawIn();
    // Ends a running draw at once (still pictures).
    void finishDrawing();
    // Paints the card's own face (shadow, ground and outline): from the picture kept for its
    // look and size, as on screen, or drawn directly (tests compare the two).
    void paintFace(QPainter &painter, bool kept = true);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void makeAnswers();
    void settleAnswers();
    QWidget *makeMemoRow(const QString &memoID, std::optional<double> from);

    AppModel &m_model;
    MemoRowMaker m_makeRow;
    Connection m_connection;
    std::optional<QString> m_message;
    std::optional<int> m_drawOrder;
    bool m_isNew = false;
    bool m_bound = false;
    QVBoxLayout *m_column = nullptr;
    QHBoxLayout *m_titleRow = nullptr;
    QVBoxLayout *m_rows = nullptr;
    QHBoxLayout *m_buttons = nullptr;
    WrappedText *m_title = nullptr;
    JoinCurve *m_curve = nullptr;
    NewPill *m_pill = nullptr;
    WrappedText *m_said = nullptr;
    WrappedText *m_reason = nullptr;
    BrandButton *m_link = nullptr;
    BrandButton *m_notSame = nullptr;
    QWidget *m_first = nullptr;
    QWidget *m_second = nullptr;
    // What the rows were made for: memo and play start.
    std::pair<QString, std::optional<double>> m_firstFor, m_secondFor;
    QVariantAnimation m_draw;
    bool m_drawStarted = false;
    // Tells a scheduled draw from an earlier binding to do nothing.
    int m_drawGeneration = 0;
};

// Told by the Connections page as a leaving card starts to fade ("fade") and as the gap it
// leaves starts to close ("close"); self-checks film those moments. Unset in normal use.
std::function<void(const QString &)> &connectionCardMoveHook();

} // namespace vellory
