#pragma once
#include "ui/design/controls/plain_whole_button.h"

#include <QColor>
#include <functional>
#include <optional>

namespace vellory {

// The app's one "go back" control: a capsule with a left chevron and the name of the place
// it returns to, filled, outlined and written in the caller's colour. It owns no navigation:
// the caller gives the title, colour, help text, an optional accessibility label (else
// "Back to " + title) and the action. It always takes the size its content asks for.
class BackPill : public PlainWholeButton
{
    Q_OBJECT
public:
    // Asked at every drawing, so an appearance change shows at once.
    using Colour = std::function<QColor(const QWidget *)>;

    BackPill(const QString &title, Colour colour, const QString &help, std::optional<QString> accessibility,
             std::function<void()> action, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    // The place behind can be renamed while the pill shows.
    void setTitle(const QString &title);
    bool hovering() const { return m_hovering; }
    // The fill's opacity now: 22 % under the pointer, else 12 %.
    double fillOpacity() const { return m_hovering ? 0.22 : 0.12; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    void refreshSize();

    QString m_title;
    Colour m_colour;
    std::optional<QString> m_accessibility;
    bool m_hovering = false;
};

} // namespace vellory
