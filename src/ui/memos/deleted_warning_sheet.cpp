/*
 * Shows the warning about recently deleted memos and follows the copying of them to a folder. All
 * drawing state goes through refresh, which runs at the end of the constructor and on each
 * connected signal; it takes the texts from lookOf and the progress bar and buttons from the
 * exporter's phase. The buttons only call the model, and the sheet changes when a signal comes
 * back. Rebuilding the buttons also sets which method Return and Esc run, so keys and buttons stay
 * in step.
 */
#include "ui/memos/deleted_warning_sheet.h"

#include "export/exporter.h"
#include "model/app_model.h"
#include "model/recentlydeleted/recently_deleted_model.h"
#include "platform/clock.h"
#include "platform/reveal_in_files.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/controls/build_text.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "model/playing/playing_model.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace vellory {

namespace {

int warningScaled(double size) { return int(std::lround(size * interfaceScale())); }

// A text that wraps onto as many lines as it needs, in ink (or the colour it is given).
class WarningText : public QLabel
{
public:
    WarningText(Face face, double points, QWidget *parent) : QLabel(parent)
    {
        // Wrapping and font are set on the label because its size hint is worked out from them.
        // paintEvent draws with the same font and wrapping; if the two differed, the text would
        // not fit the space it was given.
        setWordWrap(true);
        setFont(appFont(face, points * interfaceScale()));
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        setTextInteractionFlags(Qt::NoTextInteraction);
    }
    // Empty means ink, looked up at each paint. It is a plain field, so a new value shows only at
    // the next paint.
    std::optional<QColor> colour;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(font());
        painter.setPen(colour ? *colour : Theme::ink.in(this));
        painter.drawText(contentsRect(), int(alignment()) | Qt::TextWordWrap, text());
    }
};

