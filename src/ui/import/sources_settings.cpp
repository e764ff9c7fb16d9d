/*
 * Builds the list of memo sources from the app model and throws it away for a new one whenever
 * something it shows changes. The constructor ties model signals to rebuild(), some through the
 * event queue and some directly, and guards the frequent ones by comparing with what the last
 * build showed. Buttons in the rows call back into the import model, and the resulting signals
 * bring the list up to date. The only view state kept between builds is whether the skipped
 * duplicates are open.
 */
#include "ui/import/sources_settings.h"

#include "model/app_model.h"
#include "model/import/import_model.h"
#include "songs/songs_model.h"
#include "ui/design/controls/build_text.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace vellory {
namespace {

// Rounds to whole pixels for layouts: 10 at a scale of 1.25 is 12.5 and gives 13.
int sourcesPx(double design) { return int(std::lround(design * interfaceScale())); }

// Wider than any page, so a left-aligned row takes all the width there is.
int sourcesWideHint() { return 100000; }

class SourcesWideColumn : public QWidget
{
public:
    // Only the width is overstated; the height is still what the column's own layout asks for.
    QSize sizeHint() const override { return {sourcesWideHint(), QWidget::sizeHint().height()}; }
};

// A place row: title, quiet subtitle and, for an import source, "Remove"; boxed on the field colour.
class SourcePlaceRow : public QWidget
{
public:
    // Pass a null `remove` for a place that can't be removed. Otherwise the layout makes the
    // button a child of this row, so it goes when the row does.
    SourcePlaceRow(const QString &title, const QString &subtitle, QAbstractButton *remove)
    {
        setObjectName(QStringLiteral("SourceRow"));
        // Reads as "Name, Watching", or as the title alone, so an empty subtitle leaves no
        // trailing comma.
        setAccessibleName(subtitle.isEmpty() ? title : title + QStringLiteral(", ") + subtitle);
        auto *row = new QHBoxLayout(this);
        const int inset = sourcesPx(10);
        row->setContentsMargins(inset, inset, inset, inset);
        row->setSpacing(sourcesPx(8));
        row->addWidget(new BuildText(title, Face::instrumentSansSemiBold, 14), 0, Qt::AlignVCenter);
        auto *sub = new BuildText(subtitle, Face::instrumentSansRegular, 12, 0.65);
        sub->setObjectName(QStringLiteral("subtitle"));
        row->addWidget(sub, 0, Qt::AlignVCenter);
        // The stretch takes the spare width and pushes the button to the trailing end.
        row->addStretch(1);
        if (remove)
            row->addWidget(remove, 0, Qt::AlignVCenter);
        setMinimumHeight(sourcesPx(44));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const double s = interfaceScale();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect());
        painter.fillPath(continuousRoundedRect(box, 8 * s), Theme::card.in(this));
        strokeInside(painter, box, 8 * s, 1.5 * s, Theme::ink.in(this));
    }
};

// "Show skipped duplicates": accent text that toggles the list.
class DupesToggle : public QAbstractButton
{
public:
    DupesToggle()
    {
        setText(QStringLiteral("Show skipped duplicates"));
        setAccessibleName(text());
        setToolTip(QStringLiteral("See memos left out as duplicates"));
        setCursor(Qt::PointingHandCursor);
    }
    // Both sizeHint() and paintEvent() take their font from here, so the measured width fits the
    // drawn text. It is worked out on each call and so follows the interface scale.
    QFont toggleFont() const { return appFont(Face::instrumentSansSemiBold, 13 * interfaceScale()); }
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(toggleFont());
        return {metrics.horizontalAdvance(text()) + 2, metrics.height()};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QColor accent = Tint::shared().accentColour().in(this);
        if (isDown())
            accent.setAlphaF(0.75f);
        painter.setPen(accent);
        painter.setFont(toggleFont());
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
    }
};

} // namespace

SourcesSettings::SourcesSettings(AppModel &model, QWidget *parent) : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("SourcesSettings"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    ImportModel &import = m_model.importModel();
    // Rebuilt once per turn of the event loop however many fields changed.
    const auto later = [this] { QMetaObject::invokeMethod(this, &SourcesSettings::rebuild, Qt::QueuedConnection); };
    // Being queued, the rebuild starts after the code that emitted the signal has returned, for
    // instance a "Remove" click still on the stack.
    connect(&import, &ImportModel::sourcesChanged, this, later);
    connect(&import, &ImportModel::skippedDuplicatesChanged, this, later);
    connect(&m_model, &AppModel::voiceMemoCountChanged, this, later);
    // The Voice Memos row counts as Home does: a memo removed or found damaged leaves the count.
    connect(&m_model.songs(), &SongsModel::revisionChanged, this, [this, later] {
        // The song list can change without changing this count, so it is checked against the
        // number the row shows before any rows are built again.
        if (m_voiceMemos != m_model.songs().countedVoiceMemos())
            later();
    });
    // Whether a Voice Memos folder is connected: the folder and the import-only mark.
    const auto followFolder = [this] {
        // The rows carry the state they were built with in their "connected" property. Having no
        // rows counts as not connected, and a signal that leaves the answer the same builds
        // nothing.
        if (m_model.hasVoiceMemosFolder() != (m_rows && m_rows->property("connected").toBool()))
            rebuild();
    };
    connect(&m_model, &AppModel::folderChanged, this, followFolder);
    connect(&m_model, &AppModel::importOnlyChanged, this, followFolder);
    rebuild();
}

