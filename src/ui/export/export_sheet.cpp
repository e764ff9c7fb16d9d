/*
 * Draws one export's chooser, progress and result in a single column, and turns clicks and keys
 * into calls on the exporter. Each phaseChanged runs remember(), which keeps the latest phase that
 * isn't idle, then rebuild(), which throws the column's body away and builds a new one for the
 * phase that shown() gives. Actions don't touch the widgets: they call the exporter or emit a
 * signal, and the sheet changes when the next phase arrives. The result's words come from static
 * functions that read nothing but an ExportSummary, so headline, detailLines and showsPicture have
 * to agree on what counts as done, stopped or failed.
 */
#include "ui/export/export_sheet.h"

#include "platform/reveal_in_files.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/tokens/kept_colour.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/export/tapes_picture.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>
#include <cmath>

namespace vellory {
namespace {

// Design points to whole pixels at the interface scale, halves rounded away from zero: 14 points
// at a scale of 1.25 is 17.5, so 18.
int exportPixels(double points) { return int(std::lround(points * interfaceScale())); }

// One takes the singular; zero takes the plural, "0 memos".
QString exportCount(int n) { return n == 1 ? QStringLiteral("1 memo") : QStringLiteral("%1 memos").arg(n); }

// A wrapped text of the sheet's column, as tall as its lines at the column's width. A plain
// label works its height out at a trial width of its own, narrower for a longer one-line text,
// and so would keep a title that fits on one line two lines high.
class ColumnText : public QLabel
{
public:
    explicit ColumnText(const QString &text) : QLabel(text) {}
    // Both hints give the height for the full column width, so the layout can't squeeze a label
    // below its wrapped lines and cut the last one off.
    QSize sizeHint() const override { return {columnWidth(), heightForWidth(columnWidth())}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The sheet's width less its two margins, each rounded on its own as the constructor does, so
    // body and margins add up to the sheet exactly. At scale 1 it is 400 - 2 * 28 = 344, the width
    // of the tapes picture.
    static int columnWidth() { return exportPixels(400) - 2 * exportPixels(28); }
};

// Makes a label without a parent; the layout it is added to gives it one, and with it an owner.
QLabel *exportText(const QString &text, Face face, double size, double opacity, Qt::Alignment align, QWidget *context)
{
    auto *label = new ColumnText(text);
    // Song names and error texts end up here, so characters such as "<" or "&" must show as they
    // are and not be read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(align);
    label->setFont(appFont(face, size * interfaceScale()));
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    keepColour(label, QPalette::WindowText, Theme::ink, opacity);
    return label;
}

// The bar under "Copying n of m", filled in the accent.
class ExportProgressBar : public QWidget
{
public:
    // The fraction is set once: progress moves because rebuild() makes a new bar for a new phase,
    // not because this one changes.
    ExportProgressBar(double fraction, QWidget *parent = nullptr) : QWidget(parent), m_fraction(fraction)
    {
        setFixedHeight(exportPixels(6));
        setAccessibleName(QStringLiteral("Progress"));
    }
    double fraction() const { return m_fraction; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF track(rect());
        // Half the height as the radius gives the bar fully round ends.
        const double r = track.height() / 2;
        QColor under = Theme::ink.in(this);
        under.setAlphaF(0.15);
        painter.setPen(Qt::NoPen);
        painter.setBrush(under);
        painter.drawRoundedRect(track, r, r);
        // At zero the empty track is all there is to see.
        if (m_fraction <= 0)
            return;
        painter.setBrush(Tint::shared().accentColour().in(this));
        // Capped at 1, so a fraction above it fills the track and doesn't run past its end.
        painter.drawRoundedRect(QRectF(track.left(), track.top(), track.width() * std::min(1.0, m_fraction), track.height()),
                                r, r);
    }

private:
    double m_fraction;
};

// "Tapes", 344 × 220, in a rounded clip with an ink edge; silent to screen readers.
class ExportTapes : public QWidget
{
public:
    explicit ExportTapes(QWidget *parent = nullptr) : QWidget(parent)
    {
        setObjectName(QStringLiteral("Tapes"));
        setFixedSize(exportPixels(344), exportPixels(220));
        hideFromAccessibility(this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const double s = interfaceScale();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF frame(rect());
        const bool dark = isDarkAppearance(this);
        // The clip holds for the picture alone. It is lifted before the edge is drawn on top, so
        // the edge isn't cut by it.
        painter.save();
        painter.setClipPath(continuousRoundedRect(frame, 14 * s));
        paintTapesPicture(painter, frame, dark);
        painter.restore();
        strokeInside(painter, frame, 14 * s, 2 * s, Theme::ink.in(this));
    }
};

} // namespace

ExportSheet::ExportSheet(Exporter &exporter, std::function<QString(const QUuid &)> songName, QWidget *parent)
    : QWidget(parent), m_exporter(exporter), m_songName(std::move(songName)), m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("ExportSheetView"));
    setFixedWidth(exportPixels(400));
    const int inset = exportPixels(28);
    m_column->setContentsMargins(inset, inset, inset, inset);
    m_column->setSpacing(exportPixels(18));
    // Keeps the sheet from being made smaller than its content needs; the adjustSize() that ends
    // rebuild() does the shrinking when a phase needs less room.
    m_column->setSizeConstraint(QLayout::SetMinimumSize);
    // Return and Esc mean what the phase's buttons say they mean.
    auto *returnKey = new QShortcut(QKeySequence(Qt::Key_Return), this);
    // Qt tells the keypad's Enter from the main Return key, so each needs its own shortcut.
    auto *enterKey = new QShortcut(QKeySequence(Qt::Key_Enter), this);
    auto *escapeKey = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    for (QShortcut *key : {returnKey, enterKey, escapeKey})
        key->setContext(Qt::WindowShortcut);
    const auto onReturn = [this] {
        // Both tests are needed. Once the exporter is idle, shown() still gives the last phase, so
        // a chooser on its way out would pass the first test and Return would emit confirmed()
        // again. The finished case needs no second test, because close() checks the exporter's own
        // phase. While copies run, Return does nothing.
        if (shown().kind == Exporter::Phase::Kind::choosing && m_exporter.phase().kind == Exporter::Phase::Kind::choosing)
            emit confirmed();
        else if (shown().kind == Exporter::Phase::Kind::finished)
            close();
    };
    connect(returnKey, &QShortcut::activated, this, onReturn);
    connect(enterKey, &QShortcut::activated, this, onReturn);
    // Esc goes by the exporter's real phase: it stops a run but leaves the sheet up, and otherwise
    // closes it.
    connect(escapeKey, &QShortcut::activated, this, [this] {
        if (m_exporter.phase().kind == Exporter::Phase::Kind::running)
            cancelCopying();
        else
            close();
    });
    connect(&m_exporter, &Exporter::phaseChanged, this, &ExportSheet::remember);
    // The exporter may already be past idle when the sheet is made, and no signal would come for
    // that, so the present phase is drawn at once.
    remember();
}

const Exporter::Phase &ExportSheet::shown() const
{
    return m_exporter.phase().kind == Exporter::Phase::Kind::idle ? m_last : m_exporter.phase();
}

// An idle phase is not kept. shown() then falls back to m_last, which equals what was built last,
// so rebuild() returns early and the old content stays in place.
void ExportSheet::remember()
{
    if (m_exporter.phase().kind != Exporter::Phase::Kind::idle)
        m_last = m_exporter.phase();
    rebuild();
}

// Works from the chooser and the result alone. During a run it does nothing, as copying has to be
// cancelled first; when idle it does nothing either, so a late click or key doesn't emit closed()
// a second time.
void ExportSheet::close()
{
    const Exporter::Phase::Kind kind = m_exporter.phase().kind;
    if (kind != Exporter::Phase::Kind::choosing && kind != Exporter::Phase::Kind::finished)
        return;
    // The exporter is dismissed first, so whoever hears closed() finds that already done.
    m_exporter.dismiss();
    emit closed();
}

// Doesn't emit closed(): the sheet stays up and shows whatever phase the exporter moves to.
void ExportSheet::cancelCopying() { m_exporter.cancel(); }

void ExportSheet::showInFiles()
{
    // Without a last root there is no folder to show, and the click does nothing.
    if (const std::optional<QString> root = m_exporter.lastRoot())
        revealInFiles(*root);
}

void ExportSheet::clearColumn()
{
    while (QLayoutItem *item = m_column->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // This can run inside the click of a button that is being removed, as when Cancel
            // changes the phase at once. deleteLater() lets that click finish before the button
            // goes; hiding keeps the old body from showing beside the new one until then. Labels,
            // rows and buttons are children of the body and go with it.
            widget->hide();
            widget->deleteLater();
        }
        if (QLayout *inner = item->layout())
            delete inner;
        delete item;
    }
}

