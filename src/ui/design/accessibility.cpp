/*
 * Gives marked widgets their own accessible interfaces without subclassing the widgets. The two
 * public functions store a mark as a dynamic property and make sure the factory is installed; Qt
 * then calls the factory when it needs an interface. Qt keeps that interface for the object, so
 * the first mark belongs before the first accessibility query.
 */
#include "ui/design/accessibility.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace vellory {

namespace {

const char kHeading[] = "vellory.a11y.heading";
const char kSelected[] = "vellory.a11y.selected";

class HeadingAccessible : public QAccessibleWidget
{
public:
    explicit HeadingAccessible(QWidget *w) : QAccessibleWidget(w, QAccessible::Heading) {}
};

class SelectableButtonAccessible : public QAccessibleWidget
{
public:
    explicit SelectableButtonAccessible(QAbstractButton *b) : QAccessibleWidget(b, QAccessible::Button)
    {
        addControllingSignal(QStringLiteral("clicked(bool)"));
    }

    QString text(QAccessible::Text t) const override
    {
        // An accessible name set on the widget wins; the button's own text fills in only when that
        // is empty.
        QString value = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && value.isEmpty())
            value = static_cast<QAbstractButton *>(widget())->text();
        return value;
    }

    QAccessible::State state() const override
    {
        QAccessible::State st = QAccessibleWidget::state();
        st.selectable = true;
        // Read afresh on every query, so later calls to `setAccessibleSelected` need no new
        // interface.
        st.selected = widget()->property(kSelected).toBool();
        return st;
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString &name) override
    {
        // `click()` does nothing on a disabled button; other action names are ignored.
        if (name == pressAction())
            static_cast<QAbstractButton *>(widget())->click();
    }
};

QAccessibleInterface *factory(const QString &, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (widget->property(kHeading).toBool())
        return new HeadingAccessible(widget);
    // Tests whether the mark exists, not its value: a button marked false is still selectable. A
    // widget that is no button falls through to null, which leaves it to Qt's other factories.
    if (widget->property(kSelected).isValid())
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            return new SelectableButtonAccessible(button);
    return nullptr;
}

void installFactoryOnce()
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

void markAsHeading(QWidget *widget)
{
    installFactoryOnce();
    widget->setProperty(kHeading, true);
}

void setAccessibleSelected(QWidget *widget, bool selected)
{
    installFactoryOnce();
    widget->setProperty(kSelected, selected);
}

} // namespace vellory
