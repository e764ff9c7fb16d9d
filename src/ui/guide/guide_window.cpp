/*
 * Shows the guide as a sidebar of sections beside one scrolling page, with a search field above
 * and a PDF button below the list. Typing and clicking a row only write to GuideState; its signals
 * call follow(), which updates the rows and makes a new page when another section is to be shown.
 * A change of appearance or interface size builds the page again even for the same section, so
 * keptAnchor() notes the line at the top beforehand and scrollToAnchor() brings it back
 * afterwards. The anchor counts child widgets, so it depends on makePage() building the same
 * section in the same order.
 */
#include "ui/guide/guide_window.h"

#include "platform/maker_addresses.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/controls/pixel_heading.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/controls/tabular_text.h"
#include "ui/design/art/hard_shadow.h"
#include "ui/design/tokens/kept_colour.h"
#include "ui/design/tokens/app_appearance.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/ink_colour.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/guide/guide_pdf.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <cmath>

namespace vellory {
namespace {

// The left column: the sidebar colour, with a line of ink along its trailing edge.
class GuideSidebar : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Theme::card.in(this));
        // Kept as a fraction and filled as a QRectF, so at a scale of 1.25 the line is 2.5 wide
        // instead of being rounded.
        const double line = 2 * interfaceScale();
        painter.fillRect(QRectF(width() - line, 0, line, height()), Theme::ink.in(this));
    }
};

// The search field drawn as the guide's own: a rounded field colour edged in ink, the text
// inset from its sides.
class GuideSearchField : public QLineEdit
{
public:
    // Frame and background are turned off so that the shape painted underneath in paintEvent()
    // shows through.
    explicit GuideSearchField(QWidget *parent) : QLineEdit(parent)
    {
        setFrame(false);
        setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    }
    // Has to be called again whenever the interface scale changes. At a scale of 1.5 the inset
    // asked for is 15; 13 is set here and the field's own 2 makes up the rest.
    void place(double s)
    {
        // The line edit keeps a margin of its own on each side, inside the one asked for.
        const int inset = std::max(0, int(std::lround(10 * s)) - kOwnMargin);
        setTextMargins(inset, 0, inset, 0);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        {
            // The inner scope ends this painter before the base class opens its own on the same
            // widget; two at once are not allowed. The base class then puts the text and cursor on
            // top.
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            const double s = interfaceScale();
            const QRectF face(rect());
            painter.fillPath(continuousRoundedRect(face, 8 * s), Theme::buttonFill.in(this));
            strokeInside(painter, face, 8 * s, 1.5 * s, Theme::ink.in(this));
        }
        QLineEdit::paintEvent(event);
    }

private:
    static constexpr int kOwnMargin = 2;
};