// The warning sign: a yellow triangle with an ink outline and mark laid over it.
class WarningSign : public QWidget
{
public:
    explicit WarningSign(QWidget *parent) : QWidget(parent)
    {
        const int side = warningScaled(34);
        setFixedSize(side + warningScaled(4), side);
        setAccessibleName(QStringLiteral("Warning"));
        markAsPicture(this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double line = std::max(2.0, 2.6 * interfaceScale());
        // Half of the outline lies outside its path, so the triangle is set in by a full line
        // width to keep its round corners within the widget.
        const QRectF box = QRectF(rect()).adjusted(line, line, -line, -line);
        QPainterPath triangle;
        triangle.moveTo(box.center().x(), box.top());
        triangle.lineTo(box.right(), box.bottom());
        triangle.lineTo(box.left(), box.bottom());
        triangle.closeSubpath();
        // Fixed colours, not taken from the theme, so the sign looks the same in light and dark.
        const QColor ink(14, 20, 48);
        p.setPen(QPen(ink, line, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(QColor(255, 197, 61));
        p.drawPath(triangle);
        const double x = box.center().x();
        p.setPen(QPen(ink, line * 1.3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(x, box.top() + box.height() * 0.36), QPointF(x, box.top() + box.height() * 0.66));
        // A point drawn with a round-capped pen comes out as a dot as wide as the pen, which makes
        // the foot of the mark.
        p.drawPoint(QPointF(x, box.top() + box.height() * 0.82));
    }
};

// A flat bar in the accent colour on a faint ink track.
class WarningProgress : public QProgressBar
{
public:
    explicit WarningProgress(QWidget *parent) : QProgressBar(parent)
    {
        setTextVisible(false);
        setFixedHeight(warningScaled(6));
        setAccessibleName(QStringLiteral("Copying"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF track = QRectF(rect());
        const double radius = track.height() / 2;
        QColor faint = Theme::ink.in(this);
        faint.setAlphaF(0.15);
        p.setPen(Qt::NoPen);
        p.setBrush(faint);
        p.drawRoundedRect(track, radius, radius);
        // At least 1, so an empty range cannot divide by zero. Before any value is set,
        // QProgressBar reports one below its minimum, and the clamp turns that into an empty bar.
        // A value of 3 in a range of 0 to 12 fills a quarter of the track.
        const double span = std::max(1, maximum() - minimum());
        const double part = std::clamp(double(value() - minimum()) / span, 0.0, 1.0);
        if (part <= 0)
            return;
        p.setBrush(Tint::shared().accentColour().in(this));
        p.drawRoundedRect(QRectF(track.left(), track.top(), track.width() * part, track.height()), radius, radius);
    }
};

} // namespace

DeletedWarningSheet::DeletedWarningSheet(AppModel &model, QWidget *parent) : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("DeletedWarningContent"));
    // Lets the sheet itself hold the focus, so keyPressEvent is reached even when no button has
    // it.
    setFocusPolicy(Qt::StrongFocus);
    setFixedWidth(warningScaled(460));
    auto *column = new QVBoxLayout(this);
    const int inset = warningScaled(28);
    column->setContentsMargins(inset, inset, inset, inset);
    column->setSpacing(warningScaled(16));

    m_sign = new WarningSign(this);
    column->addWidget(m_sign, 0, Qt::AlignLeft);
    m_heading = new WarningText(Face::instrumentSansBold, 22, this);
    markAsHeading(m_heading);
    column->addWidget(m_heading);
    m_line = new WarningText(Face::instrumentSansRegular, 15, this);
    column->addWidget(m_line);
    m_extra = new WarningText(Face::instrumentSansSemiBold, 15, this);
    column->addWidget(m_extra);

    // Bar and progress text share one holder, so refresh can show or hide both at once.
    m_running = new QWidget(this);
    auto *running = new QVBoxLayout(m_running);
    running->setContentsMargins(0, warningScaled(6), 0, 0);
    running->setSpacing(warningScaled(8));
    m_bar = new WarningProgress(m_running);
    running->addWidget(m_bar);
    m_progress = new BuildText(QString(), Face::instrumentSansMedium, 14, 1, m_running);
    m_progress->setEqualDigits(true);
    running->addWidget(m_progress);
    column->addWidget(m_running);

    m_buttonRow = new QWidget(this);
    // The spacing is left open here because refresh sets it along with the buttons.
    m_buttonLayout = new QHBoxLayout(m_buttonRow);
    m_buttonLayout->setContentsMargins(0, warningScaled(6), 0, 0);
    column->addWidget(m_buttonRow);

    // What it shows: the area, the exporter's phase and the memos of the library.
    connect(&model.recentlyDeleted(), &RecentlyDeletedModel::changed, this, &DeletedWarningSheet::refresh);
    connect(&model.playing().songExporter(), &Exporter::phaseChanged, this, &DeletedWarningSheet::refresh);
    connect(&model.songs(), &SongsModel::memosChanged, this, &DeletedWarningSheet::refresh);
    connect(&model.songs(), &SongsModel::removedIDsChanged, this, &DeletedWarningSheet::refresh);
    connect(&Tint::shared(), &Tint::tintChanged, this, &DeletedWarningSheet::refresh);
    // Comes last because refresh touches every widget made above.
    refresh();
}

DeletedWarningSheet::Look DeletedWarningSheet::lookOf(AppModel &model)
{
    // The look depends on the clock as well as on the model, so it holds for the moment of the
    // call; time passing does not redraw the sheet by itself.
    Exporter &exporter = model.playing().songExporter();
    return deletedWarningLook(exporter.phase(), exporter.lastRoot(), model.recentlyDeleted().recentlyDeletedMemos(),
                              model.clock().now());
}

void DeletedWarningSheet::showCopiesInFiles()
{
    // Without a last folder there is nothing to show, and the button does nothing.
    if (const std::optional<QString> root = m_model.playing().songExporter().lastRoot())
        revealInFiles(*root);
}

QList<BrandButton *> DeletedWarningSheet::buttons() const { return m_buttons; }

BrandButton *DeletedWarningSheet::addButton(const QString &title, bool primary, const QString &help,
                                            void (DeletedWarningSheet::*run)())
{
    auto *button = new BrandButton(title, primary ? BrandButton::Style::primary : BrandButton::Style::secondary, false,
                                   m_buttonRow);
    button->setAccessibleName(title);
    if (!help.isEmpty())
        button->setToolTip(help);
    // `run` is a pointer to a member of this sheet, the same kind that m_returnKey and m_escapeKey
    // hold, so a button and a key can share one method.
    connect(button, &QAbstractButton::clicked, this, [this, run] { (this->*run)(); });
    m_buttonLayout->addWidget(button);
    // refresh compares the titles of this list with those it wants, so a button left out of it
    // would cause a rebuild every time.
    m_buttons << button;
    return button;
}

void DeletedWarningSheet::done() { m_model.recentlyDeleted().closeDeletedWarning(); }

void DeletedWarningSheet::remindTomorrow() { m_model.recentlyDeleted().askAgainTomorrow(); }

void DeletedWarningSheet::saveCopies() { m_model.recentlyDeleted().rescueRecentlyDeleted(); }

void DeletedWarningSheet::refresh()
{
    const bool up = m_model.recentlyDeleted().showingDeletedWarning();
    const Look fresh = lookOf(m_model);
    // The look is remembered only while the warning is up. Once it is down the remembered one is
    // drawn, so a sheet that was showing look A keeps A even if the model now gives B. A sheet
    // that was never up has nothing remembered and draws the fresh look.
    if (up) {
        if (m_last != fresh)
            m_last = fresh;
    }
    m_drawn = up || !m_last ? fresh : *m_last;

    m_sign->setVisible(m_drawn.warns);
    m_heading->setText(m_drawn.heading);
    m_line->setText(m_drawn.line);
    m_extra->setVisible(m_drawn.extra.has_value());
    m_extra->setText(m_drawn.extra.value_or(QString()));
    // The cast holds because the constructor puts a WarningText in m_extra. The colour is set anew
    // each time, as the tint may have changed.
    static_cast<WarningText *>(m_extra)->colour = Tint::shared().accentColour().in(this);

    // The bottom part follows the exporter's phase now, not the kept look.
    const Exporter::Phase &phase = m_model.playing().songExporter().phase();
    using Kind = Exporter::Phase::Kind;
    m_running->setVisible(phase.kind == Kind::running);
    if (phase.kind == Kind::running) {
        // With a total of 0 the range becomes 0 to 1, since Qt takes 0 to 0 as a busy indicator of
        // unknown length.
        m_bar->setRange(0, std::max(phase.total, 1));
        // Qt ignores a value outside the range, so 5 done of 3 is brought down to 3 and the bar
        // fills instead of standing still.
        m_bar->setValue(std::clamp(phase.done, 0, std::max(phase.total, 1)));
        m_progress->setText(m_drawn.progress.value_or(QString()));
    }
    // A finished copy comes first, even if the look still warns. While copying runs the list stays
    // empty and the row is hidden. In the other phases the look decides: a warning gives the pair,
    // anything else a lone Done.
    QStringList wanted;
    if (phase.kind == Kind::finished)
        wanted = {QStringLiteral("Show in Files"), QStringLiteral("Done")};
    else if (phase.kind != Kind::running && m_drawn.warns)
        wanted = {QStringLiteral("Remind me tomorrow"), QStringLiteral("Save copies now")};
    else if (phase.kind != Kind::running)
        wanted = {QStringLiteral("Done")};
    QStringList have;
    for (BrandButton *b : m_buttons)
        have << b->text();
    // Rebuilds only when the titles differ, so each step of the progress leaves the standing
    // buttons and their focus alone.
    if (have != wanted) {
        for (BrandButton *b : std::as_const(m_buttons)) {
            b->hide();
            // refresh may be running inside the click of one of these buttons, so they are deleted
            // later, when control is back in the event loop. Hiding them first keeps them from
            // showing until then.
            b->deleteLater();
        }
        m_buttons.clear();
        // takeAt hands over the layout item, which has to be deleted here. That frees the item and
        // the stretch, not the button it held.
        while (m_buttonLayout->count() > 0)
            delete m_buttonLayout->takeAt(0);
        // Cleared before any new button is made, so a state that sets neither key does not run the
        // method of the state before.
        m_returnKey = nullptr;
        m_escapeKey = nullptr;
        // A lone Done sits at the style's own spacing; pairs of buttons stand 12 apart.
        m_buttonLayout->setSpacing(wanted.size() == 2 ? warningScaled(12) : -1);
        if (!wanted.isEmpty())
            m_buttonLayout->addStretch(1);
        // Tested before the count, because the finished state has two titles as well and would
        // otherwise get the reminder's actions.
        if (phase.kind == Kind::finished) {
            addButton(wanted[0], false, QStringLiteral("Show the copies in Files"), &DeletedWarningSheet::showCopiesInFiles);
            addButton(wanted[1], true, QStringLiteral("Close this"), &DeletedWarningSheet::done);
            m_returnKey = &DeletedWarningSheet::done;
        } else if (wanted.size() == 2) {
            addButton(wanted[0], false, QStringLiteral("Ask again tomorrow"), &DeletedWarningSheet::remindTomorrow);
            addButton(wanted[1], true, QStringLiteral("Copy them to a folder you choose, before Voice Memos clears them"),
                      &DeletedWarningSheet::saveCopies);
            m_escapeKey = &DeletedWarningSheet::remindTomorrow;
            m_returnKey = &DeletedWarningSheet::saveCopies;
        } else if (wanted.size() == 1) {
            addButton(wanted[0], true, QString(), &DeletedWarningSheet::done);
            m_returnKey = &DeletedWarningSheet::done;
        }
    }
    m_buttonRow->setVisible(!wanted.isEmpty());
    // Makes the layout take in the new texts and hidden parts now, so that adjustSize works from
    // the present size and not the one before.
    if (QLayout *l = layout())
        l->activate();
    adjustSize();
    update();
}

void DeletedWarningSheet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::paper.in(this));
}

void DeletedWarningSheet::keyPressEvent(QKeyEvent *event)
{
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // m_returnKey is null while copying runs; Return then goes on to the base class like any other
    // key.
    if (isReturn && m_returnKey) {
        (this->*m_returnKey)();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // Escape closes only where "Remind me tomorrow" shows; elsewhere it does nothing.
        if (m_escapeKey)
            (this->*m_escapeKey)();
        // Accepted even when no method ran, so Esc does not travel on to a parent that might close
        // on it.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace vellory
