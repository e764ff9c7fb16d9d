#pragma once
#include "ui/design/controls/plain_whole_button.h"

#include <functional>

namespace vellory {

// The app's low-key text link: plain text, mostly in the accent, underlined while the
// pointer is over it, with a help text. `size` is the type size already scaled by the
// caller; `colour` is asked at every drawing, so an accent change shows at once.
class QuietLink : public PlainWholeButton
{
    Q_OBJECT
public:
    using Colour = std::function<QColor(const QWidget *)>;
    // The two colours callers give: the accent, or the ink for a quieter link.
    static Colour accent();
    static Colour ink();

    QuietLink(const QString &text, double size, const QString &help, Colour colour, std::function<void()> action,
              QWidget *parent = nullptr);

    QString text() const { return m_text; }
    double size() const { return m_size; }
    bool hovering() const { return m_hovering; }
    void setSize(double size);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont font() const;

    QString m_text;
    double m_size;
    Colour m_colour;
    bool m_hovering = false;
};

} // namespace vellory