// A picture of the guide fitted to the page's width, keeping its proportions: clipped to a
// rounded rectangle, edged in ink, over the hard shadow; the space trailing it and below it
// (where the shadow falls) is its own.
class GuidePicture : public QWidget
{
public:
    // The layout asks for a height to suit the width only when the size policy says so.
    GuidePicture(const QImage &image, QWidget *parent) : QWidget(parent), m_image(image)
    {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        const double s = interfaceScale();
        // Leaves 10 below the picture for the shadow. A picture of 1000 by 500 in a width of 606
        // at scale 1 is drawn 600 by 300 and takes 310.
        return int(std::ceil(pictureRect(width).height() + 10 * s));
    }
    QSize sizeHint() const override
    {
        const int width = int(std::lround(560 * interfaceScale()));
        return QSize(width, heightForWidth(width));
    }
    // Lets the picture shrink with a narrow window; by its size hint alone it could hold the page
    // wider than the view.
    QSize minimumSizeHint() const override { return QSize(0, 0); }
    // The one place that decides where the picture lies, so the height asked for and the painting
    // agree. The trailing 6 is room for the shadow, the floor of 1 keeps the width positive in a
    // very narrow widget, and a picture without width gives no height.
    QRectF pictureRect(int width) const
    {
        const double s = interfaceScale();
        const double w = std::max(1.0, width - 6 * s);
        const double h = m_image.width() > 0 ? w * m_image.height() / m_image.width() : 0;
        return QRectF(0, 0, w, h);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const double s = interfaceScale();
        const QRectF at = pictureRect(width());
        const qreal ratio = devicePixelRatioF();
        // Scaled to the screen's own pixels: 600 wide at a ratio of 2 makes a pixmap of 1200,
        // which is then marked with the ratio so that it is drawn 600 wide.
        const QSize pixels = (at.size() * ratio).toSize();
        // Smooth scaling is slow, so the result is kept until the size in pixels changes. A move
        // to a screen with another ratio changes that size too.
        if (m_scaled.size() != pixels) {
            m_scaled = QPixmap::fromImage(m_image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            m_scaled.setDevicePixelRatio(ratio);
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        paintHardShadow(painter, this, at, 4 * s, 14 * s);
        const QPainterPath shape = continuousRoundedRect(at, 14 * s);
        painter.save();
        // Only the picture is clipped. The shadow is painted before, because it falls outside the
        // shape, and the ink edge after the clip is lifted, so that its curve stays smooth.
        painter.setClipPath(shape);
        painter.drawPixmap(at.topLeft(), m_scaled);
        painter.restore();
        strokeInside(painter, at, 14 * s, 2 * s, Theme::ink.in(this));
    }

private:
    QImage m_image;
    // A copy at the size last painted, made again from m_image so that repeated resizing doesn't
    // blur it.
    mutable QPixmap m_scaled;
};

// A shortcut's keys. The app's face has no arrows: they come from a face that has them, drawn
// large enough to read beside the letters. Two keys that don't fit the column side by side go
// one under the other, each whole.
void guideKeysText(QLabel *label, const QString &keys, double pixels)
{
    static const QRegularExpression arrows(QStringLiteral("[\u2190-\u2193]"));
    label->setWordWrap(true);
    if (!guideKeysHaveArrows(keys)) {
        // Set as plain text, so that keys holding a sign with a meaning in markup would show as
        // they are.
        label->setTextFormat(Qt::PlainText);
        label->setText(keys);
        return;
    }
    QString rich;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QChar c = keys[i];
        if (QString(c).contains(arrows))
            rich += QStringLiteral("<span style=\"font-family:'DejaVu Sans'; font-size:%1px; font-weight:600\">%2</span>")
                        .arg(int(std::lround(pixels * 1.45)))
                        .arg(c);
        else if (c == QLatin1Char(' '))
            // A run of spaces keeps its width; the line may break only at its last.
            rich += i + 1 < keys.size() && keys[i + 1] == QLatin1Char(' ') ? QStringLiteral("&nbsp;") : QStringLiteral(" ");
        else
            rich += QString(c).toHtmlEscaped();
    }
    label->setTextFormat(Qt::RichText);
    label->setText(rich);
}

// Where the PDF's save panel opens: the Documents folder, else Downloads, else home; never the
// folder the app happened to be started from.
QString guidePdfFolder()
{
    for (const auto where : {QStandardPaths::DocumentsLocation, QStandardPaths::DownloadLocation}) {
        const QString folder = QStandardPaths::writableLocation(where);
        // The location may be the home folder itself on some systems; it is passed over then, so
        // that Downloads gets its turn before home is settled for.
        if (!folder.isEmpty() && QFileInfo(folder).isDir() && folder != QDir::homePath())
            return folder;
    }
    return QDir::homePath();
}

// Each run is escaped by itself before the tags go round it, so a "<" or "&" in the guide shows as
// written and only the bold marks become markup.
QString guideRichHtml(const QString &text)
{
    QString html;
    for (const GuideRun &run : guideRuns(text))
        html += run.bold ? QStringLiteral("<b>") + run.text.toHtmlEscaped() + QStringLiteral("</b>") : run.text.toHtmlEscaped();
    return html;
}

QLabel *guideTextLabel(const QString &text, double size, QWidget *parent)
{
    auto *label = new QLabel(guideRichHtml(text), parent);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setFont(appFont(Face::instrumentSansRegular, size));
    // Screen readers get the text without tags or stars.
    label->setAccessibleName(guidePlain(text));
    return label;
}

// A heading that wraps: the pixel face at its size, in ink.
QLabel *guideHeadingLabel(const QString &text, double size, QWidget *parent)
{
    // The text is expected without bold marks: the callers pass it through guidePlain() or give
    // the name of a place.
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setFont(appFont(Face::dotoExtraBold, size));
    markAsHeading(label);
    return label;
}

} // namespace

