#pragma once
#include <QColor>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>
#include <optional>

namespace vellory {

// The one-shot moves an icon makes when its menu row lights up.
enum class IconMove { none, wiggle, spin, dip, tiltTwice, brushTwice, lift, nudge, pop };

// The four values a move animates: degrees clockwise, points right, points down, a factor.
struct MoveValues
{
    double angle = 0;
    double x = 0;
    double y = 0;
    double scale = 1;
    friend bool operator==(const MoveValues &, const MoveValues &) = default;
};

// A move's length in seconds, and its values `seconds` after it started (rest values
// before and after; every keyframe value is reached at the end of its segment).
double moveDuration(IconMove move);
MoveValues moveValuesAt(IconMove move, double seconds);
// The keyframes of a move: five (value, end time) pairs per track.
struct MoveKeyframes
{
    double durations[5];
    MoveValues values[5];
};
MoveKeyframes moveKeyframes(IconMove move);

// What a menu row shows beside its title.
class BrandIcon
{
public:
    enum class Kind { symbol, star, colourDot, none, cassettePlus, magnifierQuestion, broom };

    static BrandIcon symbol(const QString &name, IconMove move);
    static BrandIcon star(bool slashed);
    static BrandIcon colourDot(std::optional<QColor> colour);
    static BrandIcon none();
    static BrandIcon cassettePlus();
    static BrandIcon magnifierQuestion();
    static BrandIcon broom();

    Kind kind() const { return m_kind; }
    const QString &symbolName() const { return m_name; }
    bool slashed() const { return m_slashed; }
    const std::optional<QColor> &colour() const { return m_colour; }
    // The move the icon makes once per activation.
    IconMove move() const;

    friend bool operator==(const BrandIcon &a, const BrandIcon &b);

private:
    explicit BrandIcon(Kind kind) : m_kind(kind) {}

    Kind m_kind;
    QString m_name;
    IconMove m_move = IconMove::none;
    bool m_slashed = false;
    std::optional<QColor> m_colour;
};

// Shows one icon in a 22 × s square (its drawing in the middle 16 × s), hidden from
// screen readers. Becoming active plays the icon's move once; the cassette turns its
// reels for as long as it stays active. Nothing moves under Reduce Motion.
class BrandIconView : public QWidget
{
    Q_OBJECT
public:
    BrandIconView(const BrandIcon &icon, QColor tint, QWidget *parent = nullptr);

    void setIcon(const BrandIcon &icon);
    void setTint(const QColor &tint);
    void setActive(bool active);

    const BrandIcon &icon() const { return m_icon; }
    bool active() const { return m_active; }
    // How many times a move was set off.
    int trigger() const { return m_trigger; }
    bool moving() const { return m_play.state() == QAbstractAnimation::Running; }
    bool reelsTurning() const { return m_frames.isActive(); }
    MoveValues currentValues() const { return m_values; }

    QSize sizeHint() const override;

    // Draws `icon` into the 22 × s square at `topLeft` with the move values given.
    static void paint(QPainter &painter, const QPointF &topLeft, double s, const BrandIcon &icon, const QColor &tint,
                      bool active, const MoveValues &values, double reelAngle);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void updateReels();

    BrandIcon m_icon;
    QColor m_tint;
    bool m_active = false;
    int m_trigger = 0;
    MoveValues m_values;
    QVariantAnimation m_play;
    QTimer m_frames;
};

} // namespace vellory
