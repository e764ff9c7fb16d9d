#pragma once
#include <QWidget>

namespace vellory {

// The capsule that labels a sound, a part or a suggestion. It keeps its ideal size:
// a long text never wraps, the chip grows instead.
class Chip : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { sound, part, suggestion };

    Chip(const QString &text, Kind kind, bool active = false, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    Kind kind() const { return m_kind; }
    bool active() const { return m_active; }
    void setText(const QString &text);
    void setKind(Kind kind);
    void setActive(bool active);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The label, fill and outline colours of a look, for the appearance `context` draws in.
    struct Look
    {
        QColor label;
        QColor fill; // transparent when the capsule has no fill
        QColor outline;
    };
    static Look look(Kind kind, bool active, const QWidget *context);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    Kind m_kind;
    bool m_active;
};

} // namespace vellory