void ExportSheet::rebuild()
{
    const Exporter::Phase phase = shown();
    // An equal phase leaves the widgets alone, so a repeated signal doesn't replace a button under
    // the pointer or take the focus from it.
    if (m_built == phase)
        return;
    m_built = phase;
    clearColumn();
    auto *body = new QWidget;
    // The column's width is fixed, so wrapped lines find their height.
    body->setFixedWidth(ColumnText::columnWidth());
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(exportPixels(18));
    m_column->addWidget(body);
    // For a right-hand row a leading stretch pushes the buttons over. A centred row gets no
    // stretch and relies on the setAlignment() call made once it is in the column.
    const auto buttonRow = [](Qt::Alignment align) {
        auto *row = new QHBoxLayout;
        row->setSpacing(exportPixels(12));
        if (align != Qt::AlignCenter)
            row->addStretch(1);
        return row;
    };

    switch (phase.kind) {
    // Reached only when no other phase has been seen yet; the body stays empty.
    case Exporter::Phase::Kind::idle: break;
    case Exporter::Phase::Kind::choosing: {
        column->setSpacing(exportPixels(14));
        // No songID means all songs, and the name stays unset. The name function is optional, and
        // calling an empty std::function throws, so it is tested first.
        const std::optional<QString> name =
            phase.songID ? std::optional<QString>(m_songName ? m_songName(*phase.songID) : QString()) : std::nullopt;
        auto *title = exportText(exportSheetHeading(name),
                                 Face::instrumentSansBold, 24, 1, Qt::AlignLeft, this);
        markAsHeading(title);
        filmMark(title, "export:title");
        auto *line = exportText(phase.songID ? QStringLiteral("Copies this song into a folder, named and tidy. Your "
                                                              "originals stay where they are.")
                                             : QStringLiteral("Copies your songs into a folder, one folder per song, "
                                                              "named and tidy. Your originals stay where they are."),
                                Face::instrumentSansRegular, 14, 1, Qt::AlignLeft, this);
        filmMark(line, "export:line");
        column->addWidget(title);
        column->addWidget(line);
        QHBoxLayout *row = buttonRow(Qt::AlignRight);
        auto *cancel = new BrandButton(QStringLiteral("Cancel"), BrandButton::Style::secondary, true);
        cancel->setObjectName(QStringLiteral("secondary"));
        cancel->setToolTip(QStringLiteral("Close this"));
        filmMark(cancel, "export:cancel");
        connect(cancel, &QAbstractButton::clicked, this, &ExportSheet::close);
        auto *go = new BrandButton(QStringLiteral("Export"), BrandButton::Style::primary, true);
        go->setObjectName(QStringLiteral("primary"));
        go->setToolTip(QStringLiteral("Choose a folder and copy"));
        filmMark(go, "export:go");
        // The sheet doesn't ask for a folder or start the copying itself: the click is passed on
        // as confirmed(), and the chooser stays until the phase changes.
        connect(go, &QAbstractButton::clicked, this, &ExportSheet::confirmed);
        row->addWidget(cancel);
        row->addWidget(go);
        column->addSpacing(exportPixels(4));
        column->addLayout(row);
        break;
    }
    case Exporter::Phase::Kind::running: {
        column->addWidget(exportText(QStringLiteral("Copying %1 of %2").arg(phase.done).arg(phase.total),
                                     Face::instrumentSansBold, 20, 1, Qt::AlignCenter, this));
        // A total of 0 is divided as 1, so an empty run gives 0 and not a division by zero; 3 of
        // 12 gives 0.25.
        column->addWidget(new ExportProgressBar(double(phase.done) / std::max(phase.total, 1)));
        QHBoxLayout *row = buttonRow(Qt::AlignCenter);
        auto *cancel = new BrandButton(QStringLiteral("Cancel"), BrandButton::Style::secondary, true);
        cancel->setObjectName(QStringLiteral("secondary"));
        cancel->setToolTip(QStringLiteral("Stop copying"));
        connect(cancel, &QAbstractButton::clicked, this, &ExportSheet::cancelCopying);
        row->addWidget(cancel);
        column->addLayout(row);
        // Has to follow addLayout(): setAlignment() finds only a layout that is already in the
        // column.
        column->setAlignment(row, Qt::AlignHCenter);
        break;
    }
    case Exporter::Phase::Kind::finished: {
        if (showsPicture(phase.summary))
            column->addWidget(new ExportTapes, 0, Qt::AlignHCenter);
        column->addWidget(exportText(headline(phase.summary), Face::instrumentSansBold, 20, 1, Qt::AlignCenter, this));
        for (const QString &text : detailLines(phase.summary))
            column->addWidget(exportText(text, Face::instrumentSansRegular, 13, 0.7, Qt::AlignCenter, this));
        QHBoxLayout *row = buttonRow(Qt::AlignCenter);
        auto *show = new BrandButton(QStringLiteral("Show in Files"), BrandButton::Style::primary, true);
        show->setObjectName(QStringLiteral("primary"));
        show->setToolTip(QStringLiteral("Show the folder in Files"));
        connect(show, &QAbstractButton::clicked, this, &ExportSheet::showInFiles);
        auto *closeButton = new BrandButton(QStringLiteral("Close"), BrandButton::Style::secondary, true);
        closeButton->setObjectName(QStringLiteral("secondary"));
        closeButton->setToolTip(QStringLiteral("Close this"));
        connect(closeButton, &QAbstractButton::clicked, this, &ExportSheet::close);
        row->addWidget(show);
        row->addWidget(closeButton);
        column->addLayout(row);
        column->setAlignment(row, Qt::AlignHCenter);
        break;
    }
    }
    // Phases differ in height, the result with its picture most of all, so the sheet is fitted to
    // the new body each time.
    adjustSize();
}

