/*
 * Recolours chosen palette roles of a widget when the appearance or accent changes or the widget
 * gets a new parent. Both the DynamicColour and the accent forms wrap their colour in a function
 * and pass it to the general keepColour, which finds or makes a keeper among the widget's direct
 * children. The keeper stores one function per role and runs them all together on each change. As
 * a child of the widget it is deleted with it, which also ends its connections.
 */
#include "ui/design/tokens/kept_colour.h"

#include "ui/design/tokens/app_appearance.h"
#include "ui/design/tokens/tint.h"

#include <QEvent>
#include <QWidget>
#include <map>

namespace vellory {
namespace {

const char kKeeperName[] = "keptColours";

class ColourKeeper : public QObject
{
public:
    explicit ColourKeeper(QWidget *widget) : QObject(widget), m_widget(widget)
    {
        setObjectName(QString::fromLatin1(kKeeperName));
        connect(&AppAppearance::shared(), &AppAppearance::changed, this, &ColourKeeper::apply);
        connect(&Tint::shared(), &Tint::tintChanged, this, &ColourKeeper::apply);
        widget->installEventFilter(this);
    }

    void keep(QPalette::ColorRole role, ColourOf colour)
    {
        // A second colour for the same role replaces the first, so two rules never compete for it.
        m_roles[role] = std::move(colour);
        apply();
    }

    void apply()
    {
        QPalette palette = m_widget->palette();
        for (const auto &[role, colour] : m_roles)
            palette.setColor(role, colour(m_widget));
        // Setting a palette triggers events and repaints, so an unchanged result is dropped. The
        // resolve mask is compared too because QPalette's equality ignores it: a role that happens
        // to match the inherited colour must still be marked as set here, or a later parent
        // palette could replace it.
        if (palette != m_widget->palette() || palette.resolveMask() != m_widget->palette().resolveMask())
            m_widget->setPalette(palette);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ParentChange)
            apply();
        return false;
    }

private:
    QWidget *m_widget;
    std::map<QPalette::ColorRole, ColourOf> m_roles;
};

ColourKeeper &keeperOf(QWidget *widget)
{
    // Found by its name: the keeper is the only child that carries it.
    if (auto *found = widget->findChild<QObject *>(QString::fromLatin1(kKeeperName), Qt::FindDirectChildrenOnly))
        return *static_cast<ColourKeeper *>(found);
    return *new ColourKeeper(widget);
}

QColor atOpacity(QColor colour, double opacity)
{
    if (opacity < 1)
        colour.setAlphaF(colour.alphaF() * opacity);
    return colour;
}

} // namespace

void keepColour(QWidget *widget, QPalette::ColorRole role, ColourOf colour)
{
    if (widget && colour)
        keeperOf(widget).keep(role, std::move(colour));
}

void keepColour(QWidget *widget, QPalette::ColorRole role, const DynamicColour &colour, double opacity)
{
    keepColour(widget, role, [colour, opacity](const QWidget *w) { return atOpacity(colour.in(w), opacity); });
}

void keepAccentColour(QWidget *widget, QPalette::ColorRole role, double opacity)
{
    // The accent is looked up inside the function, since accentColour() returns the object of the
    // current choice; one captured here would stay on the old accent.
    keepColour(widget, role,
               [opacity](const QWidget *w) { return atOpacity(Tint::shared().accentColour().in(w), opacity); });
}

ColourOf accentInk()
{
    return [](const QWidget *w) { return Tint::shared().accentColour().in(w); };
}

} // namespace vellory
