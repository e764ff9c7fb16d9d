/*
 * Builds the theme, interface size and accent sections and keeps them in step with the stored
 * settings. Clicks do not mark a button themselves: they change the setting, and the change
 * signals lead to refresh(), which reads the stored values again and sets every selection from
 * them. Sizes take a second path, where rescale() reapplies margins and spacing to the layouts
 * that row() and column() collected in m_rows. The small widgets paint themselves and read the
 * interface scale whenever they measure or draw.
 */
#include "ui/settings/appearance_settings.h"

#include "platform/defaults.h"
#include "ui/design/controls/focus_ring.h"
#include "ui/design/environment/environment.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/environment/follow_design.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/interaction/pointer_shape.h"
#include "ui/design/tokens/app_appearance.h"
#include "ui/design/tokens/appearance.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/readable_colour.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/settings/choice_button.h"
#include "ui/settings/settings_section.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace vellory {

namespace {

// A line of quiet text under a row: Regular 12 × s, ink at 0.7.
class QuietLine : public QWidget
{
public:
    QuietLine(const QString &text, QWidget *parent) : QWidget(parent), m_text(text)
    {
        // The text is painted and not held by a label, so assistive tools would find no name
        // without this.
        setAccessibleName(text);
        followDesign(this);
    }

    QSize sizeHint() const override
    {
        // Measured with the font that paintEvent uses, and rounded up so that a fraction of a
        // point is not cut off the last letter.
        const QFontMetricsF metrics(font());
        return QSize(int(std::ceil(metrics.horizontalAdvance(m_text))), int(std::ceil(metrics.height())));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(font());
        QColor ink = Theme::ink.in(this);
        ink.setAlphaF(0.7f);
        painter.setPen(ink);
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_text);
    }

private:
    // Hides QWidget::font() inside this class, so measuring and painting both get the font at the
    // current scale.
    QFont font() const { return appFont(Face::instrumentSansRegular, 12 * interfaceScale()); }
    QString m_text;
};

// Stacks a row over its optional quiet line; `line` may be null. The layout is added to `rows`
// without a spacing, which rescale() sets later. Adding the widgets to the layout also makes them
// children of the box, whatever parent they had.
QWidget *column(QWidget *parent, QList<QLayout *> &rows, QWidget *row, QWidget *line)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(row, 0, Qt::AlignLeft);
    if (line)
        layout->addWidget(line, 0, Qt::AlignLeft);
    rows.append(layout);
    return box;
}

QWidget *row(QWidget *parent, QList<QLayout *> &rows, const QList<QWidget *> &items)
{
    auto *box = new QWidget(parent);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *item : items)
        layout->addWidget(item, 0, Qt::AlignVCenter);
    // Takes up the spare width, so the items stay together at the left.
    layout->addStretch(1);
    rows.append(layout);
    return box;
}

} // namespace

// Half moon

HalfMoonIcon::HalfMoonIcon(QWidget *parent) : QWidget(parent)
{
    hideFromAccessibility(this);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    followDesign(this);
}

QSize HalfMoonIcon::sizeHint() const
{
    const int side = int(std::round(14 * interfaceScale()));
    return QSize(side, side);
}

void HalfMoonIcon::paintEvent(QPaintEvent *)
{
    const double s = interfaceScale();
    const double side = 14 * s;
    // Centred in the widget, so the moon stays round and in the middle if the layout gives it more
    // room than its hint.
    const QRectF circle(QPointF((width() - side) / 2, (height() - side) / 2), QSizeF(side, side));
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(srgb(0xF5EEDD));
    painter.drawEllipse(circle);
    painter.save();
    // The same circle is drawn again through a clip on its right half, so both halves share one
    // edge. The restore below lifts the clip, or the ring would be cut in half as well.
    painter.setClipRect(QRectF(circle.center().x(), circle.top(), side / 2, side));
    painter.setBrush(srgb(0x0E1430));
    painter.drawEllipse(circle);
    painter.restore();
    const double line = 1.5 * s;
    painter.setPen(QPen(Theme::ink.in(this), line));
    painter.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so the ring is moved in by half its width to stay within the
    // disc: 0.75 points at scale 1.
    painter.drawEllipse(circle.adjusted(line / 2, line / 2, -line / 2, -line / 2));
}

