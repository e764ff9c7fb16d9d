/*
 * Presents demo cards and demo tiles to assistive technology as single buttons.
 * installDemoAccessibility() registers a factory with Qt, which calls it when it needs an object's
 * interface, and the factory chooses by the object's type. A requested action is then turned into
 * a signal of the widget itself.
 */
#include "ui/demos/demo_accessibility.h"

#include "ui/demos/demo_block_view.h"
#include "ui/demos/demo_card.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace vellory {

namespace {

// One button whose children are not read on their own.
class DemoButtonAccessible : public QAccessibleWidget
{
public:
    explicit DemoButtonAccessible(QWidget *widget) : QAccessibleWidget(widget, QAccessible::Button) {}
    // The four overrides must agree: a child count of 0 goes with no child found by index, by
    // position or by search.
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
};

class DemoCardAccessible : public DemoButtonAccessible
{
public:
    explicit DemoCardAccessible(DemoCard *card) : DemoButtonAccessible(card) {}

    QStringList actionNames() const override { return {pressAction(), playWord()}; }
    void doAction(const QString &name) override
    {
        auto *card = static_cast<DemoCard *>(widget());
        if (name == pressAction())
            Q_EMIT card->opened(); // also while renaming
        else if (name == playWord())
            Q_EMIT card->playToggled();
    }

private:
    // Follows the card's state at the moment of asking. doAction() compares with the present word,
    // so "Play" does nothing once the card is playing.
    QString playWord() const
    {
        return static_cast<DemoCard *>(widget())->playing() ? QStringLiteral("Pause") : QStringLiteral("Play");
    }
};

class DemoBlockAccessible : public DemoButtonAccessible
{
public:
    explicit DemoBlockAccessible(DemoBlockView *tile) : DemoButtonAccessible(tile) {}

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        auto *tile = static_cast<DemoBlockView *>(widget());
        if (name == pressAction())
            Q_EMIT tile->played(tile->playFrom());
    }
};

QAccessibleInterface *demoAccessibleFactory(const QString &, QObject *object)
{
    if (auto *card = qobject_cast<DemoCard *>(object))
        return new DemoCardAccessible(card);
    if (auto *tile = qobject_cast<DemoBlockView *>(object))
        return new DemoBlockAccessible(tile);
    // Null tells Qt that this factory does not serve the object, and it goes on to the others.
    return nullptr;
}

} // namespace

void installDemoAccessibility()
{
    // A local static is set up once, so repeated calls install the factory a single time.
    static const bool installed = [] {
        QAccessible::installFactory(&demoAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace vellory
