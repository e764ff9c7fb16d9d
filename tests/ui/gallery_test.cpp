// Every control and animated layer of the design system, in light and dark at two
// interface scales, saved as pictures under the test output folder.
#include "design_test_support.h"

#include "ui/design/art/drawn_pictures.h"
#include "ui/design/art/hard_shadow.h"
#include "ui/design/art/logo_image.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/controls/chip.h"
#include "ui/design/controls/count_line.h"
#include "ui/design/controls/empty_page_line.h"
#include "ui/design/controls/pixel_heading.h"
#include "ui/design/controls/section_header.h"
#include "ui/design/interaction/input_mode.h"
#include "ui/design/motion/brand_icon.h"
#include "ui/design/motion/breathing_dots.h"
#include "ui/design/motion/pulse_layers.h"
#include "ui/design/tokens/app_appearance.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/song_colours.h"
#include "ui/design/tokens/theme.h"
#include "ui/settings/appearance_settings.h"
#include "ui/settings/choice_button.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

namespace vellory {
namespace {

using test::DesignTest;
using test::near;
using test::render;
using test::savePicture;

// Widgets for what has no widget of its own: a raised card, the pictures, a moment of
// the breathing band, the logo in every accent and the song colours.
class Sketch : public QWidget
{
public:
    Sketch(QSize designSize, std::function<void(QPainter &, Sketch *)> draw, QWidget *parent = nullptr)
        : QWidget(parent), m_size(designSize), m_draw(std::move(draw))
    {
    }
    QSize sizeHint() const override { return m_size * interfaceScale(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        m_draw(painter, this);
    }

private:
    QSize m_size;
    std::function<void(QPainter &, Sketch *)> m_draw;
};

QWidget *rowOf(QWidget *parent, const QList<QWidget *> &items)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setSpacing(int(14 * interfaceScale()));
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *item : items)
        layout->addWidget(item, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    return row;
}

std::unique_ptr<QWidget> buildGallery(bool dark, BrandButton *&focused)
{
    const double s = interfaceScale();
    auto gallery = std::make_unique<QWidget>();
    setAppearanceOverride(gallery.get(), dark);
    gallery->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(gallery.get());
    column->setContentsMargins(int(24 * s), int(24 * s), int(24 * s), int(24 * s));
    column->setSpacing(int(18 * s));
    QWidget *g = gallery.get();

    column->addWidget(new PixelHeading(QStringLiteral("VELLORY"), 40 * s, g));
    column->addWidget(new SectionHeader(QStringLiteral("Buttons"), g));
    focused = new BrandButton(QStringLiteral("Focused"), BrandButton::Style::secondary);
    auto *pressed = new BrandButton(QStringLiteral("Pressed"), BrandButton::Style::secondary);
    pressed->setDown(true);
    emit pressed->pressed();
    pressed->finishMotion();
    auto *disabled = new BrandButton(QStringLiteral("Disabled"), BrandButton::Style::primary);
    disabled->setEnabled(false);
    auto *hot = new BrandButton(QStringLiteral("Remove"), BrandButton::Style::danger);
    hot->setDown(true);
    emit hot->pressed();
    hot->finishMotion();
    column->addWidget(rowOf(g, {new BrandButton(QStringLiteral("Sort my memos"), BrandButton::Style::primary),
                                new BrandButton(QStringLiteral("Not now"), BrandButton::Style::secondary),
                                new BrandButton(QStringLiteral("Remove"), BrandButton::Style::danger), focused}));
    column->addWidget(rowOf(g, {new BrandButton(QStringLiteral("Compact"), BrandButton::Style::primary, true),
                                new BrandButton(QStringLiteral("Compact"), BrandButton::Style::secondary, true),
                                new BrandButton(QStringLiteral("Compact"), BrandButton::Style::danger, true), pressed,
                                disabled, hot}));

    column->addWidget(new SectionHeader(QStringLiteral("Chips and counts"), g));
    column->addWidget(rowOf(g, {new Chip(QStringLiteral("guitar"), Chip::Kind::sound),
                                new Chip(QStringLiteral("Chorus"), Chip::Kind::part),
                                new Chip(QStringLiteral("Try a bridge"), Chip::Kind::suggestion),
                                new Chip(QStringLiteral("singing"), Chip::Kind::sound, true),
                                new CountLine(12, QStringLiteral("memo"), QStringLiteral("memos")),
                                new CountLine(1, QStringLiteral("song"), QStringLiteral("songs"), QStringLiteral(" to finish"))}));

    column->addWidget(new SectionHeader(QStringLiteral("Settings controls"), g));
    auto *autoChoice = new ChoiceButton(QStringLiteral("Auto"), false, new HalfMoonIcon);
    QList<QWidget *> swatches{new ChoiceButton(QStringLiteral("Light"), true), autoChoice};
    for (AccentChoice choice : allAccentChoices()) {
        auto *swatch = new AccentSwatch(choice);
        swatch->setState(choice == AccentChoice::blue, dark);
        swatches.append(swatch);
    }
    column->addWidget(rowOf(g, swatches));

    column->addWidget(new SectionHeader(QStringLiteral("Icons, pictures and logo"), g));
    QList<QWidget *> icons;
    const QColor ink = Theme::ink.resolve(dark);
    for (const BrandIcon &icon : {BrandIcon::symbol(QStringLiteral("star.fill"), IconMove::spin), BrandIcon::star(false),
                                  BrandIcon::star(true), BrandIcon::colourDot(songColour(SongColour::teal)),
                                  BrandIcon::colourDot(std::nullopt), BrandIcon::none(), BrandIcon::cassettePlus(),
                                  BrandIcon::magnifierQuestion(), BrandIcon::broom()}) {
        auto *view = new BrandIconView(icon, ink);
        if (icon == BrandIcon::star(true))
            view->setActive(true);
        icons.append(view);
    }
    icons.append(new Sketch(QSize(24, 28), [ink](QPainter &p, Sketch *) { paintPixelNote(p, {2, 0}, 4 * interfaceScale(), ink); }));
    icons.append(new Sketch(QSize(6 * 54, 32), [](QPainter &p, Sketch *) {
        const double s = interfaceScale();
        int x = 0;
        for (AccentChoice accent : allAccentChoices()) {
            const auto logo = LogoImage::tinted(QStringLiteral("Logo"), accent);
            p.drawImage(QRectF(x, 0, 40 * s, 20 * s), *logo->bestFor(2 * s));
            x += int(54 * s);
        }
    }));
    column->addWidget(rowOf(g, icons));

    column->addWidget(new SectionHeader(QStringLiteral("Song colours"), g));
    column->addWidget(new Sketch(QSize(8 * 60, 44), [dark](QPainter &p, Sketch *) {
        const double s = interfaceScale();
        int x = 0;
        for (SongColour colour : allSongColours()) {
            p.fillRect(QRectF(x, 0, 52 * s, 20 * s), songWashColour(colour, dark));
            p.fillRect(QRectF(x, 22 * s, 52 * s, 20 * s), songColour(colour));
            p.setPen(songReadableColour(colour, dark));
            p.setFont(appFont(Face::instrumentSansSemiBold, 12 * s));
            p.drawText(QRectF(x, 0, 52 * s, 20 * s), Qt::AlignCenter, title(colour));
            x += int(60 * s);
        }
    }, g));

    column->addWidget(new SectionHeader(QStringLiteral("Cards and layers"), g));
    auto *card = new Sketch(QSize(200, 90), [](QPainter &p, Sketch *self) {
        const double s = interfaceScale();
        const QRectF face(0, 0, self->width() - 6 * s, self->height() - 6 * s);
        paintHardShadow(p, self, face, 6 * s, 14 * s);
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::panel.in(self));
        p.drawPath(continuousRoundedRect(face, 14 * s));
        paintOutlineCard(p, self, face, 2 * s, 14 * s);
    });
    auto *page = new QWidget;
    page->setFixedSize(int(200 * s), int(90 * s));
    EmptyPageLine::attach(page, QStringLiteral("Nothing here yet. Drop a memo to start a song."), 13 * s, BodyWeight::medium, 0.6);
    outlineCard(page, 1.5 * s, 10 * s);
    auto *ring = new RingLayer;
    ring->setFixedSize(int(64 * s), int(64 * s));
    ring->setFraction(0.6, false);
    auto *squares = new PulsingSquares;
    squares->setFixedSize(int(70 * s), int(50 * s));
    squares->setSquares({0, 1, 2, 4, 6, 7, 9, 10}, 5);
    auto *bars = new BarsLayer;
    bars->setFixedSize(bars->sizeHint());
    auto *stillDots = new BreathingDotsView;
    stillDots->setFixedSize(int(140 * s), int(90 * s));
    auto *band = new Sketch(QSize(140, 90), [](QPainter &p, Sketch *self) {
        BreathingDotsView dots(self);
        dots.resize(self->size());
        dots.renderAt(p, 1.3, true);
    });
    column->addWidget(rowOf(g, {card, page, ring, squares, bars, stillDots, band}));
    column->addStretch(1);
    return gallery;
}

class GalleryTest : public DesignTest
{
};

TEST_F(GalleryTest, RendersEveryControlInBothAppearancesAtTwoScales)
{
    QImage first[2];
    for (double scale : {1.0, 1.3}) {
        useScale(scale);
        for (bool dark : {false, true}) {
            SCOPED_TRACE(dark ? "dark" : "light");
            BrandButton *focused = nullptr;
            auto gallery = buildGallery(dark, focused);
            gallery->resize(gallery->sizeHint());
            gallery->show();
            gallery->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(gallery.get()));
            focused->setFocus(Qt::TabFocusReason);
            InputMode::shared().notePress(true);
            QCoreApplication::processEvents();
            const QImage image = render(gallery.get());
            const QString name = QStringLiteral("gallery-%1-%2.png").arg(dark ? "dark" : "light").arg(scale, 0, 'f', 1);
            savePicture(image, name);
            EXPECT_TRUE(near(image.pixelColor(2, 2), Theme::paper.resolve(dark)));
            if (scale == 1.0) {
                first[dark ? 1 : 0] = image;
            } else {
                EXPECT_GT(image.width(), first[dark ? 1 : 0].width() * 1.2);
            }
            InputMode::shared().notePress(false);
        }
    }
}

TEST_F(GalleryTest, RendersTheAppearanceSection)
{
    for (double scale : {1.0, 1.3}) {
        useScale(scale);
        for (bool dark : {false, true}) {
            AppearanceSettings section;
            setAppearanceOverride(&section, dark);
            section.setAutoFillBackground(true);
            section.resize(section.sizeHint().expandedTo(QSize(int(560 * scale), 0)));
            const QImage image = render(&section);
            savePicture(image, QStringLiteral("appearance-section-%1-%2.png").arg(dark ? "dark" : "light").arg(scale, 0, 'f', 1));
            EXPECT_TRUE(near(image.pixelColor(2, 2), Theme::paper.resolve(dark)));
        }
    }
}

} // namespace
} // namespace vellory
