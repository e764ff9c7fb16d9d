/*
 * Holds the text, gives it out as the accessible name and tells the layout that its height depends
 * on its width.
 */
#include "app/first_run/first_run_text.h"

#include "ui/design/environment/follow_design.h"

namespace vellory {

FirstRunText::FirstRunText(const QString &text, QWidget *parent) : QWidget(parent), m_text(text)
{
    setAccessibleName(text);
    followDesign(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void FirstRunText::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    // Other words may wrap onto another number of lines, so a repaint alone would not do.
    updateGeometry();
    update();
}

} // namespace vellory