void ExportSheet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::panel.in(this));
}

// True in just the cases where headline() says "Done.", so the two conditions must change
// together. Nothing copied and no errors still shows the picture; 0 copied with 4 errors doesn't;
// 3 copied with 2 errors does.
bool ExportSheet::showsPicture(const ExportSummary &s)
{
    return !s.cancelled && !s.destinationFailure && (s.written + s.skipped != 0 || s.errors <= 0);
}

QString ExportSheet::headline(const ExportSummary &s)
{
    // Memos already in place count as done, so 3 written and 2 skipped read "5 memos".
    const int n = s.written + s.skipped;
    // A stopped run counts only what it wrote; detailLines() tells of the skipped ones. Cancelling
    // wins over every other outcome, even with nothing copied: "Stopped. 0 memos copied." A
    // destination failure counts as stopped only if something was written or skipped before it,
    // and falls to the next case otherwise.
    if (s.cancelled || (s.destinationFailure && n > 0))
        return QStringLiteral("Stopped. ") + exportCount(s.written) + QStringLiteral(" copied.");
    if (n == 0 && (s.errors > 0 || s.destinationFailure))
        return QStringLiteral("Couldn't copy anything there.");
    const QString folders = s.folders == 1 ? QStringLiteral("1 song folder") : QStringLiteral("%1 song folders").arg(s.folders);
    return QStringLiteral("Done. ") + exportCount(n) + QStringLiteral(" in ") + folders + QLatin1Char('.');
}