// A row knows its section only by id. A click goes through the window to GuideState, and the
// highlight comes back through setState(), so the row doesn't mark itself as selected.
GuideSectionRow::GuideSectionRow(const GuideSection &section, QWidget *parent) : QAbstractButton(parent), m_id(section.id)
{
    setObjectName(QStringLiteral("guide:section:") + section.id);
    filmMark(this, objectName());
    setText(section.title);
    setAccessibleName(section.title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Assistive tools are told only when the selection really changes, since follow() calls this for
// each row at each letter typed. No count means that no number is drawn.
void GuideSectionRow::setState(bool selected, std::optional<int> count)
{
    if (selected != m_selected)
        setAccessibleSelected(this, selected);
    m_selected = selected;
    m_count = count;
    update();
}

QSize GuideSectionRow::sizeHint() const
{
    const double s = interfaceScale();
    // Measured in the bold weight, which a selected row uses, so that the row's height doesn't
    // depend on whether it is selected.
    const QFontMetrics fm(appFont(Face::instrumentSansBold, 14 * s));
    const int width = int(208 * s);
    // The text gets 168 of the 208 at scale 1. Painting insets it by 10 on each side; the rest is
    // room for the count.
    const QRect text = fm.boundingRect(QRect(0, 0, width - int(40 * s), 1000), Qt::TextWordWrap, this->text());
    // One line at the least, even for an empty title, and two at the most. The result is the
    // hint's height, with 30 at scale 1 as its floor.
    const int lines = std::min(2, std::max(1, text.height() / std::max(1, fm.lineSpacing())));
    return QSize(width, std::max(int(30 * s), lines * fm.lineSpacing() + int(10 * s)));
}

void GuideSectionRow::paintEvent(QPaintEvent *)
{
    const double s = interfaceScale();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    if (m_selected)
        p.fillPath(continuousRoundedRect(r, 8 * s), Tint::shared().accentColour().in(this));
    const QColor ink = m_selected ? Theme::paper.in(this) : Theme::ink.in(this);
    p.setPen(ink);
    // The right end of the free room. The count is drawn first and moves this edge left by its
    // width and 6 more, and the title then wraps in what remains.
    double right = r.width() - 10 * s;
    if (m_count) {
        const QFont digits = appFont(Face::instrumentSansSemiBold, 11 * s);
        const QFontMetricsF metrics(digits);
        p.setFont(digits);
        QColor faint = ink;
        faint.setAlphaF(0.8);
        p.setPen(faint);
        const QString n = QString::number(*m_count);
        const double w = tabularAdvance(metrics, n);
        // Text is placed by its baseline: half the spare height puts the line in the middle, and
        // the ascent leads from its top to the baseline.
        drawTabular(p, QPointF(right - w, (r.height() - metrics.height()) / 2 + metrics.ascent()), n);
        right -= w + 6 * s;
        p.setPen(ink);
    }
    p.setFont(appFont(m_selected ? Face::instrumentSansBold : Face::instrumentSansMedium, 14 * s));
    p.drawText(QRectF(10 * s, 5 * s, right - 10 * s, r.height() - 10 * s),
               Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, text());
    if (hasFocus()) {
        // A selected row is filled with the accent, on which an accent ring would vanish, so the
        // ring is ink there.
        p.setPen(QPen(m_selected ? Theme::ink.in(this) : Tint::shared().accentColour().in(this), 2 * s));
        p.setBrush(Qt::NoBrush);
        p.drawPath(continuousRoundedRect(r.adjusted(1, 1, -1, -1), 8 * s));
    }
}

GuideWindow::GuideWindow(const GuideDoc &doc, QWidget *parent) : QWidget(parent), m_doc(doc)
{
    setObjectName(QStringLiteral("guide:window"));
    filmMark(this, objectName());
    setAutoFillBackground(true);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_sidebar = new GuideSidebar(this);
    m_sidebarColumn = new QVBoxLayout(m_sidebar);
    auto *column = m_sidebarColumn;
    m_search = new GuideSearchField(m_sidebar);
    m_search->setObjectName(QStringLiteral("guide:search"));
    filmMark(m_search, m_search->objectName());
    m_search->setPlaceholderText(QStringLiteral("Search the guide"));
    m_search->setAccessibleName(QStringLiteral("Search the guide"));
    // Filled before the connection below, so a window opened again shows the search left in the
    // shared state.
    m_search->setText(GuideState::shared().typed());
    // textEdited comes from the user's typing and not from setText(), so follow() can write the
    // field without setting off another round.
    connect(m_search, &QLineEdit::textEdited, this, [](const QString &text) { GuideState::shared().setTyped(text); });
    column->addWidget(m_search);

    m_list = new QScrollArea(m_sidebar);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setWidgetResizable(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *listContent = new QWidget;
    listContent->setAutoFillBackground(false);
    m_listColumn = new QVBoxLayout(listContent);
    m_listColumn->setContentsMargins(0, 0, 0, 0);
    // One row for each section, made once and kept. A search hides and shows them, which preserves
    // the document's order and the keyboard focus of rows that stay.
    for (const GuideSection &section : m_doc.sections) {
        auto *r = new GuideSectionRow(section, listContent);
        const QString id = section.id;
        connect(r, &QAbstractButton::clicked, this, [id] { GuideState::shared().setChosen(id); });
        m_rows.append(r);
        m_listColumn->addWidget(r);
    }
    // Takes up the free height, so that a few rows left by a search stay together at the top.
    m_listColumn->addStretch(1);
    m_list->setWidget(listContent);
    m_list->viewport()->setAutoFillBackground(false);
    column->addWidget(m_list, 1);

    m_pdf = new BrandButton(QStringLiteral("Download as PDF"), BrandButton::Style::secondary, true, m_sidebar);
    m_pdf->setObjectName(QStringLiteral("guide:pdf"));
    filmMark(m_pdf, m_pdf->objectName());
    m_pdf->setToolTip(QStringLiteral("Save the whole guide as one PDF"));
    connect(m_pdf, &QAbstractButton::clicked, this, &GuideWindow::savePDF);
    column->addWidget(m_pdf, 0, Qt::AlignLeft);
    m_saved = new QLabel(m_sidebar);
    m_saved->setObjectName(QStringLiteral("guide:saved"));
    m_saved->hide();
    column->addWidget(m_saved);
    row->addWidget(m_sidebar);

    m_pageArea = new QScrollArea(this);
    m_pageArea->setObjectName(QStringLiteral("guide:page"));
    m_pageArea->setFrameShape(QFrame::NoFrame);
    m_pageArea->setWidgetResizable(true);
    m_pageArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    row->addWidget(m_pageArea, 1);
    // A page laid out anew (the window given another size by the new interface size) stays at
    // its anchor until the user scrolls it elsewhere.
    connect(m_pageArea->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
        // Acts only while the bar still stands where the anchor put it. The flag shuts out the
        // changes of range that scrollToAnchor() itself causes by adding room below the page;
        // without it the function would call itself.
        if (m_anchor && !m_anchoring && m_pageArea->verticalScrollBar()->value() == m_anchoredAt)
            scrollToAnchor();
    });
    connect(m_pageArea->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // A value that neither comes from scrollToAnchor() nor equals its result means the page
        // was scrolled elsewhere, so the old anchor no longer applies.
        if (!m_anchoring && value != m_anchoredAt)
            m_anchor.reset();
    });

    // The question for a path is kept as a replaceable function. It answers none when the panel is
    // cancelled, which savePDF() takes as nothing to do.
    m_chooser = [](QWidget *parent) -> std::optional<QString> {
        const QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("Save the guide"),
                                                          QDir(guidePdfFolder()).filePath(QStringLiteral("Vellory Guide.pdf")),
                                                          QStringLiteral("PDF (*.pdf)"));
        if (path.isEmpty())
            return std::nullopt;
        return path;
    };
    connect(&GuideState::shared(), &GuideState::typedChanged, this, &GuideWindow::follow);
    connect(&GuideState::shared(), &GuideState::chosenChanged, this, &GuideWindow::follow);
    connect(&AppAppearance::shared(), &AppAppearance::changed, this, &GuideWindow::recolour);
    // The sidebar is sized anew and the page made again at a new interface size, as at a new
    // appearance: every size of the page is read as it is made. The line at the top is read
    // first: the window's new least size may make it taller, which pulls a page near its end
    // up before it is made again.
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this, [this] {
        const TopAnchor kept = keptAnchor();
        place();
        remakePage(kept);
    });
    // The sizes come first, because recolour() also makes the first page. There is no page to
    // measure at that point, so keptAnchor() gives an empty anchor, which means the top.
    place();
    recolour();
}

