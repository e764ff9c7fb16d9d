/*
 * Lets the user pick a naming style, see sample renames and rename every memo after a question.
 * The stored setting is the one record of the style: pick() writes it, tells the source and calls
 * refresh(), which reads it back to mark the rows and build the preview again. Renaming runs from
 * askRenameAll(), which opens the sheet, to renameAll(), where both an answer and a plain close
 * end up. renameAll() then shows the count through setResult(). The source is held by reference,
 * so it must outlive the page.
 */
#include "ui/names/naming_settings.h"

#include "platform/defaults.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/controls/elided_label.h"
#include "ui/design/controls/pixel_heading.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/motion/motion.h"
#include "ui/design/motion/whole_fade.h"
#include "ui/design/tokens/kept_colour.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/names/names_page_source.h"
#include "ui/names/scheme_row.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace vellory {

namespace {

const QString kSchemeKey = QStringLiteral("namingScheme");

// A card filled with the card colour, bordered in ink.
class Card : public QWidget
{
public:
    explicit Card(QWidget *parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        const double s = interfaceScale();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double line = 1.5 * s;
        painter.setPen(QPen(Theme::ink.in(this), line));
        painter.setBrush(Theme::card.in(this));
        // A pen straddles its path, so the path is moved in by half the line. At scale 1 the line
        // of 1.5 gives an inset of 0.75, and the border stays wholly inside the widget.
        painter.drawPath(continuousRoundedRect(QRectF(rect()).adjusted(line / 2, line / 2, -line / 2, -line / 2), 8 * s));
    }
};

// `size` is unscaled, as the interface scale is applied here: callers pass 13, not 13 * s.
QLabel *textLabel(const QString &text, Face face, double size, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(appFont(face, size * interfaceScale()));
    return label;
}

void setTextColour(QLabel *label, const QColor &colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

} // namespace

NamingSettings::NamingSettings(NamesPageSource &source, RenameConfirm confirm, QWidget *parent)
    : QWidget(parent), m_source(source), m_confirm(std::move(confirm))
{
    const double s = interfaceScale();
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(int(28 * s), int(28 * s), int(28 * s), int(28 * s));
    page->setSpacing(int(20 * s));

    auto *heading = new PixelHeading(QStringLiteral("Name your files."), 30 * s, this);
    heading->setColour(accentInk());
    markAsHeading(heading);
    heading->setAccessibleName(QStringLiteral("Name your files."));
    page->addWidget(heading, 0, Qt::AlignLeft);

    m_preview = new Card(this);
    m_previewLines = new QVBoxLayout(m_preview);
    m_previewLines->setContentsMargins(int(12 * s), int(12 * s), int(12 * s), int(12 * s));
    m_previewLines->setSpacing(int(6 * s));
    page->addWidget(m_preview);

    auto *renameBlock = new QVBoxLayout;
    renameBlock->setSpacing(int(8 * s));
    auto *renameRow = new QHBoxLayout;
    renameRow->setSpacing(int(12 * s));
    m_renameButton = new BrandButton(QStringLiteral("Rename everything now"), BrandButton::Style::primary, true, this);
    m_renameButton->setToolTip(QStringLiteral("Give every memo a name in this style"));
    filmMark(m_renameButton, "settings:rename");
    renameRow->addWidget(m_renameButton, 0, Qt::AlignVCenter);
    m_resultLabel = textLabel(QString(), Face::instrumentSansSemiBold, 12, this);
    m_resultLabel->hide();
    renameRow->addWidget(m_resultLabel, 0, Qt::AlignVCenter);
    renameRow->addStretch(1);
    renameBlock->addLayout(renameRow);
    auto *explain = textLabel(QStringLiteral("Every memo gets a name in this style. Only the names in Vellory change. "
                                             "Your Voice Memos stay as they are."),
                              Face::instrumentSansRegular, 12, this);
    explain->setWordWrap(true);
    auto *dim = new QGraphicsOpacityEffect(explain);
    dim->setOpacity(0.7);
    explain->setGraphicsEffect(dim);
    renameBlock->addWidget(explain);
    page->addLayout(renameBlock);

    auto *rows = new QVBoxLayout;
    rows->setSpacing(int(10 * s));
    for (const NamingScheme scheme : allNamingSchemes()) {
        auto *row = new SchemeRow(scheme, this);
        connect(row, &QAbstractButton::clicked, this, [this, scheme] { pick(scheme); });
        rows->addWidget(row);
        m_rows.append(row);
    }
    page->addLayout(rows);
    page->addStretch(1);

    connect(m_renameButton, &QAbstractButton::clicked, this, &NamingSettings::askRenameAll);
    m_fade = new QVariantAnimation(this);
    m_fade->setDuration(180);
    m_fade->setEasingCurve(easeOut());
    // The label is the connection's context, so no step of the fade reaches it once it is gone.
    connect(m_fade, &QVariantAnimation::valueChanged, m_resultLabel,
            [label = m_resultLabel](const QVariant &v) { setWholeFade(label, v.toDouble()); });
    refresh();
}

NamingScheme NamingSettings::scheme() const
{
    const Defaults &defaults = Defaults::shared();
    // A key that was never stored is passed on as nullopt, kept apart from a stored text.
    return namingSchemeFromStored(defaults.contains(kSchemeKey) ? std::optional<QString>(defaults.stringValue(kSchemeKey))
                                                                : std::nullopt);
}

void NamingSettings::pick(NamingScheme chosen)
{
    // Stored first, as refresh() reads the style back through scheme(), and a view told of the
    // change may read it too.
    Defaults::shared().setValue(kSchemeKey, rawValue(chosen));
    m_source.noteStyleChanged();
    refresh();
}

void NamingSettings::askRenameAll()
{
    // One question at a time: while a sheet lives, a further click does nothing. On a page made
    // without a confirm function the button does nothing either.
    if (m_sheet || !m_confirm)
        return;
    // The answer can arrive after the page is gone, so the callback holds a QPointer and checks it
    // first.
    m_sheet = m_confirm(window(), [self = QPointer<NamingSettings>(this)](bool confirmed) {
        if (self)
            self->renameAll(confirmed);
    });
    if (!m_sheet)
        return;
    m_confirming = true;
    // Closed by other means (Esc, the window going): as "Cancel".
    connect(m_sheet, &QDialog::finished, this, [this] { renameAll(false); });
    m_sheet->open();
}

void NamingSettings::renameAll(bool confirmed)
{
    m_confirming = false;
    // The local pointer keeps the sheet reachable while m_sheet is cleared, which lets a new
    // question be asked. Disconnecting before close() keeps the sheet's finished signal from
    // coming back here as a second answer, a "Cancel" after a "Rename".
    if (QPointer<QDialog> sheet = m_sheet) {
        m_sheet = nullptr;
        sheet->disconnect(this);
        sheet->close();
    }
    if (!confirmed)
        return;
    setResult(resultText(m_source.renameAll()));
    // After the rename, so that the preview is built from the names as they are now.
    refresh();
}

// A count of 0 or less reads as nothing to do, 1 takes the singular, and 3 gives "Renamed 3 memos.
// Ctrl+Z undoes it."
QString NamingSettings::resultText(int count)
{
    if (count <= 0)
        return QStringLiteral("Every name already fits this style.");
    if (count == 1)
        return QStringLiteral("Renamed 1 memo. Ctrl+Z undoes it.");
    return QStringLiteral("Renamed ") + QString::number(count) + QStringLiteral(" memos. Ctrl+Z undoes it.");
}

void NamingSettings::finishMotion()
{
    // Setting the time to the end sends the last value, 1.0, to the label; stop() alone would
    // leave it half faded.
    if (m_fade->state() == QAbstractAnimation::Running)
        m_fade->setCurrentTime(m_fade->duration());
    m_fade->stop();
}

void NamingSettings::setResult(const QString &text)
{
    // Read before m_result is set: the first result fades in from 0, while a later one replaces a
    // line already on show and starts from 0.6.
    const bool arriving = !m_result;
    m_result = text;
    m_resultLabel->setText(text);
    setTextColour(m_resultLabel, Tint::shared().accentColour().in(this));
    m_resultLabel->show();
    // The line comes in with a fade; every change eases out over 0.18 s.
    m_fade->stop();
    // With reduced motion the line is put at full strength at once, which also clears a strength
    // left by a fade stopped midway.
    if (reduceMotion()) {
        setWholeFade(m_resultLabel, 1);
        return;
    }
    m_fade->setStartValue(arriving ? 0.0 : 0.6);
    m_fade->setEndValue(1.0);
    m_fade->start();
}

QStringList NamingSettings::previewLines() const
{
    QStringList lines;
    for (const QWidget *line : m_preview->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (!line->accessibleName().isEmpty())
            lines.append(line->accessibleName());
    return lines;
}

void NamingSettings::refresh()
{
    const double s = interfaceScale();
    const NamingScheme stored = scheme();
    for (SchemeRow *row : m_rows)
        row->setState(m_source.exampleName(row->option()), row->option() == stored);

    // takeAt() hands over the item, and deleting an item does not delete its widget, so both are
    // deleted here. Doing it at once, not later, keeps old lines out of previewLines().
    while (QLayoutItem *item = m_previewLines->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QList<RenamePreview> previews = m_source.renameExamples(5);
    const QColor ink = Theme::ink.in(this);
    for (const RenamePreview &p : previews) {
        auto *line = new QWidget(m_preview);
        line->setObjectName(p.memoID);
        auto *row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(int(8 * s));
        auto *from = new ElidedLabel(p.oldName, Qt::ElideMiddle, line);
        from->setFont(appFont(Face::instrumentSansRegular, 13 * s));
        auto *arrow = textLabel(QString(QChar(0x2192)), Face::instrumentSansRegular, 13, line);
        setTextColour(arrow, Tint::shared().accentColour().in(this));
        auto *to = new ElidedLabel(p.newName, Qt::ElideMiddle, line);
        to->setFont(appFont(Face::instrumentSansSemiBold, 13 * s));
        // The parts are hidden from screen readers, since the line itself carries the whole
        // sentence, "old becomes new".
        for (QLabel *label : {static_cast<QLabel *>(from), static_cast<QLabel *>(to)}) {
            setTextColour(label, ink);
            hideFromAccessibility(label);
        }
        hideFromAccessibility(arrow);
        row->addWidget(from, 0, Qt::AlignVCenter);
        row->addWidget(arrow, 0, Qt::AlignVCenter);
        row->addWidget(to, 0, Qt::AlignVCenter);
        row->addStretch(1);
        line->setAccessibleName(p.oldName + QStringLiteral(" becomes ") + p.newName);
        m_previewLines->addWidget(line);
    }
    m_preview->setVisible(!previews.isEmpty());
}

} // namespace vellory
