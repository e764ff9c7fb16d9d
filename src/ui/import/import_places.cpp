/*
 * Builds the pieces that show import places: painted brand marks, a clickable tile, a card of
 * steps for a cloud drive, and a link that asks the model for the import sheet. Tile and card
 * share one pair of painting functions, a fill first and the picture over it. Clicks leave through
 * callbacks given by the caller, through the model, or through one function that opens web links
 * or records them. Design sizes are multiplied by the interface scale, and the tile's hover state
 * feeds an animation whose value is read back when it paints.
 */
#include "ui/import/import_places.h"

#include "model/app_model.h"
#include "model/import/import_model.h"
#include "ui/design/controls/build_text.h"
#include "ui/design/art/hard_shadow.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/controls/focus_ring.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/environment/link_opener.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/motion/motion.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <QVBoxLayout>
#include <cmath>

namespace vellory {
namespace {

double placesScale() { return interfaceScale(); }
// Whole pixels for layouts and fixed sizes, halves rounded away from zero: 14 at scale 1.25 is
// 17.5 and becomes 18. Painting uses the unrounded scale.
int placesPx(double design) { return int(std::lround(design * placesScale())); }

// A cloud from three ellipses and a flat base, all in fractions of r. The outer ellipses and the
// base end at 0.9 of the height (0.38 + 0.52, 0.3 + 0.6, 0.55 + 0.35); change one and the
// underside is no longer level.
QPainterPath cloudShape(const QRectF &r)
{
    QPainterPath path;
    path.addEllipse(QRectF(r.left(), r.top() + r.height() * 0.38, r.width() * 0.42, r.height() * 0.52));
    path.addEllipse(QRectF(r.left() + r.width() * 0.22, r.top() + r.height() * 0.1, r.width() * 0.5, r.height() * 0.62));
    path.addEllipse(QRectF(r.left() + r.width() * 0.52, r.top() + r.height() * 0.3, r.width() * 0.48, r.height() * 0.6));
    path.addRect(QRectF(r.left() + r.width() * 0.2, r.top() + r.height() * 0.55, r.width() * 0.62, r.height() * 0.35));
    return path.simplified();
}

// The card's app line: wrapped, underlined accent text whose whole rectangle clicks.
class CloudAppLink : public QAbstractButton
{
public:
    explicit CloudAppLink(const QString &text)
    {
        setText(text);
        setAccessibleName(text);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        QSizePolicy policy = sizePolicy();
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        focusRingModifier(this, 4);
    }
    QFont linkFont() const
    {
        QFont font = appFont(Face::instrumentSansRegular, 12 * placesScale());
        font.setUnderline(true);
        return font;
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // Wraps with the same font and word-wrap flag as the painting, so the height measured is
        // the height drawn. The width is held to at least 1 for a layout that asks with 0, and
        // 10000 is merely more height than the text needs.
        return QFontMetrics(linkFont()).boundingRect(QRect(0, 0, std::max(1, width), 10000), Qt::TextWordWrap, text()).height();
    }
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(linkFont());
        // The width is that of the text on one line, capped at 520 design units. The height may be
        // measured at 520 in both cases: a shorter text fits on one line there, and a longer one
        // gets exactly that width.
        return {std::min(metrics.horizontalAdvance(text()), placesPx(520)), heightForWidth(placesPx(520))};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setFont(linkFont());
        QColor colour = Tint::shared().accentColour().in(this);
        if (isDown())
            colour.setAlphaF(0.75f);
        painter.setPen(colour);
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text());
    }
};

} // namespace

// The wash matters only to the folder and the box only to the gradient. The gradient runs between
// the box's own corners in painter coordinates, so the box passed must be the one being filled.
QBrush importBrandBackground(ImportBrand brand, const QRectF &box, const QColor &wash)
{
    switch (brand) {
    case ImportBrand::voiceMemos: return QColor(Qt::black);
    case ImportBrand::folder: return wash;
    case ImportBrand::googleDrive:
    case ImportBrand::oneDrive: return QColor(Qt::white);
    case ImportBrand::dropbox: return QColor(0, 97, 254);
    case ImportBrand::iCloud: {
        QLinearGradient gradient(box.topLeft(), box.bottomLeft());
        gradient.setColorAt(0, QColor(0x52, 0xB6, 0xFA));
        gradient.setColorAt(1, QColor(0x2D, 0x88, 0xF2));
        return gradient;
    }
    }
    // Reached only by a value outside the cases above; the compiler still needs a return here.
    return QColor(Qt::white);
}

