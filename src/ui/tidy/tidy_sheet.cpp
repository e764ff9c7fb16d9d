/*
 * Shows the naming styles, a preview of the renames the picked one would make and the button that
 * starts them. The picked style lives in Defaults rather than in the sheet: pick() writes it and
 * scheme() reads it back. The choices arrive through a callback and are kept by style. Both paths
 * end in refresh(), which rebuilds the preview and the button and stages the style that the next
 * paint publishes through process-wide statics.
 */
#include "ui/tidy/tidy_sheet.h"

#include "platform/clock.h"
#include "platform/defaults.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/controls/pixel_heading.h"
#include "ui/design/controls/plain_whole_button.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/tokens/kept_colour.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/names/scheme_row.h"
#include "ui/tidy/tidy_close_button.h"
#include "ui/tidy/tidy_view_source.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace vellory {

namespace {

const QString kSchemeKey = QStringLiteral("namingScheme");

// Returned by reference, so the paint, the withdrawal and the clearing write through the same call
// that shownScheme() reads.
std::optional<QString> &lastShownScheme()
{
    static std::optional<QString> scheme;
    return scheme;
}

bool &sheetPainted()
{
    static bool painted = false;
    return painted;
}

// The sheet whose drawing `lastShownScheme` holds: when it hides or goes, no sheet shows a
// style any more.
const QWidget *&tidySchemePublisher()
{
    static const QWidget *publisher = nullptr;
    return publisher;
}

// A sheet withdraws the style only if it was the last to paint. When sheet B has painted since
// sheet A, hiding A leaves B's style published.
void withdrawTidyShownScheme(const QWidget *sheet)
{
    if (tidySchemePublisher() != sheet)
        return;
    tidySchemePublisher() = nullptr;
    lastShownScheme().reset();
}

class PreviewBox : public QWidget
{
public:
    explicit PreviewBox(QWidget *parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        const double s = interfaceScale();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(continuousRoundedRect(QRectF(rect()), 8 * s), Theme::card.in(this));
        strokeInside(painter, QRectF(rect()), 8 * s, 1.5 * s, Theme::ink.in(this));
    }
};

QLabel *textLabel(const QString &text, Face face, double size, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(appFont(face, size * interfaceScale()));
    return label;
}

// The widget owns its effect and deletes the one before when a new one is set, so refresh() can
// dim the button again and again without piling effects up.
void dim(QWidget *widget, double opacity)
{
    auto *effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(opacity);
    widget->setGraphicsEffect(effect);
}

} // namespace

TidySheet::TidySheet(TidyViewSource &source, QWidget *parent) : QWidget(parent), m_source(source)
{
    const double s = interfaceScale();
    setFocusPolicy(Qt::StrongFocus);
    setFixedWidth(int(520 * s));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(int(28 * s), int(28 * s), int(28 * s), int(28 * s));
    column->setSpacing(int(16 * s));

    auto *header = new QHBoxLayout;
    auto *heading = new PixelHeading(QStringLiteral("Tidy your names."), 28 * s, this);
    heading->setColour(accentInk());
    markAsHeading(heading);
    heading->setAccessibleName(QStringLiteral("Tidy your names."));
    header->addWidget(heading, 0, Qt::AlignTop);
    header->addStretch(1);
    m_close = new TidyCloseButton({28, 4, 2, 8, true}, this);
    header->addWidget(m_close, 0, Qt::AlignTop);
    column->addLayout(header);

    auto *rows = new QVBoxLayout;
    rows->setSpacing(int(8 * s));
    for (const NamingScheme option : allNamingSchemes()) {
        auto *row = new SchemeRow(option, this);
        row->setToolTip(QStringLiteral("Name memos like this"));
        connect(row, &QAbstractButton::clicked, this, [this, option] { pick(option); });
        rows->addWidget(row);
        m_rows.append(row);
    }
    column->addLayout(rows);

    m_preview = new PreviewBox(this);
    m_previewLines = new QVBoxLayout(m_preview);
    m_previewLines->setContentsMargins(int(12 * s), int(12 * s), int(12 * s), int(12 * s));
    m_previewLines->setSpacing(int(6 * s));
    column->addWidget(m_preview);

    auto *note = textLabel(QStringLiteral("Only the names in Vellory change. Voice Memos stays as it is."),
                           Face::instrumentSansRegular, 12, this);
    note->setWordWrap(true);
    dim(note, 0.7);
    column->addWidget(note);

    auto *footer = new QHBoxLayout;
    footer->addStretch(1);
    m_rename = new BrandButton(renameLabel(std::nullopt), BrandButton::Style::primary, true, this);
    m_rename->setToolTip(QStringLiteral("Give these memos tidy names. Undo puts them back."));
    footer->addWidget(m_rename);
    column->addLayout(footer);

    connect(m_close, &QAbstractButton::clicked, this, [this] { m_source.setShowingTidy(false); });
    connect(m_rename, &QAbstractButton::clicked, this, &TidySheet::rename);
    // Drawn once without choices, so the button says that names are being worked out until the
    // answer comes, whether inside the call below or later.
    refresh();
    // The source may answer after the sheet is gone. The shared flag dies with the sheet, lock()
    // then gives nothing, and the captured this is left untouched.
    std::weak_ptr<bool> alive = m_alive;
    m_source.tidyChoices([this, alive](QMap<QString, TidyChoice> choices) {
        if (alive.lock())
            setChoices(choices);
    });
}

TidySheet::~TidySheet() { withdrawTidyShownScheme(this); }