// Builds every row from the model's present state, so callers need not say what changed. The new
// rows read their sizes from the interface scale as it is now.
void SourcesSettings::rebuild()
{
    if (m_rows) {
        // Hiding takes the old rows out of the layout at once, while their deletion waits for the
        // event loop. Deleting them here would destroy the duplicates toggle inside its own click
        // handler, which calls this method.
        m_rows->hide();
        m_rows->deleteLater();
    }
    m_rows = new QWidget;
    // The folder signals compare against this property, so it has to be set on each new set of
    // rows.
    m_rows->setProperty("connected", m_model.hasVoiceMemosFolder());
    auto *rows = new QVBoxLayout(m_rows);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(sourcesPx(12));
    const auto addRow = [rows](QWidget *row) { rows->addWidget(row, 0, Qt::AlignLeft); };
    m_column->addWidget(m_rows);

    // Kept for the revision check in the constructor, and read before the row that shows it is
    // made.
    m_voiceMemos = m_model.songs().countedVoiceMemos();
    auto *places = new SourcesWideColumn;
    auto *list = new QVBoxLayout(places);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(sourcesPx(8));
    list->addWidget(new SourcePlaceRow(QStringLiteral("Voice Memos"),
                                       m_model.hasVoiceMemosFolder()
                                           ? QString::number(m_voiceMemos) + QStringLiteral(" memos")
                                           : QStringLiteral("Not connected"),
                                       nullptr));
    for (const ImportSource &source : m_model.importModel().sources()) {
        auto *remove = new BrandButton(QStringLiteral("Remove"), BrandButton::Style::secondary, true);
        remove->setToolTip(QStringLiteral("Stop bringing in memos from here"));
        remove->setAccessibleName(QStringLiteral("Remove ") + source.name);
        // The id is copied because `source` lasts only for this turn of the loop, while the click
        // comes later.
        connect(remove, &QAbstractButton::clicked, this, [this, id = source.id] {
            m_model.importModel().removeImportSource(id);
        });
        list->addWidget(new SourcePlaceRow(source.name, source.watching ? QStringLiteral("Watching") : QString(), remove));
    }
    addRow(places);

    auto *add = new BrandButton(QStringLiteral("Add a folder"), BrandButton::Style::secondary, true);
    add->setToolTip(QStringLiteral("Bring in memos from another folder"));
    connect(add, &QAbstractButton::clicked, this, [this] { m_model.importModel().setImportInSettings(true); });
    auto *addLine = new QWidget;
    auto *addLayout = new QHBoxLayout(addLine);
    addLayout->setContentsMargins(0, 0, 0, 0);
    addLayout->addWidget(add);
    addLayout->addStretch(1);
    addRow(addLine);

    // With nothing skipped there is no toggle either, but m_showDupes keeps its value, so the list
    // comes back open if it was open.
    const SkippedDuplicates dupes = m_model.importModel().skippedDuplicates();
    if (!dupes.isEmpty()) {
        auto *toggle = new DupesToggle;
        connect(toggle, &QAbstractButton::clicked, this, [this] {
            m_showDupes = !m_showDupes;
            // Runs directly from the click, and the new toggle takes the place of the one that was
            // pressed.
            rebuild();
        });
        addRow(toggle);
        if (m_showDupes)
            for (const SkippedDuplicate &dupe : dupes) {
                auto *row = new QWidget;
                row->setObjectName(QStringLiteral("DuplicateRow"));
                auto *line = new QHBoxLayout(row);
                line->setContentsMargins(0, 0, 0, 0);
                auto *texts = new QVBoxLayout;
                texts->setSpacing(sourcesPx(2));
                texts->addWidget(new BuildText(dupe.title, Face::instrumentSansSemiBold, 13));
                texts->addWidget(new BuildText(dupe.reason + QStringLiteral(", from ") + dupe.sourceName,
                                               Face::instrumentSansRegular, 11, 0.65));
                line->addLayout(texts);
                line->addStretch(1);
                auto *bring = new BrandButton(QStringLiteral("Not a duplicate"), BrandButton::Style::secondary, true);
                bring->setToolTip(QStringLiteral("Bring this one in after all"));
                bring->setAccessibleName(QStringLiteral("Not a duplicate: ") + dupe.title);
                // Captures the whole duplicate by value, since `dupes` ends with this method.
                connect(bring, &QAbstractButton::clicked, this, [this, dupe] { m_model.importModel().bringInSkipped(dupe); });
                line->addWidget(bring, 0, Qt::AlignVCenter);
                addRow(row);
            }
    }
    adjustSize();
}

QSize SourcesSettings::sizeHint() const { return {sourcesWideHint(), QWidget::sizeHint().height()}; }

} // namespace vellory