// Only the centre of the box is used: the picture's size comes from s, so the tile's 40 unit box
// and the card's 44 unit box show it equally large. The accent colours the folder alone, the other
// marks having fixed colours. Painter state is saved and restored around it all, so the caller's
// pen, brush and hints survive.
void paintImportBrandMark(QPainter &painter, const QRectF &box, ImportBrand brand, double s, const QColor &accent,
                          const QColor &wash)
{
    Q_UNUSED(wash);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF c = box.center();
    // A square centred on the box with its side in design units: 34 at a scale of 1.5 is 51 wide.
    const auto square = [&](double side) { return QRectF(c.x() - side * s / 2, c.y() - side * s / 2, side * s, side * s); };
    painter.setPen(Qt::NoPen);
    switch (brand) {
    case ImportBrand::voiceMemos: {
        // A waveform of red bars on black.
        const QRectF r = square(34).adjusted(5 * s, 8 * s, -5 * s, -8 * s);
        // Shares of the full bar height, one for each of the eight steps; the division and the
        // loop below both count on eight. At scale 1 the area is 24 by 18, so a step is 3, a bar
        // 1.8 wide with 1.2 between bars, and the heights run from 4.5 to 18.
        const double heights[] = {0.3, 0.6, 1.0, 0.7, 0.45, 0.85, 0.5, 0.25};
        const double step = r.width() / 8;
        painter.setBrush(QColor(0xFF, 0x3B, 0x30));
        for (int i = 0; i < 8; ++i) {
            const double h = r.height() * heights[i];
            // The corner radius of 0.3 step is half the bar's width, which makes the ends full
            // half circles.
            painter.drawRoundedRect(QRectF(r.left() + i * step + step * 0.2, c.y() - h / 2, step * 0.6, h), step * 0.3,
                                    step * 0.3);
        }
        break;
    }
    case ImportBrand::folder: {
        // Cut by 2 above and 1 below, leaving 19 by 16 units set half a unit below the centre.
        const QRectF r = square(19).adjusted(0, 2 * s, 0, -1 * s);
        QPainterPath folder;
        folder.addRoundedRect(QRectF(r.left(), r.top(), r.width() * 0.45, r.height() * 0.3), 1.5 * s, 1.5 * s);
        folder.addRoundedRect(QRectF(r.left(), r.top() + r.height() * 0.15, r.width(), r.height() * 0.85), 2 * s, 2 * s);
        painter.setBrush(accent);
        painter.drawPath(folder.simplified());
        break;
    }
    case ImportBrand::googleDrive: {
        // 26 by 22 units at scale 1, so w is 5.2. The side corners sit 28% of the height above the
        // bottom, and the three bands are built from these shared points, so moving one point
        // shifts each band that uses it.
        const QRectF r = square(28).adjusted(1 * s, 3 * s, -1 * s, -3 * s);
        const QPointF top(r.center().x(), r.top());
        const QPointF left(r.left(), r.bottom() - r.height() * 0.28);
        const QPointF right(r.right(), r.bottom() - r.height() * 0.28);
        const QPointF bottomLeft(r.left() + r.width() * 0.17, r.bottom());
        const QPointF bottomRight(r.right() - r.width() * 0.17, r.bottom());
        const double w = r.width() * 0.2;
        QPainterPath green;
        green.moveTo(top);
        green.lineTo(top + QPointF(-w, 0));
        green.lineTo(left);
        green.lineTo(bottomLeft);
        green.closeSubpath();
        painter.setBrush(QColor(0x0F, 0x9D, 0x58));
        painter.drawPath(green);
        QPainterPath yellow;
        yellow.moveTo(top + QPointF(-w, 0));
        yellow.lineTo(top + QPointF(w * 0.6, 0));
        yellow.lineTo(right);
        yellow.lineTo(right + QPointF(-w * 1.6, 0));
        yellow.closeSubpath();
        painter.setBrush(QColor(0xF4, 0xB4, 0x00));
        // Painted after the green because both cover a piece at the top, from top - w to top; the
        // yellow has to lie over it.
        painter.drawPath(yellow);
        QPainterPath blue;
        blue.moveTo(left + QPointF(w * 1.6, 0));
        blue.lineTo(right);
        blue.lineTo(bottomRight);
        blue.lineTo(bottomLeft);
        blue.closeSubpath();
        painter.setBrush(QColor(0x42, 0x85, 0xF4));
        painter.drawPath(blue);
        break;
    }
    case ImportBrand::dropbox: {
        // Four rhombi and a fifth below, in white.
        const QRectF r = square(26);
        // Each rhombus is 2u wide and 1.4u high, so two side by side fill the width of 4u. Rows
        // centred at 0.9u and 2.3u meet at 1.6u. The fifth, centred at 3.2u, ends at 3.9u, just
        // inside the square.
        const double u = r.width() / 4;
        const auto rhomb = [&](QPointF centre) {
            QPainterPath p;
            p.moveTo(centre + QPointF(0, -u * 0.7));
            p.lineTo(centre + QPointF(u, 0));
            p.lineTo(centre + QPointF(0, u * 0.7));
            p.lineTo(centre + QPointF(-u, 0));
            p.closeSubpath();
            return p;
        };
        painter.setBrush(Qt::white);
        for (const QPointF at : {QPointF(c.x() - u, r.top() + u * 0.9), QPointF(c.x() + u, r.top() + u * 0.9),
                                 QPointF(c.x() - u, r.top() + u * 2.3), QPointF(c.x() + u, r.top() + u * 2.3),
                                 QPointF(c.x(), r.top() + u * 3.2)})
            painter.drawPath(rhomb(at));
        break;
    }
    case ImportBrand::iCloud:
        painter.setBrush(Qt::white);
        // The area is 22 by 16 units here and 30 by 19 for the other cloud, so the shared shape is
        // stretched a little differently in each.
        painter.drawPath(cloudShape(square(22).adjusted(0, 3 * s, 0, -3 * s)));
        break;
    case ImportBrand::oneDrive:
        painter.setBrush(QColor(0x09, 0x64, 0xC8));
        painter.drawPath(cloudShape(square(30).adjusted(0, 6 * s, 0, -5 * s)));
        break;
    }
    painter.restore();
}