NamingScheme TidySheet::scheme() const
{
    const Defaults &defaults = Defaults::shared();
    // A key that was not stored is handed on as nothing rather than as empty text, so the fallback
    // style is chosen in namingSchemeFromStored().
    return namingSchemeFromStored(defaults.contains(kSchemeKey) ? std::optional<QString>(defaults.stringValue(kSchemeKey))
                                                                : std::nullopt);
}

std::optional<TidyChoice> TidySheet::shownChoice() const
{
    // The choices are keyed by a style's raw value, the same text that pick() stores.
    const auto it = m_choices.constFind(rawValue(scheme()));
    if (it == m_choices.cend())
        return std::nullopt;
    return *it;
}

QString TidySheet::renameLabel(const std::optional<TidyChoice> &choice)
{
    if (!choice)
        return QStringLiteral("Working out names\u2026");
    // The singular is for exactly 1; a count of 0 reads "Rename 0 memos", on a button that
    // refresh() has disabled.
    if (choice->renames == 1)
        return QStringLiteral("Rename 1 memo");
    return QStringLiteral("Rename ") + QString::number(choice->renames) + QStringLiteral(" memos");
}

QStringList TidySheet::previewLines() const
{
    QStringList lines;
    if (const auto choice = shownChoice())
        for (const TidyChoice::Line &line : choice->preview)
            lines.append(line.oldName + QStringLiteral(" becomes ") + line.newName);
    return lines;
}

void TidySheet::setChoices(const QMap<QString, TidyChoice> &choices)
{
    m_choices = choices;
    refresh();
}

void TidySheet::pick(NamingScheme chosen)
{
    // Stored first, because refresh() finds the current style by reading it back through scheme();
    // in the other order the old row would stay marked.
    Defaults::shared().setValue(kSchemeKey, rawValue(chosen));
    m_source.noteStyleChanged();
    refresh();
}

void TidySheet::rename()
{
    const auto choice = shownChoice();
    // Return calls this without going through the button, so the conditions that disable the
    // button are tested here again.
    if (!choice || choice->renames == 0)
        return;
    m_source.setShowingTidy(false);
    // The sheet goes first; the renames and their toast follow once it is out of the way.
    TidyViewSource *source = &m_source;
    // The closure holds the source and not the sheet, which may be deleted before the 450 ms are
    // over. The source has to live until then.
    Clock::shared().schedule(kRenameDelayMs, [source] { source->runTidy(); });
}

std::optional<QString> TidySheet::shownScheme() { return lastShownScheme(); }
bool TidySheet::shownSinceCleared() { return sheetPainted(); }
void TidySheet::clearShown()
{
    // Forgetting the publisher as well means that a sheet hiding after the clear has nothing to
    // withdraw; its next paint publishes it again.
    sheetPainted() = false;
    tidySchemePublisher() = nullptr;
    lastShownScheme().reset();
}

void TidySheet::refresh()
{
    const NamingScheme current = scheme();
    for (SchemeRow *row : m_rows)
        row->setState(example(row->option()), row->option() == current);
    const auto choice = shownChoice();
    const Defaults &defaults = Defaults::shared();
    // Without a choice nothing is published, even when a style is stored. With one, the stored
    // text goes out as it stands, or the fallback style's raw value when the key is missing.
    m_drawnScheme = !choice                         ? std::nullopt
                    : defaults.contains(kSchemeKey) ? std::optional<QString>(defaults.stringValue(kSchemeKey))
                                                    : std::optional<QString>(rawValue(current));
    update();

    // takeAt() hands the layout item to the caller, so the row and its item are both deleted here.
    // The three labels go with the row, their parent.
    while (QLayoutItem *item = m_previewLines->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const double s = interfaceScale();
    const QList<TidyChoice::Line> lines = choice ? choice->preview : QList<TidyChoice::Line>{};
    for (const TidyChoice::Line &line : lines) {
        auto *row = new QWidget(m_preview);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(int(8 * s));
        auto *oldName = textLabel(line.oldName, Face::instrumentSansRegular, 13, row);
        auto *arrow = textLabel(QStringLiteral("\u2192"), Face::instrumentSansRegular, 13, row);
        keepAccentColour(arrow, QPalette::WindowText);
        auto *newName = textLabel(line.newName, Face::instrumentSansSemiBold, 13, row);
        layout->addWidget(oldName);
        layout->addWidget(arrow);
        layout->addWidget(newName);
        layout->addStretch(1);
        row->setAccessibleName(line.oldName + QStringLiteral(" becomes ") + line.newName);
        m_previewLines->addWidget(row);
    }
    m_preview->setVisible(!lines.isEmpty());

    m_rename->setText(renameLabel(choice));
    const bool enabled = choice && choice->renames > 0;
    m_rename->setEnabled(enabled);
    // Setting no effect deletes the dimming left from an earlier pass.
    if (enabled)
        m_rename->setGraphicsEffect(nullptr);
    else
        dim(m_rename, 0.45);
    // The preview may have gained or lost rows or been hidden, so the sheet takes its new height
    // last, once the contents are settled.
    adjustSize();
}

void TidySheet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::paper.in(this));
    // Published when drawn, so a timed style switch ends when the user could see it.
    sheetPainted() = true;
    lastShownScheme() = m_drawnScheme;
    tidySchemePublisher() = this;
}

void TidySheet::hideEvent(QHideEvent *event)
{
    // A hidden sheet paints no more, so its style is withdrawn here without waiting for the
    // destructor.
    withdrawTidyShownScheme(this);
    QWidget::hideEvent(event);
}

void TidySheet::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        m_source.setShowingTidy(false);
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        rename();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace vellory