QString ExportSheet::stoppedLine(ErrorKind failure)
{
    // These first words also serve every failure kind that has no case below.
    QString what = QStringLiteral("The folder is gone");
    QString then = QStringLiteral("Check that its disk is plugged in, or choose another place.");
    switch (failure) {
    case ErrorKind::noSpace:
        what = QStringLiteral("The disk is full");
        then = QStringLiteral("Free some space, or choose another place.");
        break;
    case ErrorKind::readOnly:
        what = QStringLiteral("The disk is read only");
        then = QStringLiteral("Choose another place.");
        break;
    case ErrorKind::noPermission:
        what = QStringLiteral("I'm not allowed to write there");
        then = QStringLiteral("Choose another place.");
        break;
    default: break;
    }
    return what + QStringLiteral(". ") + then;
}

QStringList ExportSheet::detailLines(const ExportSummary &s)
{
    QStringList lines;
    // A cancelled run gives no reason for stopping, since the user stopped it.
    if (s.destinationFailure && !s.cancelled)
        lines << stoppedLine(*s.destinationFailure);
    else if (!s.cancelled && s.written + s.skipped == 0 && s.errors > 0)
        return s.firstError ? QStringList{*s.firstError} : QStringList{};
    if (s.skipped == 1)
        lines << QStringLiteral("1 was already there, so I left it alone.");
    else if (s.skipped > 0)
        lines << QStringLiteral("%1 were already there, so I left them alone.").arg(s.skipped);
    if (s.failedConversions > 0)
        lines << QStringLiteral("%1 couldn't be converted, so I copied them as they are.").arg(s.failedConversions);
    if (s.errors > 0)
        lines << QStringLiteral("%1 couldn't be copied.").arg(s.errors);
    if (s.damaged == 1)
        lines << QStringLiteral("1 recording is damaged, so I left it out.");
    else if (s.damaged > 0)
        lines << QStringLiteral("%1 recordings are damaged, so I left them out.").arg(s.damaged);
    return lines;
}