// Accent swatch

AccentSwatch::AccentSwatch(AccentChoice choice, QWidget *parent) : PlainWholeButton(parent), m_choice(choice)
{
    const QString name = title(choice);
    // Kept as the button's text because paintEvent draws text() under the circle.
    setText(name);
    setToolTip(QStringLiteral("Use ") + name.toLower() + QStringLiteral(" as the accent"));
    setAccessibleName(name + QStringLiteral(" accent"));
    setAccessibleSelected(this, false);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    followDesign(this);
    handPointer(this, true);
    focusRingModifier(this, 10);
}

void AccentSwatch::setState(bool selected, bool dark)
{
    // refresh() calls this on every swatch for any change it hears of, so an unchanged one skips
    // the repaint and the accessibility update.
    if (selected == m_selected && dark == m_dark)
        return;
    m_selected = selected;
    m_dark = dark;
    setAccessibleSelected(this, selected);
    update();
}

QSize AccentSwatch::sizeHint() const
{
    const double s = interfaceScale();
    // Measured in the bold face of the selected state, so the hint does not change when the swatch
    // is selected.
    const QFontMetricsF metrics(appFont(Face::instrumentSansBold, 11 * s));
    return QSize(int(std::round(56 * s)), int(std::ceil(30 * s + 6 * s + metrics.height())));
}

void AccentSwatch::paintEvent(QPaintEvent *)
{
    const double s = interfaceScale();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double side = 30 * s;
    const QRectF circle(QPointF((width() - side) / 2, 0), QSizeF(side, side));
    painter.setPen(Qt::NoPen);
    painter.setBrush(accentColour(m_dark, m_choice));
    painter.drawEllipse(circle);
    // The thicker selected ring grows inwards: with the inset of half a line below, its outer edge
    // stays on the 30 point circle in both states.
    const double line = (m_selected ? 3 : 1.5) * s;
    painter.setPen(QPen(Theme::ink.in(this), line));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle.adjusted(line / 2, line / 2, -line / 2, -line / 2));
    painter.setFont(appFont(m_selected ? Face::instrumentSansBold : Face::instrumentSansMedium, 11 * s));
    painter.setPen(Theme::ink.in(this));
    painter.drawText(QRectF(0, side + 6 * s, width(), height() - side - 6 * s), Qt::AlignHCenter | Qt::AlignTop, text());
}

// The section

AppearanceSettings::AppearanceSettings(QWidget *parent) : QWidget(parent), m_column(new QVBoxLayout(this))
{
    // Theme
    auto *theme = new SettingsSection(QStringLiteral("Theme"), this);
    // Buttons are made in the order of allAppearanceChoices(), and refresh() pairs the two lists
    // by index, so neither may be sorted or filtered alone. The size buttons follow the same rule.
    QList<QWidget *> themeItems;
    for (AppearanceChoice choice : allAppearanceChoices()) {
        // Made without a parent; row() gives the button one when it adds it to its layout.
        auto *button = new ChoiceButton(title(choice), false, choice == AppearanceChoice::auto_ ? new HalfMoonIcon : nullptr);
        connect(button, &QAbstractButton::clicked, this, [choice] { changeAppearance(choice); });
        m_themeButtons.append(button);
        themeItems.append(button);
    }
    m_autoThemeLine = new QuietLine(QStringLiteral("Light by day, dark at night."), this);
    filmMark(m_autoThemeLine, "theme:autoline");
    theme->addRow(column(theme, m_rows, row(theme, m_rows, themeItems), m_autoThemeLine));

    // Interface size
    auto *size = new SettingsSection(QStringLiteral("Interface size"), this);
    QList<QWidget *> sizeItems;
    for (InterfaceScale::Choice choice : InterfaceScale::allChoices()) {
        const QString stored = InterfaceScale::storedText(choice);
        auto *button = new ChoiceButton(InterfaceScale::title(choice), false);
        filmMark(button, (QStringLiteral("size:") + stored).toUtf8().constData());
        // The text is captured by value, as the loop's variables are gone when the click comes. It
        // is written before settle() is called.
        connect(button, &QAbstractButton::clicked, this, [stored] {
            Defaults::shared().setValue(QStringLiteral("interfaceSize"), stored);
            InterfaceScale::shared().settle();
        });
        m_sizeButtons.append(button);
        sizeItems.append(button);
    }
    m_autoSizeLine = new QuietLine(QStringLiteral("Grows with the window on a big screen."), this);
    size->addRow(column(size, m_rows, row(size, m_rows, sizeItems), m_autoSizeLine));

    // Accent colour
    auto *accent = new SettingsSection(QStringLiteral("Accent colour"), this);
    QList<QWidget *> swatchItems;
    for (AccentChoice choice : allAccentChoices()) {
        auto *swatch = new AccentSwatch(choice);
        connect(swatch, &QAbstractButton::clicked, this, [choice] {
            // Clicking the accent already in use does nothing.
            if (Tint::shared().choice() != choice)
                Tint::shared().change(choice, 0.12);
        });
        m_swatches.append(swatch);
        swatchItems.append(swatch);
    }
    accent->addRow(row(accent, m_rows, swatchItems));

    m_column->addWidget(theme);
    m_column->addWidget(size);
    m_column->addWidget(accent);
    m_column->addStretch(1);

    // Other settings share this signal, so only the three keys shown here cause a refresh.
    connect(&Defaults::shared(), &Defaults::changed, this, [this](const QString &key) {
        if (key == QLatin1String("appearance") || key == QLatin1String("accent") || key == QLatin1String("interfaceSize"))
            refresh();
    });
    connect(&AppAppearance::shared(), &AppAppearance::changed, this, &AppearanceSettings::refresh);
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this, &AppearanceSettings::rescale);
    // Both run last because they walk the lists filled above: until then the layouts have no
    // scaled spacing and no button shows the stored choice.
    rescale();
    refresh();
}