// Sets the sizes of the parts that outlive a page. The page's own sizes are read in makePage(), so
// a change of scale needs this and remakePage() both.
void GuideWindow::place()
{
    const double s = interfaceScale();
    setMinimumSize(int(860 * s), int(520 * s));
    m_sidebar->setFixedWidth(int(240 * s));
    m_sidebarColumn->setContentsMargins(int(16 * s), int(16 * s), int(16 * s), int(16 * s));
    m_sidebarColumn->setSpacing(int(10 * s));
    m_search->setFont(appFont(Face::instrumentSansRegular, 14 * s));
    m_search->setFixedHeight(int(34 * s));
    // The cast holds because the constructor makes m_search as a GuideSearchField; making it as
    // another kind of field would break it.
    static_cast<GuideSearchField *>(m_search)->place(s);
    m_listColumn->setSpacing(int(2 * s));
    m_saved->setFont(appFont(Face::instrumentSansRegular, 12 * s));
}

// While the page stands where it was last anchored, the same anchor is handed back instead of
// being measured again. Rounding to whole pixels would otherwise let the page creep a little with
// each change of size.
GuideWindow::TopAnchor GuideWindow::keptAnchor() const
{
    const int top = m_pageArea->verticalScrollBar()->value();
    if (m_anchor && top == m_anchoredAt)
        return *m_anchor;
    return m_page ? anchorAt(top) : TopAnchor{};
}