// One log for the whole process, handed out by reference so that a caller can switch it on by
// assigning a list and off by resetting it. It starts unset.
std::optional<QList<QUrl>> &CloudMissingView::openedLinks()
{
    static std::optional<QList<QUrl>> links;
    return links;
}

void openCloudLink(const QUrl &url)
{
    // The test asks whether a log is set, not whether it holds links: an empty list still records
    // the first one.
    if (std::optional<QList<QUrl>> &log = CloudMissingView::openedLinks()) {
        log->append(url);
        return;
    }
    openLink(url);
}

// ---- the tile ------------------------------------------------------------------------------

ImportTile::ImportTile(ImportBrand brand, const QString &title, const QString &detail, std::function<void()> action,
                       QWidget *parent)
    : QAbstractButton(parent), m_brand(brand), m_detail(detail), m_action(std::move(action)),
      m_liftMotion(new QVariantAnimation(this))
{
    m_liftMotion->setDuration(120);
    m_liftMotion->setEasingCurve(easeOut());
    // The animation runs on a share from 0 to 1 and lift() turns that into pixels, so a change of
    // scale needs no new end values.
    connect(m_liftMotion, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_lift = value.toDouble();
        update();
    });
    setText(title);
    // Title and detail become one phrase for a screen reader: "Folder" with "On this computer" is
    // heard as "Folder. On this computer".
    setAccessibleName(detail.isEmpty() ? title : title + QStringLiteral(". ") + detail);
    setToolTip(m_action ? QStringLiteral("Pick a folder in ") + title : QStringLiteral("Already connected"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumWidth(placesPx(250));
    setFixedHeight(placesPx(72 + 4)); // room for the hard shadow and the lift below and above
    // Whether the tile can be pressed is settled once, here. The click is connected only when
    // there is an action, so the handler may call it without testing it.
    if (m_action) {
        setCursor(Qt::PointingHandCursor);
        connect(this, &QAbstractButton::clicked, this, [this] { m_action(); });
    } else {
        setFocusPolicy(Qt::NoFocus);
        // Mouse events pass to the widget beneath, so such a tile is not hovered either.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Already connected: nothing to press, so a screen reader hears it unavailable rather
        // than a button that does nothing.
        setEnabled(false);
    }
    focusRingModifier(this, 14);
}

QSize ImportTile::sizeHint() const { return {placesPx(300), placesPx(76)}; }

// At scale 1.5 and halfway through the easing this is 2 × 1.5 × 0.5 = 1.5 pixels. Reduce Motion
// gives 0 even while the pointer is over the tile and the stored share is 1.
double ImportTile::lift() const { return m_action && !reduceMotion() ? 2 * placesScale() * m_lift : 0; }

namespace {
// Eases the tile's lift toward `to`; with Reduce Motion on it stands still.
void moveTileLift(QVariantAnimation *motion, double from, double to, double &lift)
{
    // Stopped first so that a running ease cannot go on writing the share while a new one is set
    // up.
    motion->stop();
    if (reduceMotion()) {
        // The share still records where the tile should be, ready for when Reduce Motion is turned
        // off.
        lift = to;
        return;
    }
    // Starts from the present share, not from an end: a pointer that leaves at 0.4 eases from 0.4
    // down to 0 without a jump.
    motion->setStartValue(from);
    motion->setEndValue(to);
    motion->start();
}
} // namespace

void ImportTile::enterEvent(QEnterEvent *)
{
    m_hovering = bool(m_action);
    if (m_hovering)
        moveTileLift(m_liftMotion, m_lift, 1, m_lift);
    // Needed besides the animation's own repaints: the shadow depends on the hover flag, and with
    // Reduce Motion on no animation runs to ask for one.
    update();
}

void ImportTile::leaveEvent(QEvent *)
{
    m_hovering = false;
    moveTileLift(m_liftMotion, m_lift, 0, m_lift);
    update();
}

void ImportTile::paintEvent(QPaintEvent *)
{
    const double s = placesScale();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // At rest the face spans 2 to 74 of the 76 units of height, fully lifted 0 to 72, so it never
    // leaves the widget. The 4 units kept free on the right are for the shadow.
    const QRectF face = QRectF(0, 2 * s - lift(), width() - 4 * s, 72 * s);
    paintHardShadow(painter, this, face, 4 * s, 14 * s, m_hovering && m_action);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::card.in(this));
    painter.drawPath(continuousRoundedRect(face, 14 * s));
    strokeInside(painter, face, 14 * s, 2 * s, Theme::ink.in(this));

    const QRectF mark(face.left() + 14 * s, face.center().y() - 20 * s, 40 * s, 40 * s);
    const QColor wash = Tint::shared().washColour().in(this);
    painter.save();
    const QPainterPath markShape = continuousRoundedRect(mark, 10 * s);
    // Keeps the fill and picture inside the rounded corners. The restore comes before the outline
    // is stroked, so the outline is not clipped by it.
    painter.setClipPath(markShape);
    painter.fillPath(markShape, importBrandBackground(m_brand, mark, wash));
    paintImportBrandMark(painter, mark, m_brand, s, Tint::shared().accentColour().in(this), wash);
    painter.restore();
    strokeInside(painter, mark, 10 * s, 1.5 * s, Theme::ink.in(this));

    const QFont titleFont = appFont(Face::instrumentSansBold, 16 * s);
    const QFont detailFont = appFont(Face::instrumentSansRegular, 12 * s);
    const double h1 = QFontMetricsF(titleFont).height();
    // Includes the gap of 3 above the detail and is 0 without one, which centres the title alone.
    // With lines of 20 and 15 the block is 20 + 18 = 38, starts 19 above the middle, and the
    // detail begins 23 below that start.
    const double h2 = m_detail.isEmpty() ? 0 : QFontMetricsF(detailFont).height() + 3 * s;
    const double left = mark.right() + 12 * s;
    // What is left between the mark and a margin of 14; longer text is cut with an ellipsis. A
    // tile 250 wide at scale 1 has a face of 246 and text from 66 to 232, so 166.
    const double textWidth = face.right() - 14 * s - left;
    double top = face.center().y() - (h1 + h2) / 2;
    painter.setPen(Theme::ink.in(this));
    painter.setFont(titleFont);
    painter.drawText(QRectF(left, top, textWidth, h1), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(titleFont).elidedText(text(), Qt::ElideRight, textWidth));
    if (!m_detail.isEmpty()) {
        QColor quiet = Theme::ink.in(this);
        quiet.setAlphaF(0.75f);
        painter.setPen(quiet);
        painter.setFont(detailFont);
        top += h1 + 3 * s;
        painter.drawText(QRectF(left, top, textWidth, h2), Qt::AlignLeft | Qt::AlignTop,
                         QFontMetricsF(detailFont).elidedText(m_detail, Qt::ElideRight, textWidth));
    }
}