// Called at the end of construction and on each scale change. At scale 1.5 the margins become 42
// and the gap between sections 39.
void AppearanceSettings::rescale()
{
    const double s = interfaceScale();
    const int pad = int(std::round(28 * s));
    m_column->setContentsMargins(pad, pad, pad, pad);
    m_column->setSpacing(int(std::round(26 * s)));
    // The layout's type tells what it holds: horizontal ones are rows of buttons with 10 points
    // between them, the rest are columns with 8 between row and line. At scale 1.5 that makes 15
    // and 12.
    for (QLayout *layout : m_rows)
        layout->setSpacing(int(std::round((qobject_cast<QHBoxLayout *>(layout) ? 10 : 8) * s)));
}

void AppearanceSettings::refresh()
{
    Defaults &defaults = Defaults::shared();
    const QString appearance = defaults.stringValue(QStringLiteral("appearance"));
    const AppearanceChoice theme = appearanceChoiceFromStoredText(appearance);
    for (int i = 0; i < m_themeButtons.size(); ++i)
        m_themeButtons[i]->setSelected(allAppearanceChoices().at(i) == theme);
    // The line needs a stored theme as well as the automatic choice, so it stays hidden while
    // nothing is stored. The size line below has no such condition.
    m_autoThemeLine->setVisible(!appearance.isEmpty() && theme == AppearanceChoice::auto_);

    const InterfaceScale::Choice size = InterfaceScale::choiceFromStoredText(defaults.stringValue(QStringLiteral("interfaceSize")));
    for (int i = 0; i < m_sizeButtons.size(); ++i)
        m_sizeButtons[i]->setSelected(InterfaceScale::allChoices().at(i) == size);
    m_autoSizeLine->setVisible(size == InterfaceScale::Choice::auto_);

    const QString accent = defaults.stringValue(QStringLiteral("accent"));
    const bool dark = isDarkAppearance(this);
    // The accent is compared as stored text, without the parsing that theme and size go through,
    // so a text that matches no swatch leaves them all unselected. `dark` is handed over here
    // because a swatch does not look it up when painting its disc.
    for (AccentSwatch *swatch : m_swatches)
        swatch->setState(accent == storedText(swatch->choice()), dark);
}

// The change is only observed: the event still goes on to QWidget, whose own handling must not be
// lost.
bool AppearanceSettings::event(QEvent *event)
{
    // The swatches show the accents of the appearance this section is drawn in.
    if (event->type() == environmentChangeEvent())
        refresh();
    return QWidget::event(event);
}

} // namespace vellory