// Clearing the flag makes follow() build a page even though the section is the same. The anchor is
// set after that, because swapping the page can move the scroll bar and so drop an anchor set
// earlier. `kept` must be taken before the call, while the old page still exists.
void GuideWindow::remakePage(const TopAnchor &kept)
{
    m_pageMade = false;
    follow();
    m_anchor = kept;
    scrollToAnchor();
}

// Describes the line at scroll position `top` so that it can be found on a page made anew. `path`
// leads down by child index to the innermost widget there, and `into` tells how far inside it the
// line lies. On a block that is a share of its height; in a gap it is a distance at scale 1,
// marked by `inGap`.
GuideWindow::TopAnchor GuideWindow::anchorAt(int top) const
{
    TopAnchor anchor;
    const QWidget *in = m_page;
    // Measured from the page's top, as the scroll value is, so the two can be compared directly.
    const auto topOf = [this](const QWidget *w) { return w->mapTo(m_page, QPoint(0, 0)).y(); };
    for (;;) {
        const QList<QWidget *> kids = in->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        // The tallest block the top falls in (a paragraph rather than its bullet), else the
        // first one below it.
        int inside = -1, below = -1;
        for (int i = 0; i < kids.size(); ++i) {
            const QWidget *kid = kids[i];
            // Hidden and empty children are skipped but keep their index, so the path still counts
            // them.
            if (kid->isHidden() || kid->height() <= 0)
                continue;
            const int y = topOf(kid);
            if (y <= top && top < y + kid->height()) {
                if (inside < 0 || kid->height() > kids[inside]->height())
                    inside = i;
            } else if (y > top && (below < 0 || y < topOf(kids[below]))) {
                below = i;
            }
        }
        if (inside >= 0) {
            // Goes one level down and looks again among that widget's children, ending at a single
            // paragraph, or one side of a shortcut row, when the top falls in one.
            anchor.path.append(inside);
            in = kids[inside];
            continue;
        }
        // In the space above a block the anchor is tied to the block below it, with a negative
        // distance. With the top at 190 and the block at 200 it is -10 at scale 1, and on a page
        // made at 1.5 the line lands 15 above the block.
        if (below >= 0 && in != m_page) {
            anchor.path.append(below);
            anchor.inGap = true;
            anchor.into = (top - topOf(kids[below])) / m_pageScale;
            return anchor;
        }
        break;
    }
    // In the page's own top margin there is no block to hold on to, so the distance from the
    // page's top is kept: 14 at scale 1 becomes 28 at scale 2.
    if (in == m_page || in->height() <= 0) {
        anchor.path.clear();
        anchor.inGap = true;
        anchor.into = top / m_pageScale;
        return anchor;
    }
    // A share rather than a distance, because text that wraps anew doesn't grow evenly with the
    // scale. The top at 130 in a block from 100 to 160 gives 0.5, the middle of the block whatever
    // its next height.
    anchor.into = double(top - topOf(in)) / in->height();
    return anchor;
}

