/*
 * Marks a tree of pages as covered by something in front and answers whether a widget lies in such
 * a tree. The mark is a property on the root alone, found by walking up the parents, so widgets
 * added later are covered too.
 */
#include "ui/design/interaction/stood_over.h"

#include "ui/design/interaction/accessibility.h"

#include <QVariant>
#include <QWidget>

namespace vellory {

namespace {
const char kStoodOver[] = "vellory.stoodOver";
}

void setStoodOver(QWidget *pages, bool over)
{
    pages->setAttribute(Qt::WA_TransparentForMouseEvents, over);
    setHiddenFromAccessibility(pages, over);
    pages->setProperty(kStoodOver, over);
}

bool isStoodOver(const QWidget *widget)
{
    // The walk starts at the widget itself; a widget that was never marked gives an invalid
    // variant, which reads as false.
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (w->property(kStoodOver).toBool())
            return true;
    return false;
}

bool inSightForTyping(const QWidget *view) { return view->isVisible() && !isStoodOver(view); }

} // namespace vellory