// Only returns whether the words match; the caller has to act on false. Any change to the wording
// above must be made here too. The fields left unset count on a new summary starting with no
// counts, no failure and no cancelling.
bool ExportSheet::examplesHold()
{
    ExportSummary one;
    one.written = 1;
    one.folders = 1;
    ExportSummary five;
    five.total = 5;
    five.written = 3;
    five.skipped = 2;
    five.folders = 2;
    ExportSummary skippedOne;
    skippedOne.skipped = 1;
    ExportSummary stopped;
    stopped.total = 9;
    stopped.written = 1;
    stopped.cancelled = true;
    ExportSummary readOnly;
    readOnly.total = 4;
    readOnly.errors = 4;
    readOnly.firstError = QStringLiteral("The volume is read only.");
    return headline(one) == QLatin1String("Done. 1 memo in 1 song folder.")
        && headline(five) == QLatin1String("Done. 5 memos in 2 song folders.")
        && detailLines(five) == QStringList{QStringLiteral("2 were already there, so I left them alone.")}
        && detailLines(skippedOne) == QStringList{QStringLiteral("1 was already there, so I left it alone.")}
        && headline(stopped) == QLatin1String("Stopped. 1 memo copied.")
        && headline(readOnly) == QLatin1String("Couldn't copy anything there.")
        && detailLines(readOnly) == QStringList{QStringLiteral("The volume is read only.")};
}

QString exportPanelTitle(Exporter::Asking asking)
{
    return asking == Exporter::Asking::rescue
               ? QStringLiteral("Choose where to keep copies of the memos in Recently Deleted. Your voice memos stay "
                                "where they are.")
               : QStringLiteral("Choose where to put your sorted songs. Vellory makes copies. Your voice memos stay "
                                "where they are.");
}

QString exportSheetHeading(const std::optional<QString> &songName)
{
    // What counts is whether a name is given, not whether it has any text: an empty one still
    // gives "Export " with its space.
    return songName ? QStringLiteral("Export ") + *songName : QStringLiteral("Export");
}

} // namespace vellory