// The reverse of anchorAt(): follows the path on the page that now stands and scrolls so that the
// same line is at the top. Without an anchor or a page it does nothing.
void GuideWindow::scrollToAnchor()
{
    if (!m_anchor || !m_page)
        return;
    // Laid out now, at the width it stands at, before anything is read of it.
    if (m_page->layout())
        m_page->layout()->activate();
    const QWidget *in = m_page;
    // When the page has fewer children than the path expects, it stops at the last widget it found
    // instead of reading past the list.
    for (const int i : m_anchor->path) {
        const QList<QWidget *> kids = in->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        if (i >= kids.size())
            break;
        in = kids[i];
    }
    const int top = in == m_page ? 0 : in->mapTo(m_page, QPoint(0, 0)).y();
    // A gap is multiplied by the scale of the new page and a share by the block's new height,
    // matching the two ways anchorAt() measures.
    const double into = m_anchor->inGap ? m_anchor->into * m_pageScale : m_anchor->into * in->height();
    const int wanted = top + int(std::lround(into));
    QScrollBar *bar = m_pageArea->verticalScrollBar();
    // Raised for as long as this function changes the range and value itself, so that neither
    // handler on the bar takes the change for a new layout or for the user's scrolling.
    m_anchoring = true;
    if (wanted > bar->maximum() && m_page->layout()) {
        // Near the article's end, in a taller window or at another size, the page could not
        // scroll that far: it is given room below its end so the line still reaches the top.
        QMargins margins = m_page->layout()->contentsMargins();
        // Adds just what is lacking: for a wanted 900 with a maximum of 850, the margin grows by
        // 50.
        margins.setBottom(margins.bottom() + wanted - bar->maximum());
        m_page->layout()->setContentsMargins(margins);
        m_page->layout()->activate();
        // Has the scroll area take in the page's new height at once. Left to the event loop, the
        // bar would still have its old maximum and would cut the value set next.
        QEvent request(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(m_pageArea, &request);
    }
    bar->setValue(wanted);
    m_anchoring = false;
    // Read back from the bar, which may have limited the value; the two handlers compare against
    // where it really stands.
    m_anchoredAt = bar->value();
}

// Sets the palettes of the lasting parts and then makes the page again. Also the last step of the
// constructor, where it brings the first page into being.
void GuideWindow::recolour()
{
    // The page, the sidebar and their text take the appearance the window is drawn in.
    QPalette pagePal = palette();
    pagePal.setColor(QPalette::Window, Theme::paper.in(this));
    pagePal.setColor(QPalette::WindowText, Theme::ink.in(this));
    pagePal.setColor(QPalette::Text, Theme::ink.in(this));
    setPalette(pagePal);
    // The column's colour reaches the list in it too.
    keepColour(m_sidebar, QPalette::Window, Theme::card);
    m_sidebar->update();
    QPalette field = m_search->palette();
    field.setColor(QPalette::Text, Theme::ink.in(this));
    field.setColor(QPalette::PlaceholderText, inkColour(0.65).in(this));
    m_search->setPalette(field);
    keepColour(m_saved, QPalette::WindowText, Theme::ink, 0.75);
    // The page is made again in the new colours.
    remakePage(keptAnchor());
    // Comes after the window's palette has been set, since setting that would otherwise have the
    // last word on the bars.
    recolourBars();
}

void GuideWindow::recolourBars()
{
    // The window's own palette would reach its scroll bars too: they keep the scroll bar colours
    // of the appearance the window is drawn in.
    const QPalette bars = scrollBarPalette(isDarkAppearance(this));
    // Finds the bars at any depth, so those of the section list and of the page are both covered.
    for (QScrollBar *bar : findChildren<QScrollBar *>())
        bar->setPalette(bars);
}

void GuideWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Repeated at each showing, so that the bars match the appearance the window has by then.
    recolourBars();
}

QSize GuideWindow::sizeHint() const
{
    const double s = interfaceScale();
    return QSize(int(980 * s), int(680 * s));
}

// Brings the window in line with GuideState, and can be called at any time: the rows are refreshed
// on each call, the page only when the section to show has changed. It reads the shared state and
// doesn't write to it.
void GuideWindow::follow()
{
    GuideState &state = GuideState::shared();
    // Writing the text moves the cursor to the end, so the field is left alone when it already
    // agrees, as it does while the user types in the middle of a word.
    if (m_search->text() != state.typed())
        m_search->setText(state.typed());
    const QList<GuideSection> listed = guideShownSections(m_doc.sections, state.typed());
    const std::optional<GuideSection> shown = guideShownSection(m_doc.sections, state.typed(), state.chosen());
    // The same idea of blank as in guideShownSections(): with only spaces or tabs typed, the full
    // list stands and no counts are shown.
    const QString trimmed = QString(state.typed()).remove(QLatin1Char(' ')).remove(QLatin1Char('\t'));
    const bool searching = !trimmed.isEmpty();
    const QHash<QString, int> counts =
        searching ? guideHitCounts(m_doc.sections, state.typed(), AppShortcut::all()) : QHash<QString, int>();
    for (GuideSectionRow *r : m_rows) {
        bool isListed = false;
        for (const GuideSection &section : listed)
            isListed = isListed || section.id == r->sectionID();
        r->setVisible(isListed);
        // At most the one section being shown is highlighted, and that may be the first match and
        // not the chosen one. The count is none outside a search, which clears numbers left from
        // the last one.
        r->setState(shown && shown->id == r->sectionID(),
                    searching && counts.contains(r->sectionID()) ? std::optional<int>(counts.value(r->sectionID()))
                                                                 : std::nullopt);
    }
    const std::optional<QString> id = shown ? std::optional<QString>(shown->id) : std::nullopt;
    // Typing on while the same section is shown leaves the page and its scroll position untouched.
    // The same goes for the message that nothing matches, where both ids are none.
    if (m_pageMade && id == m_shownID)
        return;
    // True for the very first page and also when remakePage() asked for a new one. In both cases
    // the scrolling is left to remakePage(); a change of section goes to the top instead.
    const bool first = !m_pageMade;
    m_pageMade = true;
    m_shownID = id;
    // Kept with the page because the interface scale may already have changed when keptAnchor()
    // measures the old page, whose distances must be divided by the scale it was made at.
    m_pageScale = interfaceScale();
    m_page = makePage(shown);
    // The scroll area takes ownership of the new page and deletes the one before, so pointers into
    // an old page must not be kept.
    m_pageArea->setWidget(m_page);
    if (!first) {
        m_anchor.reset();
        m_pageArea->verticalScrollBar()->setValue(0);
    }
}