// ---- the card of a drive that is not here -----------------------------------------------------

namespace {
// The brand mark of the card: 44 × s, not clipped.
class CloudCardMark : public QWidget
{
public:
    explicit CloudCardMark(ImportBrand brand) : m_brand(brand)
    {
        setFixedSize(placesPx(44), placesPx(44));
        // The mark is decoration: the title beside it carries the accessible name.
        hideFromAccessibility(this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const double s = placesScale();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect());
        const QColor wash = Tint::shared().washColour().in(this);
        painter.fillPath(continuousRoundedRect(box, 14 * s), importBrandBackground(m_brand, box, wash));
        paintImportBrandMark(painter, box, m_brand, s, Tint::shared().accentColour().in(this), wash);
        strokeInside(painter, box, 14 * s, 2 * s, Theme::ink.in(this));
    }

private:
    ImportBrand m_brand;
};

BuildText *cardStep(const QString &text)
{
    auto *step = new BuildText(text, Face::instrumentSansMedium, 15);
    step->setWraps(true);
    step->setAccessibleName(text);
    return step;
}
} // namespace

// Lays the card out from top to bottom: title, the three numbered steps, the app link and Back.
// Widgets are made without a parent and become children of the card once their row or column joins
// the main layout; a row that is never added would leave its widgets without an owner.
CloudMissingView::CloudMissingView(CloudService service, std::function<void()> back, QWidget *dropZone, QWidget *parent)
    : QWidget(parent), m_service(service)
{
    setObjectName(QStringLiteral("CloudMissingView"));
    const QString name = service.displayName();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(placesPx(14));

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(placesPx(14));
    titleRow->addWidget(new CloudCardMark(service.brand()), 0, Qt::AlignVCenter);
    auto *title = new BuildText(service.missingTitle(), Face::instrumentSansBold, 22);
    title->setWraps(true);
    title->setAccessibleName(service.missingTitle());
    markAsHeading(title);
    filmMark(title, "cloudmissing:title");
    titleRow->addWidget(title, 1, Qt::AlignVCenter);
    column->addLayout(titleRow);

    auto *webRow = new QHBoxLayout;
    webRow->setSpacing(placesPx(12));
    webRow->addWidget(cardStep(service.browserStep()), 1, Qt::AlignVCenter);
    m_open = new BrandButton(QStringLiteral("Open ") + name, BrandButton::Style::primary, true);
    const QString host = service.webURL().host();
    // A URL without a host, such as an empty one, would leave a gap in the sentence, so the
    // drive's name stands in.
    m_open->setToolTip(QStringLiteral("Open ") + (host.isEmpty() ? name : host) + QStringLiteral(" in your browser"));
    filmMark(m_open, "cloudmissing:web");
    // The URL is copied into the handler, which then needs nothing from the service or the card.
    connect(m_open, &QAbstractButton::clicked, this, [url = service.webURL()] { openCloudLink(url); });
    webRow->addWidget(m_open, 0, Qt::AlignVCenter);
    column->addLayout(webRow);

    BuildText *second = cardStep(QStringLiteral("2. Select your memos, right click, Download."));
    filmMark(second, "cloudmissing:line");
    column->addWidget(second);

    auto *dropColumn = new QVBoxLayout;
    dropColumn->setSpacing(placesPx(8));
    dropColumn->addWidget(cardStep(QStringLiteral("3. Drop what you downloaded here.")));
    // The zone is optional. Once added it belongs to the card and is deleted with it, so a caller
    // that wants to keep it must take it out first.
    if (dropZone)
        dropColumn->addWidget(dropZone);
    column->addLayout(dropColumn);

    auto *link = new CloudAppLink(service.appLine());
    // Only the wording depends on availability; the click opens the app URL either way.
    link->setToolTip(cloudServiceAvailableHere(service)
                         ? QStringLiteral("Open ") + name + QStringLiteral("'s download page in your browser")
                         : QStringLiteral("Open ") + name + QStringLiteral(" in your browser"));
    filmMark(link, "cloudmissing:app");
    connect(link, &QAbstractButton::clicked, this, [url = service.appURL()] { openCloudLink(url); });
    m_appLink = link;
    column->addWidget(link);

    auto *backButton = new BrandButton(QStringLiteral("Back"), BrandButton::Style::secondary, true);
    backButton->setToolTip(QStringLiteral("Back to the places"));
    // The callback is moved into the handler, and an empty one makes Back do nothing.
    connect(backButton, &QAbstractButton::clicked, this, [back = std::move(back)] {
        if (back)
            back();
    });
    column->addWidget(backButton, 0, Qt::AlignLeft);
}

// ---- "Use a different folder" --------------------------------------------------------------

ImportElsewhereLink::ImportElsewhereLink(AppModel *model, QWidget *parent)
    : QuietLink(QStringLiteral("Use a different folder"), 14 * interfaceScale(),
                QStringLiteral("Bring in memos from a folder, Google Drive or Dropbox"), QuietLink::accent(),
                [model = QPointer<AppModel>(model)] {
                    // The link may outlive the model; the pointer is then null and a click is
                    // ignored.
                    if (model)
                        model->importModel().setShowingImport(true);
                },
                parent)
{
    setObjectName(QStringLiteral("ImportElsewhereLink"));
    setAccessibleName(QStringLiteral("Use a different folder"));
    // The welcome holds it from the app's start, before the size it starts at is known.
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this, [this] { setSize(14 * interfaceScale()); });
}

} // namespace vellory
