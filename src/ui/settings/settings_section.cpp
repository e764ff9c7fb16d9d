/*
 * Stacks a bold heading and the rows added after it in one left-aligned column that follows the
 * interface scale. The heading works out its font on each use, so a scale change only has to reset
 * the spacing and have the layout measure again.
 */
#include "ui/settings/settings_section.h"

#include "ui/design/interaction/accessibility.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace vellory {

namespace {

class SectionTitle : public QWidget
{
public:
    SectionTitle(const QString &text, QWidget *parent) : QWidget(parent), m_text(text)
    {
        setAccessibleName(text);
        markAsHeading(this);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(font());
        // Rounded up, as dropping the fraction could clip the last letter: a width of 80.2 gives
        // 81.
        return QSize(int(std::ceil(metrics.horizontalAdvance(m_text))), int(std::ceil(metrics.height())));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(font());
        painter.setPen(Theme::ink.in(this));
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_text);
    }

private:
    QFont font() const { return appFont(Face::instrumentSansBold, 15 * interfaceScale()); }
    QString m_text;
};

} // namespace

SettingsSection::SettingsSection(const QString &title, QWidget *parent)
    : QWidget(parent), m_title(title), m_rows(new QVBoxLayout(this))
{
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->addWidget(new SectionTitle(title, this), 0, Qt::AlignLeft);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this, &SettingsSection::rescale);
    // The signal tells only of later changes, so the first spacing is set here.
    rescale();
}

void SettingsSection::addRow(QWidget *row) { m_rows->addWidget(row, 0, Qt::AlignLeft); }

void SettingsSection::rescale()
{
    // At a scale of 1.25 the gap is 15 pixels.
    m_rows->setSpacing(int(std::round(12 * interfaceScale())));
    // The layout caches size hints, so without this the heading would keep its old height.
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->updateGeometry();
}

} // namespace vellory