// Builds the page for one section, or a short message when there is none. The widget comes back
// without a parent, for the caller to hand to the scroll area. Fonts and spaces use the scale as
// it is now and don't follow later changes, which is why a new scale needs a new page.
QWidget *GuideWindow::makePage(const std::optional<GuideSection> &section)
{
    const double s = interfaceScale();
    auto *holder = new QWidget;
    holder->setObjectName(QStringLiteral("top"));
    auto *outer = new QHBoxLayout(holder);
    outer->setContentsMargins(int(36 * s), int(28 * s), int(36 * s), int(28 * s));
    auto *content = new QWidget(holder);
    // Keeps lines of text from growing too long to read comfortably in a wide window.
    content->setMaximumWidth(int(760 * s));
    outer->addWidget(content, 1);
    outer->addStretch(0);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (!section) {
        auto *nothing = new QLabel(QStringLiteral("Nothing in the guide matches that."), content);
        nothing->setObjectName(QStringLiteral("guide:nothing"));
        filmMark(nothing, nothing->objectName());
        nothing->setFont(appFont(Face::instrumentSansRegular, 15 * s));
        keepColour(nothing, QPalette::WindowText, Theme::ink, 0.75);
        column->addWidget(nothing);
        column->addStretch(1);
        return holder;
    }
    auto *title = new PixelHeading(section->title, 34 * s, content);
    title->setObjectName(QStringLiteral("guide:title"));
    filmMark(title, title->objectName());
    title->setColour(accentInk());
    markAsHeading(title);
    column->addWidget(title);
    column->addSpacing(int(14 * s));
    for (const GuideBlock &block : section->blocks) {
        switch (block.kind) {
        case GuideBlock::Kind::heading:
            column->addSpacing(int(22 * s));
            column->addWidget(guideHeadingLabel(guidePlain(block.text), 20 * s, content));
            column->addSpacing(int(8 * s));
            break;
        case GuideBlock::Kind::text:
            column->addWidget(guideTextLabel(block.text, 15 * s, content));
            column->addSpacing(int(10 * s));
            break;
        case GuideBlock::Kind::bullet: {
            auto *line = new QWidget(content);
            auto *h = new QHBoxLayout(line);
            h->setContentsMargins(0, 0, 0, 0);
            h->setSpacing(int(8 * s));
            auto *dot = new QLabel(QStringLiteral("\u25CF"), line);
            dot->setFont(appFont(Face::instrumentSansRegular, 7 * s));
            keepAccentColour(dot, QPalette::WindowText);
            // The dot is only an ornament; screen readers meet the text beside it and nothing
            // else.
            hideFromAccessibility(dot);
            h->addWidget(dot, 0, Qt::AlignTop);
            h->addWidget(guideTextLabel(block.text, 15 * s, line), 1);
            column->addWidget(line);
            column->addSpacing(int(6 * s));
            break;
        }
        // A block without a picture, or whose file can't be found, adds nothing to the page, not
        // even its spacing. The PDF leaves it out in the same way.
        case GuideBlock::Kind::image: {
            if (!block.image)
                break;
            const QImage image = guideImage(*block.image);
            if (image.isNull())
                break;
            auto *picture = new GuidePicture(image, content);
            picture->setObjectName(QStringLiteral("guide:image:") + *block.image);
            filmMark(picture, picture->objectName());
            // The block's text isn't drawn on the page; it serves as the description for those who
            // can't see the picture.
            picture->setAccessibleName(guidePlain(block.text));
            markAsPicture(picture);
            column->addSpacing(int(10 * s));
            column->addWidget(picture);
            break;
        }
        case GuideBlock::Kind::shortcuts: {
            auto *table = new QWidget(content);
            table->setObjectName(QStringLiteral("guide:shortcuts"));
            filmMark(table, table->objectName());
            auto *t = new QVBoxLayout(table);
            t->setContentsMargins(0, 0, 0, 0);
            t->setSpacing(0);
            // Built from AppShortcut and not from the block's text: a heading for each place, then
            // the whole table gone through for the rows that belong to it.
            for (const QString &place : AppShortcut::places()) {
                t->addSpacing(int(18 * s));
                t->addWidget(guideHeadingLabel(place, 20 * s, table));
                t->addSpacing(int(8 * s));
                for (const AppShortcut &shortcut : AppShortcut::all()) {
                    if (shortcut.place != place)
                        continue;
                    auto *line = new QWidget(table);
                    line->setAccessibleName(shortcut.keys + QStringLiteral(": ") + shortcut.does);
                    // The row is read out as one thing, for example "Ctrl+N: New song (from the
                    // ticked memos, if any)", instead of as two loose labels.
                    markAsOneElement(line);
                    auto *h = new QHBoxLayout(line);
                    h->setContentsMargins(0, int(4 * s), 0, int(4 * s));
                    h->setSpacing(int(14 * s));
                    const QFont keysFont = appFont(Face::instrumentSansSemiBold, 13 * s);
                    const QFont wordsFont = appFont(Face::instrumentSansRegular, 15 * s);
                    // Keys with arrows are drawn with the arrows' own face and may wrap; the
                    // others on one line with digits of equal width.
                    QWidget *keys = nullptr;
                    if (guideKeysHaveArrows(shortcut.keys)) {
                        auto *label = new QLabel(line);
                        label->setFont(keysFont);
                        guideKeysText(label, shortcut.keys, 13 * s);
                        keepAccentColour(label, QPalette::WindowText);
                        keys = label;
                    } else {
                        keys = new TabularText(shortcut.keys, keysFont, accentInk(), Qt::AlignLeft, line);
                    }
                    keys->setObjectName(QStringLiteral("guide:keys"));
                    // One width for both kinds of key widget, so that the words of all rows start
                    // at the same place.
                    keys->setFixedWidth(int(96 * s));
                    auto *words = new QLabel(shortcut.does, line);
                    words->setWordWrap(true);
                    words->setFont(wordsFont);
                    // Both on the first baseline.
                    auto *keysColumn = new QVBoxLayout;
                    // The words' font is the larger, so the keys are pushed down by the difference
                    // of the two ascents, in whole pixels and not below zero.
                    keysColumn->setContentsMargins(
                        0, std::max(0, int(std::lround(QFontMetricsF(wordsFont).ascent() - QFontMetricsF(keysFont).ascent()))), 0, 0);
                    keysColumn->addWidget(keys);
                    // Holds the keys at the first line when the words beside them wrap to several.
                    keysColumn->addStretch();
                    h->addLayout(keysColumn);
                    h->addWidget(words, 1);
                    t->addWidget(line);
                }
            }
            column->addWidget(table);
            break;
        }
        }
    }
    // Takes the height left over on a short section, so the blocks stay at the top instead of
    // spreading out.
    column->addStretch(1);
    return holder;
}

// Saves the whole guide whatever is typed in the search, and reports the outcome in the line under
// the button. That line stays hidden until the first attempt.
void GuideWindow::savePDF()
{
    // With no chooser set, or the panel cancelled, it ends here, and a message from an earlier
    // save is left as it was.
    const std::optional<QString> path = m_chooser ? m_chooser(window()) : std::nullopt;
    if (!path)
        return;
    const QByteArray bytes = GuidePDF::data(m_doc.title, m_doc.sections, MakerAddresses::shared().webHost);
    // Bytes that couldn't be made come here empty and are refused by saveGuidePDF(), so that
    // failure shows the same message as a folder that can't be written to.
    m_saved->setText(saveGuidePDF(*path, bytes) ? QStringLiteral("Saved.") : QStringLiteral("Couldn't save there."));
    m_saved->show();
}

} // namespace vellory
