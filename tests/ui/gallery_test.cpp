// Every control and animated layer of the design system, in light and dark at two
// interface scales: each one is drawn where it was laid out, in the colours it is
// made of, and the pictures are saved under the test output folder for a look by eye.
#include "design_test_support.h"
#include "platform/desktop_settings.h"
#include "support/eventually.h"
#include "ui/design/controls/tabular_text.h"
#include "model/app_model.h"
#include "model/songspage/songs_page_model.h"
#include "model/song_memo_sorts.h"
#include "ui/songs/gold_look.h"
#include "ui/songs/song_memo_sort_button.h"
#include "ui/songs/song_page_controls.h"
#include "ui/songs/song_settings_panel.h"

#include "ui/design/art/drawn_pictures.h"
#include "ui/design/art/hard_shadow.h"
#include "ui/design/art/logo_image.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/controls/chip.h"
#include "ui/design/controls/count_line.h"
#include "ui/design/controls/empty_page_line.h"
#include "ui/design/controls/page_heading.h"
#include "ui/design/controls/pixel_heading.h"
#include "ui/design/controls/section_header.h"
#include "ui/design/interaction/input_mode.h"
#include "ui/design/motion/brand_icon.h"
#include "ui/design/motion/breathing_dots.h"
#include "ui/design/motion/pulse_layers.h"
#include "ui/design/tokens/app_appearance.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/controls/wrapped_text.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/readable_colour.h"
#include "ui/design/tokens/song_colours.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/settings/appearance_settings.h"
#include "ui/settings/choice_button.h"
#include "ui/goodbits/describe_chips.h"
#include "ui/goodbits/good_bits_section.h"
#include "ui/goodbits/junk_view.h"
#include "ui/design/controls/plain_whole_button.h"
#include "ui/goodbits/painted_text.h"
#include "ui/takes/take_star.h"
#include "fake_names_source.h"
#include "ui/names/naming_settings.h"
#include "ui/names/scheme_row.h"
#include "fake_tidy_source.h"
#include "songs/big_change_cards.h"
#include "platform/defaults.h"
#include "ui/tidy/big_change_card_view.h"
#include "ui/tidy/messy_names_banner.h"
#include "ui/memos/confirm_sheet.h"
#include "ui/tidy/tidy_sheet.h"
#include "ui/newmemos/auto_sorted_view.h"
#include "ui/newmemos/new_memo_marks.h"
#include "ui/newmemos/new_memos_sheet.h"
#include "ui/import/drop_overlay.h"
#include "ui/import/import_pickers.h"
#include "ui/import/last_checked_line.h"
#include "ui/import/outside_drop_card.h"
#include "ui/design/motion/motion.h"
#include "ui/menus/brand_menu_controller.h"
#include "ui/menus/brand_menu_panel.h"
#include "ui/menus/toast_view.h"
#include "ui/memo/memo_hint_pill.h"
#include "study/memo_hints.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include <QAccessible>
#include <QTemporaryDir>
#include <QVariantAnimation>
#include "ui/export/drag_image.h"
#include "ui/design/environment/environment.h"
#include <QDrag>
#include "ui/export/export_sheet.h"
#include <QLabel>
#include "ui/playback/hear_bar.h"
#include "ui/playback/hear_button.h"
#include "ui/playback/part_strip.h"
#include "ui/playback/waveform_track.h"
#include <QPushButton>
#include "ui/demos/building_demo_card.h"
#include "ui/demos/demo_block_view.h"
#include "ui/demos/demo_builder_page.h"
#include "ui/demos/demo_card.h"
#include "ui/demos/demo_export_dialog.h"
#include "ui/demos/demo_strip.h"
#include <QFileDialog>
#include "ui/demos/swap_take_panel.h"
#include "ui/design/controls/brand_button.h"
#include <QLineEdit>
#include <QMenu>

// finishing songs
#include "ui/finish/finish_card.h"
#include "ui/finish/finished_control.h"
#include "ui/finish/help_finish_views.h"
#include "ui/finish/pick_to_finish_views.h"
#include "ui/finish/song_progress_bar.h"
#include "ui/finish/sparkle.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
// play button and back pill
#include "ui/design/controls/back_pill.h"
#include "ui/design/controls/play_button.h"
#include "support/fake_listener.h"
#include "support/fake_player.h"
#include <QHoverEvent>

namespace vellory {
namespace {

using test::countNear;
using test::DesignTest;
using test::near;
using test::render;
using test::savePicture;

// Widgets for what has no widget of its own: a raised card, the pictures, a moment of
// the breathing band, the logo in every accent and the song colours.
class Sketch : public QWidget
{
public:
    // The painting function is kept and run again at each paint, after the code that built the
    // widget has returned. It has to own copies of what it uses, or read it from the Sketch it is
    // handed.
    Sketch(QSize designSize, std::function<void(QPainter &, Sketch *)> draw, QWidget *parent = nullptr)
        : QWidget(parent), m_size(designSize), m_draw(std::move(draw))
    {
    }
    // `m_size` is in design units and is multiplied on every call, so the hint follows the scale
    // in force. At 1.3 a 24 by 28 sketch asks for 31 by 36, as QSize rounds each side.
    QSize sizeHint() const override { return m_size * interfaceScale(); }

protected:
    // The painter passed on is in plain widget pixels, with no scaling set on it. A drawing
    // function therefore multiplies its own design units by `interfaceScale()`; leaving that out
    // would give a picture that fits at scale 1.0 and sits too small in its frame at 1.3.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        m_draw(painter, this);
    }

private:
    // Design units, before the interface scale; `sizeHint()` is where the scale comes in.
    QSize m_size;
    std::function<void(QPainter &, Sketch *)> m_draw;
};

// One control of the gallery and the colours that must show inside it in the
// gallery's appearance (each a solid colour, blended over the page where the
// control paints with an opacity).
struct Exhibit
{
    // Put into the failure trace, so a missing colour can be traced to the control it belongs to.
    QString name;
    // Not owned. It points into the widget tree under test, so the list can be used just as long
    // as that tree lives.
    QWidget *widget;
    // Each colour needs at least 3 pixels within a tolerance of 12. An empty list still asks that
    // the control draws something, which suits controls whose colours change with a pulse or a
    // moment in time.
    QList<QColor> colours;
    // Colours that must not show at all (a pressed button's shadow).
    QList<QColor> absent = {};
};

// `colour` at `alpha` over `under`, as the page shows it.
QColor over(const QColor &colour, double alpha, const QColor &under)
{
    // Mixes channel by channel and returns an opaque colour, since a grabbed picture holds the
    // blended result and not the alpha. A channel of 1.0 at 0.4 over 0.5 comes out as 0.4 + 0.3 =
    // 0.7.
    return QColor::fromRgbF(float(colour.redF() * alpha + under.redF() * (1 - alpha)),
                            float(colour.greenF() * alpha + under.greenF() * (1 - alpha)),
                            float(colour.blueF() * alpha + under.blueF() * (1 - alpha)));
}

// Lays the widgets side by side in a new row. The layout makes the row their parent, even for
// those created with none or with another, so they are freed with the row and their positions are
// found through it.
QWidget *rowOf(QWidget *parent, const QList<QWidget *> &items)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    // The gap is cut to whole pixels: 14 units are 18 pixels at scale 1.3.
    layout->setSpacing(int(14 * interfaceScale()));
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *item : items)
        layout->addWidget(item, 0, Qt::AlignVCenter);
    // The stretch takes the width that is left over, so the items stay together on the left near
    // their natural width instead of being spread out over the page.
    layout->addStretch(1);
    return row;
}

// Builds the page and, alongside it, the list of what must be seen on it. Sizes are read from
// `interfaceScale()` while building, so the scale has to be set first. `focused` and the widgets
// in `exhibits` belong to the returned gallery and go with it. The button is handed back
// unfocused, as focus can be given only once the window is active.
std::unique_ptr<QWidget> buildGallery(bool dark, BrandButton *&focused, QList<Exhibit> &exhibits)
{
    const double s = interfaceScale();
    // The expected colours are resolved here from the same tokens the controls use, for the one
    // appearance asked for, so a control that ignores the appearance override fails in one of the
    // two passes.
    const QColor ink = Theme::ink.resolve(dark);
    const QColor paper = Theme::paper.resolve(dark);
    const QColor fill = Theme::buttonFill.resolve(dark);
    const QColor shadow = Theme::shadowInk.resolve(dark);
    // The checks expect the blue accent, so they hold while blue is the accent the controls are
    // tinted with.
    const QColor accent = accentColour(dark, AccentChoice::blue);
    // Notes the widget with its expected colours and gives the same pointer back, which lets a
    // control be created, listed and placed in a single expression.
    const auto show = [&exhibits](const QString &name, QWidget *widget, QList<QColor> colours, QList<QColor> absent = {}) {
        exhibits.append({name, widget, std::move(colours), std::move(absent)});
        return widget;
    };
    auto gallery = std::make_unique<QWidget>();
    // The override is set on the root alone. The controls inside have to pick their appearance up
    // from it, which is part of what the dark pass proves.
    setAppearanceOverride(gallery.get(), dark);
    // The page must really be filled with paper: the blended colours expected below are worked out
    // over paper, and a control counts as drawn when it differs from it.
    gallery->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(gallery.get());
    // The margin also keeps the top left corner bare, where the test reads pixel (2, 2) as the
    // page colour.
    column->setContentsMargins(int(24 * s), int(24 * s), int(24 * s), int(24 * s));
    column->setSpacing(int(18 * s));
    QWidget *g = gallery.get();

    column->addWidget(show("pixel heading", new PixelHeading(QStringLiteral("VELLORY"), 40 * s, g), {ink}));
    // The header's words are expected in ink at 0.6 over the page, so the blended colour is looked
    // for and not ink itself.
    column->addWidget(show("section header", new SectionHeader(QStringLiteral("Buttons"), g), {over(ink, 0.6, paper)}));
    // Created here and placed in the row further down. Its expected accent can show only after the
    // caller has given it the keyboard focus.
    focused = new BrandButton(QStringLiteral("Focused"), BrandButton::Style::secondary);
    auto *pressed = new BrandButton(QStringLiteral("Pressed"), BrandButton::Style::secondary);
    // `setDown()` changes the state without sending `pressed()`, so the signal is sent by hand for
    // whatever listens to it. `finishMotion()` then jumps to the end of the press, as a picture
    // taken half way would still show some of the shadow.
    pressed->setDown(true);
    emit pressed->pressed();
    pressed->finishMotion();
    auto *disabled = new BrandButton(QStringLiteral("Disabled"), BrandButton::Style::primary);
    // Disabled, the accent should be seen at 0.4 over paper and nowhere at full strength. The row
    // below therefore lists the blend as expected and the plain accent as absent.
    disabled->setEnabled(false);
    // The pressed danger button takes the same three steps as the pressed one above. Pressed, its
    // expected colours are danger and white, where the resting one is expected in the button fill.
    auto *hot = new BrandButton(QStringLiteral("Remove"), BrandButton::Style::danger);
    hot->setDown(true);
    emit hot->pressed();
    hot->finishMotion();
    const QColor danger = Theme::danger.resolve(dark);
    // In the light appearance the shadow is the ink itself; only the dark one tells them apart.
    const QList<QColor> noShadow = shadow != ink ? QList<QColor>{shadow} : QList<QColor>{};
    // The resting buttons all expect the shadow colour. The focused one expects the accent on top
    // of what a plain secondary button shows, and that accent is what proves its focus mark.
    column->addWidget(rowOf(g, {show("primary button", new BrandButton(QStringLiteral("Sort my memos"), BrandButton::Style::primary), {accent, paper, ink, shadow}),
                                show("secondary button", new BrandButton(QStringLiteral("Not now"), BrandButton::Style::secondary), {fill, ink, shadow}),
                                show("danger button", new BrandButton(QStringLiteral("Remove"), BrandButton::Style::danger), {fill, danger, ink, shadow}),
                                show("focused button", focused, {fill, ink, shadow, accent})}));
    // Compact sizes first, then the states. The two pressed buttons pass `noShadow` as their
    // absent colours, which is an empty list when shadow and ink are the same colour, because the
    // outline would otherwise be taken for a shadow.
    column->addWidget(rowOf(g, {show("compact primary", new BrandButton(QStringLiteral("Compact"), BrandButton::Style::primary, true), {accent, ink, shadow}),
                                show("compact secondary", new BrandButton(QStringLiteral("Compact"), BrandButton::Style::secondary, true), {fill, ink, shadow}),
                                show("compact danger", new BrandButton(QStringLiteral("Compact"), BrandButton::Style::danger, true), {fill, danger, shadow}),
                                show("pressed button", pressed, {fill, ink}, noShadow),
                                show("disabled button", disabled, {over(accent, 0.4, paper)}, {accent}),
                                show("pressed danger button", hot, {danger, QColor(Qt::white)}, noShadow)}));

    column->addWidget(new SectionHeader(QStringLiteral("Chips and counts"), g));
    // The wash is read from the shared tint, while `accent` was fixed to blue above; the two agree
    // as long as the tint is on blue.
    const QColor wash = Tint::shared().washColour().resolve(dark);
    // The active chip turns the colours round: accent as the ground and paper on it, where the
    // resting sound chip has the wash with ink. The two count lines cover a plural without a
    // suffix and a singular with one.
    column->addWidget(rowOf(g, {show("sound chip", new Chip(QStringLiteral("guitar"), Chip::Kind::sound), {wash, ink}),
                                show("part chip", new Chip(QStringLiteral("Chorus"), Chip::Kind::part), {ink}),
                                show("suggestion chip", new Chip(QStringLiteral("Try a bridge"), Chip::Kind::suggestion), {accent}),
                                show("active chip", new Chip(QStringLiteral("singing"), Chip::Kind::sound, true), {accent, paper}),
                                show("count line", new CountLine(12, QStringLiteral("memo"), QStringLiteral("memos")), {accent}),
                                show("count line with suffix", new CountLine(1, QStringLiteral("song"), QStringLiteral("songs"), QStringLiteral(" to finish")), {accent})}));

    column->addWidget(new SectionHeader(QStringLiteral("Settings controls"), g));
    // Created apart from the list because it carries an icon. It is the unchosen state, expected
    // on the card colour, beside a chosen one expected in the accent.
    auto *autoChoice = new ChoiceButton(QStringLiteral("Auto"), false, new HalfMoonIcon);
    QList<QWidget *> swatches{show("chosen choice button", new ChoiceButton(QStringLiteral("Light"), true), {accent, ink, paper}),
                              show("choice button with moon", autoChoice, {Theme::card.resolve(dark), ink})};
    // One swatch for each accent, with blue marked as the chosen one. Each is expected in its own
    // colour, resolved for this appearance, and not in the accent of the page.
    for (AccentChoice choice : allAccentChoices()) {
        auto *swatch = new AccentSwatch(choice);
        swatch->setState(choice == AccentChoice::blue, dark);
        swatches.append(show(QStringLiteral("accent swatch ") + title(choice), swatch, {accentColour(dark, choice)}));
    }
    column->addWidget(rowOf(g, swatches));

    column->addWidget(new SectionHeader(QStringLiteral("Icons, pictures and logo"), g));
    QList<QWidget *> icons;
    // The icons cover a moving symbol, a star off and on, a dot with and without a colour, no icon
    // at all, and the drawn pictures. Each is compared again below to decide which colours to
    // expect, so a new icon that does not draw in ink needs a case there.
    for (const BrandIcon &icon : {BrandIcon::symbol(QStringLiteral("star.fill"), IconMove::spin), BrandIcon::star(false),
                                  BrandIcon::star(true), BrandIcon::colourDot(songColour(SongColour::teal)),
                                  BrandIcon::colourDot(std::nullopt), BrandIcon::none(), BrandIcon::cassettePlus(),
                                  BrandIcon::magnifierQuestion(), BrandIcon::broom()}) {
        auto *view = new BrandIconView(icon, ink);
        // The filled star is also switched to its active state, so that the state is pictured too.
        if (icon == BrandIcon::star(true))
            view->setActive(true);
        // The empty icon draws nothing; the coloured dot and the stars draw their own colours.
        QList<QColor> colours;
        // The empty icon is laid out but not listed as an exhibit, since the check that a control
        // draws something would fail for it.
        if (icon == BrandIcon::none()) {
            icons.append(view);
            continue;
        }
        // The teal dot must show teal. The two stars fall through both conditions and keep an
        // empty list, so for them it is only checked that something is drawn; the rest are
        // expected in ink.
        if (icon == BrandIcon::colourDot(songColour(SongColour::teal)))
            colours = {songColour(SongColour::teal)};
        else if (icon != BrandIcon::star(false) && icon != BrandIcon::star(true))
            colours = {ink};
        // The number is the place in the row and counts the empty icon as well: that one is at 5,
        // so the cassette after it is "icon 6".
        icons.append(show(QStringLiteral("icon %1").arg(icons.size()), view, colours));
    }
    // `ink` is captured by value because the drawing runs at paint time, when this function and
    // its locals are gone.
    icons.append(show("pixel note", new Sketch(QSize(24, 28), [ink](QPainter &p, Sketch *) { paintPixelNote(p, {2, 0}, 4 * interfaceScale(), ink); }), {ink}));
    // The logo art keeps its light colours in both appearances.
    QList<QColor> accents;
    // Resolved with `false` in both passes, to match artwork that does not change with the
    // appearance.
    for (AccentChoice accentChoice : allAccentChoices())
        accents.append(accentColour(false, accentChoice));
    // The width has room for six logos at 54 units, each 40 wide with 14 of space after it. An
    // accent beyond the sixth would be drawn outside the sketch and its colour would be reported
    // missing.
    icons.append(show("logo in every accent", new Sketch(QSize(6 * 54, 32), [](QPainter &p, Sketch *) {
        const double s = interfaceScale();
        int x = 0;
        for (AccentChoice accent : allAccentChoices()) {
            // The image set is held in a local while it is drawn, because `bestFor()` gives back a
            // pointer that is used straight away from it.
            const auto logo = LogoImage::tinted(QStringLiteral("Logo"), accent);
            p.drawImage(QRectF(x, 0, 40 * s, 20 * s), *logo->bestFor(2 * s));
            // The step is cut to whole pixels so that every logo starts on one. At 1.3 it is 70
            // instead of 70.2, and six steps end at 420 within a sketch 421 wide.
            x += int(54 * s);
        }
    }), accents));
    column->addWidget(rowOf(g, icons));

    column->addWidget(new SectionHeader(QStringLiteral("Song colours"), g));
    QList<QColor> songColours;
    // Two expected colours for each song colour: the solid one, which takes no appearance, and its
    // wash, which is resolved for this one.
    for (SongColour colour : allSongColours())
        songColours << songColour(colour) << songWashColour(colour, dark);
    // Eight columns of 60 units. In each, the wash fills the top 20 units and the solid colour the
    // units from 22 to 42, which leaves a gap of 2 between them and fits the height of 44.
    column->addWidget(show("song colours", new Sketch(QSize(8 * 60, 44), [dark](QPainter &p, Sketch *) {
        const double s = interfaceScale();
        int x = 0;
        for (SongColour colour : allSongColours()) {
            p.fillRect(QRectF(x, 0, 52 * s, 20 * s), songWashColour(colour, dark));
            p.fillRect(QRectF(x, 22 * s, 52 * s, 20 * s), songColour(colour));
            // The name is written on the wash strip, in the readable variant of the colour made
            // for this appearance. The solid strip below stays plain, so its colour is found
            // without text in the way.
            p.setPen(songReadableColour(colour, dark));
            p.setFont(appFont(Face::instrumentSansSemiBold, 12 * s));
            p.drawText(QRectF(x, 0, 52 * s, 20 * s), Qt::AlignCenter, title(colour));
            x += int(60 * s);
        }
    }, g), songColours));

    column->addWidget(new SectionHeader(QStringLiteral("Cards and layers"), g));
    // The face is 6 units smaller than the widget on the right and at the bottom, which leaves the
    // hard shadow room inside the frame. At scale 1.0 a card of 200 by 90 has a face of 194 by 84.
    auto *card = new Sketch(QSize(200, 90), [](QPainter &p, Sketch *self) {
        const double s = interfaceScale();
        const QRectF face(0, 0, self->width() - 6 * s, self->height() - 6 * s);
        // The order matters: the shadow goes down first, the panel fill covers the part of it
        // under the face, and the outline comes last so that the fill does not cut into it.
        paintHardShadow(p, self, face, 6 * s, 14 * s);
        p.setPen(Qt::NoPen);
        // Resolved from the widget at paint time, so the card takes the appearance set on the
        // gallery without being told of it.
        p.setBrush(Theme::panel.in(self));
        p.drawPath(continuousRoundedRect(face, 14 * s));
        paintOutlineCard(p, self, face, 2 * s, 14 * s);
    });
    // A bare QWidget without a layout has no size hint of its own, so it gets a fixed size before
    // the line and the outline are attached; otherwise the row could squeeze it to nothing.
    auto *page = new QWidget;
    page->setFixedSize(int(200 * s), int(90 * s));
    EmptyPageLine::attach(page, QStringLiteral("Nothing here yet. Drop a memo to start a song."), 13 * s, BodyWeight::medium, 0.6);
    outlineCard(page, 1.5 * s, 10 * s);
    auto *ring = new RingLayer;
    ring->setFixedSize(int(64 * s), int(64 * s));
    // A fraction between 0 and 1 shows both the filled arc and the rest of the ring. With 0 or 1
    // one of the two colours expected below would be missing.
    ring->setFraction(0.6, false);
    auto *squares = new PulsingSquares;
    squares->setFixedSize(int(70 * s), int(50 * s));
    squares->setSquares({0, 1, 2, 4, 6, 7, 9, 10}, 5);
    auto *bars = new BarsLayer;
    // Fixed at its own hint so that the row cannot stretch it.
    bars->setFixedSize(bars->sizeHint());
    auto *stillDots = new BreathingDotsView;
    stillDots->setFixedSize(int(140 * s), int(90 * s));
    // The dots view lives only during one paint and is drawn at a fixed moment, 1.3, so the
    // picture does not depend on when it is taken. It has to be given the sketch's size first, as
    // a new widget knows nothing of the space it will be drawn in.
    auto *band = new Sketch(QSize(140, 90), [](QPainter &p, Sketch *self) {
        BreathingDotsView dots(self);
        dots.resize(self->size());
        dots.renderAt(p, 1.3, true);
    });
    // The still dots, the band and the squares have no fixed colours to look for and are only
    // checked for drawing something. The ring's remainder is expected as ink at 0.14 over the
    // page.
    column->addWidget(rowOf(g, {show("raised card", card, {Theme::panel.resolve(dark), shadow, ink}),
                                show("empty page line", page, {ink}),
                                show("ring", ring, {accent, over(ink, 0.14, paper)}),
                                show("pulsing squares", squares, {}) /* its opacity follows the pulse */,
                                show("bars", bars, {accent}),
                                show("still dots", stillDots, {}),
                                show("breathing band", band, {})}));

    column->addWidget(new SectionHeader(QStringLiteral("Best takes"), g));
    // Both stars are fixed at their own hint. The first is marked as picked and the second left as
    // it comes, and both are expected in gold with an ink edge, so it takes the saved picture to
    // tell the two states apart.
    auto *picked = new TakeStar(g);
    picked->setPicked(true);
    picked->setFixedSize(picked->sizeHint());
    auto *starred = new TakeStar(g);
    starred->setFixedSize(starred->sizeHint());
    column->addWidget(rowOf(g, {show("best-take star", picked, {TakeStar::gold(), ink}),
                                show("starred star", starred, {TakeStar::gold(), ink})}));
    // Any spare height goes below the last row and leaves the spacing between the sections as it
    // was set.
    column->addStretch(1);
    return gallery;
}

// Adds nothing to DesignTest. It gives these tests one suite name, and the scale, the clock and
// the other set-up come from the base.
class GalleryTest : public DesignTest
{
};

// Each control shows inside its own frame: drawn (not the bare page) and in the
// colours it is made of for the appearance.
void expectExhibitsDrawn(const QImage &image, const QWidget *gallery, const QList<Exhibit> &exhibits, bool dark)
{
    // A control counts as undrawn when every pixel of its frame is close to this colour.
    const QColor page = Theme::paper.resolve(dark);
    for (const Exhibit &exhibit : exhibits) {
        // The trace puts the exhibit's name on each failure below, as the same few checks run for
        // dozens of controls.
        SCOPED_TRACE(exhibit.name.toStdString());
        // The frame is in the gallery's coordinates and is used directly as pixels of the picture,
        // so this check is meant for pictures with one pixel to a unit.
        const QRect frame(exhibit.widget->mapTo(gallery, QPoint(0, 0)), exhibit.widget->size());
        // `isVisibleTo()` asks whether the control would show if the gallery did, so it also works
        // for a gallery that was rendered without being shown. An ASSERT that fails here leaves
        // this helper, which skips the remaining exhibits, while the test that called it goes on.
        ASSERT_TRUE(exhibit.widget->isVisibleTo(gallery));
        ASSERT_FALSE(frame.isEmpty());
        // `QImage::copy()` fills whatever lies outside the picture with empty pixels. Those would
        // count as something drawn, so a frame that sticks out is refused first.
        ASSERT_TRUE(image.rect().contains(frame));
        const QImage part = image.copy(frame);
        // A single pixel that differs from the page is enough. The colour checks after it say
        // whether the right thing was drawn.
        EXPECT_LT(countNear(part, page), part.width() * part.height()) << "nothing drawn";
        // The tolerance of 12 lets blending at edges and rounding through, and asking for 3 pixels
        // keeps one stray pixel from passing for the colour.
        for (const QColor &colour : exhibit.colours)
            EXPECT_GE(countNear(part, colour, 12), 3) << "no " << colour.name().toStdString();
        // Here the tolerance is only 3, so that a neighbouring shade, such as the edge between two
        // other colours, is not taken for the colour that must be gone.
        for (const QColor &colour : exhibit.absent)
            EXPECT_EQ(countNear(part, colour, 3), 0) << colour.name().toStdString() << " shows";
    }
}

// Four passes, light and dark at each scale. The window is really shown and activated here, unlike
// in most tests below, because the mark on the focused button needs true keyboard focus.
TEST_F(GalleryTest, DrawsEveryControlInItsColoursInBothAppearancesAtTwoScales)
{
    // The pictures at scale 1.0, light at 0 and dark at 1. The later scale is compared with them,
    // so 1.0 has to stay first in the loop.
    QImage first[2];
    for (double scale : {1.0, 1.3}) {
        // Has to come before the gallery is built, since its sizes and spacings are worked out
        // from the scale at that point.
        useScale(scale);
        for (bool dark : {false, true}) {
            SCOPED_TRACE(dark ? "dark" : "light");
            SCOPED_TRACE(scale);
            BrandButton *focused = nullptr;
            QList<Exhibit> exhibits;
            auto gallery = buildGallery(dark, focused, exhibits);
            // The gallery is sized to its hint so that each control gets its full room and the
            // width grows with the scale, which is checked at the end of the pass.
            gallery->resize(gallery->sizeHint());
            gallery->show();
            gallery->activateWindow();
            // `setFocus()` gives a widget the real focus only in an active window, so the test
            // waits for that and stops here if it does not come.
            ASSERT_TRUE(QTest::qWaitForWindowActive(gallery.get()));
            // Focus arrives as if by the Tab key, and the input mode is then told of a press with
            // `true`. Together they bring out the focus mark, which is the accent expected on this
            // button.
            focused->setFocus(Qt::TabFocusReason);
            InputMode::shared().notePress(true);
            // Lets the events queued by the focus change and the layout run before the picture is
            // taken.
            QCoreApplication::processEvents();
            const QImage image = render(gallery.get());
            // Gives names such as gallery-dark-1.3.png, so the four passes do not write over one
            // another.
            const QString name = QStringLiteral("gallery-%1-%2.png").arg(dark ? "dark" : "light").arg(scale, 0, 'f', 1);
            savePicture(image, name);
            // A corner inside the margin, where no control reaches, shows whether the page itself
            // follows the appearance.
            EXPECT_TRUE(near(image.pixelColor(2, 2), Theme::paper.resolve(dark)));
            expectExhibitsDrawn(image, gallery.get(), exhibits, dark);
            if (scale == 1.0) {
                first[dark ? 1 : 0] = image;
            } else {
                // The width should grow by nearly 1.3 times. Asking for 1.2 leaves room for the
                // many lengths cut to whole pixels and still catches a layout that ignored the
                // scale: 1000 pixels have to become more than 1200.
                EXPECT_GT(image.width(), first[dark ? 1 : 0].width() * 1.2);
            }
            // InputMode is shared, so it is set back here; otherwise the next pass would begin
            // with the mode this one left.
            InputMode::shared().notePress(false);
        }
    }
}

// Draws the real settings section without showing a window, and finds its buttons and swatches
// through its own accessors, so new choices are checked without a change here.
TEST_F(GalleryTest, DrawsTheAppearanceSectionsControlsInTheirColours)
{
    for (double scale : {1.0, 1.3}) {
        useScale(scale);
        for (bool dark : {false, true}) {
            SCOPED_TRACE(dark ? "dark" : "light");
            SCOPED_TRACE(scale);
            AppearanceSettings section;
            setAppearanceOverride(&section, dark);
            section.setAutoFillBackground(true);
            // At least 560 units wide, while the height of 0 leaves the section's own height as it
            // is.
            section.resize(section.sizeHint().expandedTo(QSize(int(560 * scale), 0)));
            const QImage image = render(&section);
            savePicture(image, QStringLiteral("appearance-section-%1-%2.png").arg(dark ? "dark" : "light").arg(scale, 0, 'f', 1));
            EXPECT_TRUE(near(image.pixelColor(2, 2), Theme::paper.resolve(dark)));

            const QColor ink = Theme::ink.resolve(dark);
            QList<Exhibit> exhibits;
            // Each button is expected to show ink whether it is the chosen one or not, so the test
            // does not depend on which choice is set.
            for (ChoiceButton *button : section.themeButtons() + section.sizeButtons())
                exhibits.append({QStringLiteral("choice ") + button->text(), button, {ink}});
            // Each swatch needs its own accent and ink as well, for all the accents and not just
            // the chosen one.
            for (AccentSwatch *swatch : section.swatches())
                exhibits.append({QStringLiteral("swatch ") + title(swatch->choice()), swatch, {accentColour(dark, swatch->choice()), ink}});
            // Exactly one moon is expected in the section. A second one would mean that another
            // button got the icon, and the exhibit below looks only at the first.
            const auto moons = section.findChildren<HalfMoonIcon *>();
            ASSERT_EQ(moons.size(), 1);
            // The moon's halves are cream and navy whatever the appearance.
            exhibits.append({QStringLiteral("moon"), moons.first(), {srgb(0xF5EEDD), srgb(0x0E1430)}});
            expectExhibitsDrawn(image, &section, exhibits, dark);
        }
    }
}


// ---- good bits, "Probably nothing" and the description chips -----------------------------------

TEST_F(GalleryTest, GoodBitsListRowsInTimeOrderAndHidesWithoutBits)
{
    GoodBitsSection section;
    EXPECT_TRUE(section.isHidden()) << "no bits, no section, not even the header";
    EXPECT_TRUE(section.findChildren<SectionHeader *>().isEmpty());

    // Starts are given in seconds and shown as clock times: 40 is 0:40, 120 is 2:00 and 200 is
    // 3:20. The rows are compared with the names by index, so their order as children has to be
    // the order in time.
    section.setStarts({40, 120, 200});
    EXPECT_FALSE(section.isHidden());
    QList<PlainWholeButton *> rows = section.findChildren<PlainWholeButton *>();
    ASSERT_EQ(rows.size(), 3);
    const QStringList names{"Good bit 1 of 3, 0:40", "Good bit 2 of 3, 2:00", "Good bit 3 of 3, 3:20"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[i]->accessibleName(), names[i]);
        EXPECT_EQ(rows[i]->toolTip(), "Play this good bit");
    }
    // From an hour on, the hours come first and the minutes take two digits: 3725 = 3600 + 2 × 60
    // + 5 gives 1:02:05. Below an hour the minutes are not padded, as in 1:04 for 64.
    EXPECT_EQ(GoodBitsSection::clockText(3725), "1:02:05");
    EXPECT_EQ(GoodBitsSection::clockText(64), "1:04");
    EXPECT_EQ(GoodBitsSection::rowText(2, 3), "Good bit 2 of 3");

    // Both signals are recorded before any click, and the exact comparison afterwards proves two
    // things: the row sent its own start, 120, and the jump button did not send a start of its own
    // as well.
    std::vector<double> played;
    int jumps = 0;
    QObject::connect(&section, &GoodBitsSection::playFrom, [&](double s) { played.push_back(s); });
    QObject::connect(&section, &GoodBitsSection::jumpToGoodBit, [&] { ++jumps; });
    rows[1]->click();
    const auto buttons = section.findChildren<BrandButton *>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons[0]->text(), "Jump to the good bit");
    buttons[0]->click();
    EXPECT_EQ(played, std::vector<double>{120});
    EXPECT_EQ(jumps, 1);

    for (bool dark : {false, true}) {
        setAppearanceOverride(&section, dark);
        section.setAutoFillBackground(true);
        // The minimum size gives the picture some room around the rows when their hint is smaller
        // than 360 by 220.
        section.resize(section.sizeHint().expandedTo(QSize(360, 220)));
        const QImage image = render(&section);
        ASSERT_FALSE(image.isNull()) << section.sizeHint().width() << "x" << section.sizeHint().height();
        savePicture(image, QStringLiteral("good-bits-%1.png").arg(dark ? "dark" : "light"));
        EXPECT_GT(countNear(image, Tint::shared().accentColour().resolve(dark)), 20) << "diamonds and times in the accent";
    }
    // An emptied list must hide the section again, so that one widget can be reused for a memo
    // without good bits.
    section.setStarts({});
    EXPECT_TRUE(section.isHidden());
}

// Follows the page from no memos to one, to two and back to none. The remove button exists only
// while there are memos, so it is asked for anew at every step and never kept.
TEST_F(GalleryTest, ProbablyNothingCountsItsMemosAndRemovesThemAll)
{
    JunkView page;
    EXPECT_EQ(page.count(), 0);
    EXPECT_EQ(page.removeAllButton(), nullptr);
    // The explanation is looked for among all the painted texts by its words, so its place on the
    // page may change without breaking this.
    const auto lines = page.findChildren<PaintedText *>();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](PaintedText *l) { return l->text() == JunkView::explanation(); }));
    // The page's heading is the one every page has: its title and count at the pages' size.
    const auto headings = page.findChildren<PageHeading *>();
    ASSERT_EQ(headings.size(), 1);
    EXPECT_EQ(headings[0]->title(), "Probably nothing");
    // The page has one count line, and it is the heading's own. This pointer is used again after
    // the memos change, so the test also relies on the line being updated in place and not
    // replaced.
    const auto counts = page.findChildren<CountLine *>();
    ASSERT_EQ(counts.size(), 1);
    EXPECT_EQ(counts[0], headings[0]->countLine());
    EXPECT_EQ(counts[0]->count(), 0);

    // An id is all that is filled in, as the count, the button's label and the removal need
    // nothing else.
    Memo one;
    one.id = "new";
    page.setMemos({one});
    ASSERT_NE(page.removeAllButton(), nullptr);
    // The label carries the number, and the count line's noun turns singular at one, which is why
    // the list is first set to a single memo.
    EXPECT_EQ(page.removeAllButton()->text(), "Remove all 1");
    EXPECT_EQ(counts[0]->noun(), "memo");
    Memo two;
    two.id = "old";
    page.setMemos({one, two});
    EXPECT_EQ(page.removeAllButton()->text(), "Remove all 2");
    EXPECT_EQ(page.removeAllButton()->toolTip(), "Take them all out of Vellory. Your originals stay in Voice Memos.");
    QStringList removed;
    QObject::connect(&page, &JunkView::removeAll, [&](const QStringList &ids) { removed = ids; });
    page.removeAllButton()->click();
    // The extra brackets keep the comma in the braces from splitting the macro's argument in two.
    // The order is checked because the ids are handed over as a list.
    EXPECT_EQ(removed, (QStringList{"new", "old"})) << "in list order";

    page.setAutoFillBackground(true);
    page.resize(QSize(640, 200));
    savePicture(render(&page), QStringLiteral("probably-nothing.png"));
    page.setMemos({});
    EXPECT_EQ(page.removeAllButton(), nullptr);
}

// Each reading is a pair. The first part is what the chip shows and what its accessible name says,
// and the second is the search word that the tooltip names: "Keys" stands there for "piano".
TEST_F(GalleryTest, DescriptionChipsShowEachReadingAndTakeItOut)
{
    DescribeChips chips;
    EXPECT_TRUE(chips.isHidden()) << "a search without readings shows no row";
    chips.setReadings({{"Keys", "piano"}, {"minor", "dark"}, {"slow", "slow"}});
    EXPECT_FALSE(chips.isHidden());
    // The row reads out all its readings as one sentence, joined with commas, besides the name
    // each remove button has.
    EXPECT_EQ(chips.accessibleName(), "Searching for Keys, minor, slow");
    const QList<QAbstractButton *> buttons = chips.removeButtons();
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_EQ(buttons[0]->toolTip(), "Take piano out of the search");
    EXPECT_EQ(buttons[0]->accessibleName(), "Remove Keys");
    const auto labels = chips.findChildren<PaintedText *>();
    // Dots stand between the chips and not after them, so three readings have two.
    EXPECT_EQ(std::count_if(labels.begin(), labels.end(), [](PaintedText *l) { return l->text() == "·"; }), 2);
    QString taken;
    QObject::connect(&chips, &DescribeChips::removeReading, [&](const QString &word) { taken = word; });
    // The third button must send its own word. The chips only report the click here; the readings
    // change when `setReadings()` is called.
    buttons[2]->click();
    EXPECT_EQ(taken, "slow");

    for (bool dark : {false, true}) {
        setAppearanceOverride(&chips, dark);
        chips.setAutoFillBackground(true);
        // A row of chips may ask for less than the picture needs, so it gets at least 360 by 40.
        chips.resize(chips.sizeHint().expandedTo(QSize(360, 40)));
        const QImage image = render(&chips);
        ASSERT_FALSE(image.isNull()) << chips.sizeHint().width() << "x" << chips.sizeHint().height();
        savePicture(image, QStringLiteral("describe-chips-%1.png").arg(dark ? "dark" : "light"));
        EXPECT_GT(countNear(image, Tint::shared().washColour().resolve(dark)), 50) << "capsules in the accent wash";
    }
    chips.setReadings({});
    EXPECT_TRUE(chips.isHidden());
}

// The Names page: style rows with their examples, the preview of renames, the result line
// and the confirmation sheet, in their colours.
TEST_F(GalleryTest, DrawsTheNamesPageInItsColours)
{
    // The source is set up once and serves every pass: five previews, numbered 90 to 94 in their
    // new names, and a rename that reports 12 memos. Those are the numbers the page is expected to
    // repeat.
    test::FakeNamesSource source;
    for (int i = 0; i < 5; ++i)
        source.previews.append({QString::number(i), QStringLiteral("New Recording %1").arg(i + 1),
                                QStringLiteral("PorchLight_Chorus_Fmin_%1").arg(90 + i)});
    source.renamed = 12;
    for (double scale : {1.0, 1.3}) {
        useScale(scale);
        for (bool dark : {false, true}) {
            SCOPED_TRACE(dark ? "dark" : "light");
            SCOPED_TRACE(scale);
            // A QPointer, because the dialog deletes itself on closing and takes the sheet with
            // it; the pointer then turns null instead of dangling. It is declared before the page,
            // whose function fills it by reference.
            QPointer<ConfirmSheet> question;
            // Stands in for the page's way of asking: it builds the dialog, keeps hold of the
            // sheet inside and returns the dialog for the page to handle. The answer function is
            // moved into the sheet, so the sheet's buttons are what can reply.
            NamingSettings page(source, [&question](QWidget *window, std::function<void(bool)> answer) -> QDialog * {
                auto *dialog = new QDialog(window);
                dialog->setAttribute(Qt::WA_DeleteOnClose);
                auto *layout = new QVBoxLayout(dialog);
                // Without margins the dialog is just the sheet, with no rim of its own around it.
                layout->setContentsMargins(0, 0, 0, 0);
                question = new ConfirmSheet(QStringLiteral("Rename every memo?"),
                                            QStringLiteral("They'll all be named in this style. Ctrl+Z undoes it."),
                                            QStringLiteral("Rename"), QStringLiteral("Cancel"), false, std::move(answer));
                layout->addWidget(question);
                return dialog;
            });
            setAppearanceOverride(&page, dark);
            page.setAutoFillBackground(true);
            page.resize(page.sizeHint().expandedTo(QSize(int(560 * scale), int(640 * scale))));
            // Asks and answers yes at once, so the picture has the result line in it. The motion
            // is finished because the line would otherwise be caught on its way in.
            page.askRenameAll();
            page.renameAll(true);
            page.finishMotion();
            const QString prefix = QStringLiteral("names-page-%1-%2").arg(dark ? "dark" : "light").arg(scale, 0, 'f', 1);
            const QImage image = render(&page);
            savePicture(image, prefix + ".png");
            EXPECT_EQ(page.previewLines().size(), 5);
            // The 12 comes from the source's `renamed` and not from the five previews, which shows
            // that the page reports what was done and not what it listed.
            EXPECT_EQ(page.result(), QString("Renamed 12 memos. Ctrl+Z undoes it."));

            const QColor ink = Theme::ink.resolve(dark);
            const QColor accent = accentColour(dark, AccentChoice::blue);
            const QColor wash = Tint::shared().washColour().resolve(dark);
            const QColor card = Theme::card.resolve(dark);
            // A row is expected on the wash when it is selected and on the card colour when not,
            // so the list follows the page's own selection.
            QList<Exhibit> exhibits{{QStringLiteral("rename button"), page.renameButton(), {accent, ink}}};
            for (SchemeRow *row : page.rows())
                exhibits.append({title(row->option()), row, {row->selected() ? wash : card, ink}});
            // The first row is listed a second time, for the accent of its mark alone. This relies
            // on the first style being the selected one.
            exhibits.append({QStringLiteral("selected mark"), page.rows()[0], {accent}});
            expectExhibitsDrawn(image, &page, exhibits, dark);

            // Asked again, so that a live sheet exists to be pictured; the ASSERT makes sure there
            // is one before it is used.
            page.askRenameAll();
            ASSERT_TRUE(question);
            // The sheet is sized and drawn by itself instead of through its dialog. It serves as
            // its own gallery in the check below, so its frame begins at (0, 0).
            question->resize(question->sizeHint());
            const QImage asking = render(question);
            savePicture(asking, prefix + "-confirm.png");
            QList<Exhibit> sheet{{QStringLiteral("confirm sheet"), question, {Theme::panel.resolve(dark), ink, accent}}};
            expectExhibitsDrawn(asking, question, sheet, dark);
            // Answers the second question with no, so the pass does not end with it still waiting
            // for a reply.
            page.renameAll(false);
        }
    }
}

// ---- tidy names: the sheet, the banner and the big-change card ---------------------------------

TEST_F(GalleryTest, DrawsTheTidyViewsInTheirColours)
{
    // One source for both appearances. Each pass builds its own sheet and banner on it, and hands
    // the choices over afresh.
    test::FakeTidySource source;
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const QColor ink = Theme::ink.resolve(dark);
        const QColor accent = accentColour(dark, AccentChoice::blue);
        const QColor wash = Tint::shared().washColour().resolve(dark);
        const QColor card = Theme::card.resolve(dark);
        const QString look = dark ? "dark" : "light";

        TidySheet sheet(source);
        // The choices are handed over once the sheet exists and before it is measured, so the size
        // hint and the rows below already include them.
        source.pendingChoices(test::FakeTidySource::choices());
        setAppearanceOverride(&sheet, dark);
        sheet.resize(sheet.sizeHint());
        const QImage image = render(&sheet);
        savePicture(image, "tidy-sheet-" + look + ".png");
        QList<Exhibit> exhibits{{QStringLiteral("rename button"), sheet.renameButton(), {accent, ink}},
                                {QStringLiteral("close"), sheet.closeButton(), {ink}}};
        for (SchemeRow *row : sheet.rows())
            exhibits.append({title(row->option()), row, {row->selected() ? wash : card, ink}});
        expectExhibitsDrawn(image, &sheet, exhibits, dark);

        MessyNamesBanner banner(source);
        setAppearanceOverride(&banner, dark);
        // The width is set to 640 and the height is the banner's own, as a strip across the page
        // would have.
        banner.resize(QSize(640, banner.sizeHint().height()));
        const QImage strip = render(&banner);
        savePicture(strip, "messy-banner-" + look + ".png");
        // At least a third of the strip has to be in the wash. That shows the ground is filled and
        // leaves room for the words and buttons on it.
        EXPECT_GE(countNear(strip, wash, 12), strip.width() * strip.height() / 3);
        expectExhibitsDrawn(strip, &banner, {{QStringLiteral("tidy them"), banner.tidyButton(), {accent, ink}}}, dark);

        BigChangeCards cards(clock, Defaults::shared());
        // The view is made before a card is shown, so it has to notice the new card by itself. The
        // id passed with the card is what gives it something to undo, and with it the button
        // checked below.
        BigChangeCardView view(cards, [] {});
        cards.show("Songs combined.", QUuid::createUuid());
        view.finishMotion();
        setAppearanceOverride(&view, dark);
        view.resize(view.sizeHint());
        const QImage cardImage = render(&view);
        savePicture(cardImage, "big-change-card-" + look + ".png");
        expectExhibitsDrawn(cardImage, &view, {{QStringLiteral("undo"), view.undoButton(), {accent, ink}}}, dark);
        // The expected colours above are looked for inside the undo button only, so the card's own
        // ground is checked here.
        EXPECT_GE(countNear(cardImage, card, 12), 100);
    }
}

// ---- new memos: the marks, the sheet and the page of memos sorted while away ----

TEST_F(GalleryTest, NewMemoMarksInTheirColoursAndSizes)
{
    // 1.25 is used on purpose for sizes that do not come out whole: a dot of 10 becomes 12.5 and
    // has to be rounded up to 13.
    for (double scale : {1.0, 1.25}) {
        DesignTest::useScale(scale);
        for (bool dark : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(dark ? "dark" : "light").arg(scale).toStdString());
            const QColor accent = Tint::shared().accentColour().resolve(dark);
            const QColor ink = Theme::ink.resolve(dark);
            QWidget frame;
            setAppearanceOverride(&frame, dark);
            frame.setAutoFillBackground(true);
            frame.resize(int(240 * scale), int(60 * scale));
            auto *glow = new NewMemoGlow(true, 8 * scale, &frame);
            // The glow is placed around a card of 120 by 36 units. `placeAround()` widens the
            // frame by 3 units on each side, rounded: at 1.25 the card is 150 wide, 3.75 rounds to
            // 4, and the glow is 158.
            glow->setGeometry(NewMemoGlow::placeAround(QRect(int(10 * scale), int(10 * scale), int(120 * scale), int(36 * scale))));
            auto *pill = new NewMemoPill(&frame);
            // The pill and the dot stand well apart from the glow, because their parts of the
            // picture are cut out below and counted on their own.
            pill->move(int(150 * scale), int(20 * scale));
            pill->resize(pill->sizeHint());
            auto *dot = new NewDot(&frame);
            dot->move(int(210 * scale), int(24 * scale));
            dot->resize(dot->sizeHint());
            const QImage image = render(&frame);
            savePicture(image, QStringLiteral("new-marks-%1-%2.png").arg(dark ? "dark" : "light").arg(scale, 0, 'f', 2));
            EXPECT_EQ(dot->sizeHint(), QSize(int(std::ceil(10 * scale)), int(std::ceil(10 * scale))));
            EXPECT_EQ(glow->geometry().width(), int(120 * scale) + 2 * int(std::lround(3 * scale)));
            const QImage pillPart = image.copy(QRect(pill->pos(), pill->size()));
            EXPECT_GT(countNear(pillPart, accent), 10) << "the accent capsule";
            // Thin text is mostly edge pixels blended with the capsule, hence the wide tolerance
            // of 40 and the small count.
            EXPECT_GT(countNear(pillPart, dark ? QColor(0x0E1430) : QColor(0xF5EEDD), 40), 2) << "its text turned round";
            const QImage dotPart = image.copy(QRect(dot->pos(), dot->size()));
            EXPECT_GT(countNear(dotPart, ink, 40), 3) << "the ring";
            EXPECT_EQ(pill->accessibleName(), "New");
            EXPECT_EQ(dot->accessibleName(), "Has new memos");
        }
    }
    // The scale goes back to 1.0 before the last check, which gives its sizes unscaled.
    DesignTest::useScale(1.0);
    // With `false` as its first argument the glow has nothing to show and has to be hidden,
    // instead of lying invisibly over a card.
    NewMemoGlow hidden(false, 8);
    EXPECT_TRUE(hidden.isHidden());
}

// Checks the sheet's words, buttons and keys for every kind of count first, then its measures at
// two scales, and finally its colours.
TEST_F(GalleryTest, NewMemosSheetCountsAndButtons)
{
    struct Case
    {
        // How many memos arrived, and how many of them seem to belong to a song. The second number
        // decides whether there is anything to sort, and so which buttons the sheet has.
        int memos, matches;
        const char *title;
        const char *body;
        QStringList buttons;
    } cases[] = {
        {1, 1, "1 new memo.", "1 looks like it goes with songs you've got.", {"Sort them", "Leave them loose"}},
        {4, 0, "4 new memos.", "None of them match a song yet. They'll wait in Loose ideas.", {"Got it"}},
        {5, 3, "5 new memos.", "3 look like they go with songs you've got.", {"Sort them", "Leave them loose"}},
        {0, 0, "0 new memos.", "None of them match a song yet. They'll wait in Loose ideas.", {"Got it"}},
    };
    // The cases cover the singular in both sentences, a plural of each, no match at all, and zero
    // memos, which take the plural. Without a match there is one button, so the sorting signal
    // must not come.
    for (const Case &c : cases) {
        NewMemosSheet sheet;
        sheet.setCounts(c.memos, c.matches);
        EXPECT_EQ(sheet.title(), c.title);
        EXPECT_EQ(sheet.body(), c.body);
        QStringList texts;
        for (BrandButton *b : sheet.buttons())
            texts.append(b->text());
        EXPECT_EQ(texts, c.buttons);
        int sorted = 0, closed = 0;
        QObject::connect(&sheet, &NewMemosSheet::sortThem, [&] { ++sorted; });
        QObject::connect(&sheet, &NewMemosSheet::closeWithoutSorting, [&] { ++closed; });
        // Both keys are sent in every case. With matches, Return sorts and Escape closes, one
        // signal each. Without matches Return closes too, so the two keys together have to report
        // the closing just once.
        QTest::keyClick(&sheet, Qt::Key_Return);
        QTest::keyClick(&sheet, Qt::Key_Escape);
        EXPECT_EQ(sorted, c.matches > 0 ? 1 : 0);
        EXPECT_EQ(closed, 1) << "Return on Got it, or Escape on Leave them loose";
    }
    // The sheet's width holds its inset, and the longest sentence wraps inside it, whole.
    for (const double scale : {1.0, 1.3}) {
        useScale(scale);
        NewMemosSheet sheet;
        sheet.setCounts(4, 0);
        sheet.resize(sheet.sizeHint());
        sheet.show();
        // The positions of the texts and buttons are settled by a layout that has run, so the
        // sheet is shown before they are measured.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
        // The inset is rounded as the sheet is expected to round it: 30 units are 39 pixels at
        // 1.3, and the width of 440 becomes 572.
        const int inset = int(std::lround(30 * scale));
        EXPECT_EQ(sheet.width(), std::lround(440 * scale)) << scale;
        EXPECT_EQ(sheet.buttons().first()->mapTo(&sheet, QPoint()).x(), inset) << scale;
        const auto *body = sheet.findChild<WrappedText *>();
        ASSERT_TRUE(body);
        EXPECT_LE(body->geometry().right(), sheet.width() - inset) << scale;
        // The height a text needs depends on its width. Comparing the real height with the need at
        // the real width shows that no line is cut off.
        EXPECT_GE(body->height(), body->heightForWidth(body->width())) << "every line shows at " << scale;
        // More than the height of one line at that width proves that the sentence really wraps,
        // since the check on its right edge would also pass for a short text.
        EXPECT_GT(body->heightForWidth(body->width()), QFontMetrics(appFont(Face::instrumentSansRegular, 16 * scale)).height())
            << "two lines at " << scale;
    }
    // The colour checks run at scale 1.0, so the scale left by the loop above is set back.
    useScale(1.0);
    for (bool dark : {false, true}) {
        NewMemosSheet sheet;
        setAppearanceOverride(&sheet, dark);
        sheet.setCounts(5, 3);
        sheet.resize(sheet.sizeHint());
        // The buttons' motion is brought to its end, so the picture shows them at rest.
        for (BrandButton *b : sheet.buttons())
            b->finishMotion();
        const QImage image = render(&sheet);
        savePicture(image, QStringLiteral("new-memos-sheet-%1.png").arg(dark ? "dark" : "light"));
        // More than half of the sheet has to be its ground colour. The two values are written out
        // here instead of being taken from a token, so a change to the ground has to be made here
        // too.
        EXPECT_GT(countNear(image, dark ? QColor(0x1B265B) : QColor(0xF5EEDD)), image.width() * image.height() / 2);
        EXPECT_GT(countNear(image, Tint::shared().accentColour().resolve(dark), 12), 50) << "the heading";
    }
}

TEST_F(GalleryTest, SortedWhileAwayRowsPutBackAndLooksGood)
{
    AutoSortedView page;
    // A row is the memo's id, its title and the song it went to. The second repeats its id as the
    // title, and the third has 300 wide letters to test the cutting of long titles.
    const QList<AutoSortedView::Row> rows = {
        {"a", "Harbour take 3", "Harbour"},
        {"gone", "gone", "Keep Falling"},
        {"c", QString(300, QLatin1Char('W')), "A song name that goes on and on"},
    };
    page.setRows(rows);
    QStringList putBack;
    int looksGood = 0;
    QObject::connect(&page, &AutoSortedView::putBack, [&](const QString &id) { putBack.append(id); });
    QObject::connect(&page, &AutoSortedView::looksGood, [&] { ++looksGood; });
    ASSERT_EQ(page.undoButtons().size(), 3);
    // Putting back only sends the row's id. The rows stay as they are until `setRows()` is called,
    // which is why the third one can still be measured further down.
    page.undoButtons()[1]->click();
    page.looksGoodButton()->click();
    EXPECT_EQ(putBack, QStringList{"gone"});
    EXPECT_EQ(looksGood, 1);
    EXPECT_EQ(page.looksGoodButton()->toolTip(), "Keep them all and clear this list");
    EXPECT_EQ(page.undoButtons()[0]->toolTip(), "Put it back in Loose ideas");

    for (bool dark : {false, true}) {
        setAppearanceOverride(&page, dark);
        page.setAutoFillBackground(true);
        page.resize(640, 360);
        page.looksGoodButton()->finishMotion();
        const QImage image = render(&page);
        savePicture(image, QStringLiteral("sorted-while-away-%1.png").arg(dark ? "dark" : "light"));
        QWidget *row = page.rowWidgets()[0];
        // The height is that of scale 1.0, the scale in force here.
        EXPECT_EQ(row->height(), 52);
        EXPECT_LE(page.rowWidgets()[2]->width(), 640) << "a long title is cut, not widening the row";
        const QImage part = image.copy(QRect(row->mapTo(&page, QPoint(0, 0)), row->size()));
        // The row's face has to cover at least a third of it. Face and ink swap their two colours
        // between light and dark.
        EXPECT_GT(countNear(part, dark ? QColor(0x0E1430) : QColor(0xF5EEDD)), part.width() * part.height() / 3);
        EXPECT_GT(countNear(part, dark ? QColor(0xF5EEDD) : QColor(0x0E1430), 20), 40) << "border and text";
    }
    page.setRows({});
    EXPECT_TRUE(page.rowWidgets().isEmpty());
}

// ---- app menus -----------------------------------------------------------------------------

// A card of every row kind, lit, open side menu, destructive, heading, divider, disabled,
// trailing icon and the typing row, drawn in its colours.
TEST_F(GalleryTest, DrawsAMenuCardOfEveryRowKind)
{
    // A fixed area takes the place of the real screen, so where the menu is put does not depend on
    // the machine. It is a static setting and is cleared at the end of the test.
    BrandMenuController::visibleAreaForTest = QRectF(0, 0, 1600, 1000);
    for (double scale : {1.0, 1.3}) {
        useScale(scale);
        for (bool dark : {false, true}) {
            SCOPED_TRACE(dark ? "dark" : "light");
            SCOPED_TRACE(scale);
            BrandMenuItem info = BrandMenuItem::action(QStringLiteral("Info"), BrandIcon::symbol(QStringLiteral("info.circle"), IconMove::pop), [] {});
            info.shortcut = QStringLiteral("Ctrl+I");
            BrandMenuItem remove = BrandMenuItem::action(QStringLiteral("Remove from Vellory"), BrandIcon::broom(), [] {});
            remove.destructive = true;
            // A row can have a second action at its end with an icon and a tooltip of its own,
            // apart from what the row itself does.
            BrandMenuItem part = BrandMenuItem::action(QStringLiteral("B section"), BrandIcon::none(), [] {});
            part.trailing = BrandMenuItem::Trailing{QStringLiteral("trash"), QStringLiteral("Take this part out of every menu"), [] {}};
            BrandMenuItem off = BrandMenuItem::action(QStringLiteral("Nothing to do"), BrandIcon::none(), [] {});
            off.enabled = false;
            // The places are used by number below: the side menu's row is 1 and the typing row is
            // 6, with the divider and the heading counted. A row added above them moves both
            // numbers.
            const BrandMenuItems rows = {
                info,
                BrandMenuItem::submenu(QStringLiteral("Move to"), BrandIcon::symbol(QStringLiteral("tray.and.arrow.down"), IconMove::dip),
                                       {BrandMenuItem::action(QStringLiteral("New song"), BrandIcon::cassettePlus(), [] {})}),
                BrandMenuItem::divider(),
                BrandMenuItem::headingRow(QStringLiteral("Your parts")),
                part,
                off,
                BrandMenuItem::input(QStringLiteral("Custom…"), BrandIcon::symbol(QStringLiteral("pencil"), IconMove::wiggle),
                                     QStringLiteral("Section name"), 24, [](const QString &) {}),
                remove,
            };
            // A QPointer, as the menu is not owned by the test and is deleted some time after it
            // closes.
            QPointer<BrandMenuController> menu = BrandMenuController::open(rows, nullptr, 1, {300, 300});
            ASSERT_TRUE(menu);
            QCoreApplication::processEvents();
            // Picking the typing row turns it into a field and makes it the lit row, so the side
            // menu's row is no longer lit by the pointer when it is checked.
            menu->pick(6, false);
            // Every key is sent with the same key code and a different text, so the field must
            // take what the text says. Reading the code would give the same letter five times.
            for (const char *c : {"V", "e", "r", "s", "e"})
                menu->handleKey(MenuKey{Qt::Key_A, {}, QString::fromLatin1(c)});
            BrandMenuPanel *panel = menu->rootPanel();
            panel->finishMotion();
            // Set on the panel itself, since the menu is opened without a parent from which it
            // could take the appearance.
            setAppearanceOverride(panel, dark);
            // The card is painted straight into an image filled with paper, instead of being
            // grabbed like the other widgets. That gives its corners a known ground.
            QImage image(panel->size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Theme::paper.resolve(dark));
            {
                // The painter lives in a block of its own so that it has finished with the image
                // before the image is saved and read.
                QPainter painter(&image);
                panel->paintCard(painter);
            }
            savePicture(image, QStringLiteral("menu-card-%1-%2.png").arg(dark ? "dark" : "light").arg(scale, 0, 'f', 1));
            const QColor card = dynamicColour(0xFBF7EC, 0x1B265B).resolve(dark);
            const QColor ink = Theme::ink.resolve(dark);
            const QColor red = dynamicColour(0xE5484D, 0xE5484D).resolve(dark); // the menu's own red
            const QColor wash = Tint::shared().washColour().resolve(dark);
            const QColor accent = accentColour(dark, AccentChoice::blue);
            // The card holds all five colours at once: its ground, the text, the red of the
            // destructive row, the wash and the accent.
            for (const QColor &colour : {card, ink, red, wash, accent})
                EXPECT_GE(countNear(image, colour, 12), 3) << colour.name().toStdString();
            const QRectF lit = *menu->rowFrame(1, false);
            // The row's frame and the card's frame share one coordinate space, while the image
            // begins at the card's corner. Taking the corner away gives the place in the image:
            // with the card at (300, 300), a row at (306, 340) is read at (6, 40).
            const QPointF origin = menu->cardRect(false)->topLeft();
            const QImage litRow = image.copy(lit.translated(-origin).toRect());
            EXPECT_GE(countNear(litRow, wash, 12), litRow.width() * litRow.height() / 3)
                << "the typing row is lit now; the open side menu's row shows the wash";
            menu->close(false, QStringLiteral("gallery"));
            // Deferred deletions are not carried out by ordinary event processing at this level,
            // so they are sent by hand. The closed menu is then gone before the next pass opens
            // another.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    BrandMenuController::visibleAreaForTest.reset();
}

// The flag passed with the text decides whether Undo is offered, and without a text the toast goes
// away whatever the flag says.
TEST_F(GalleryTest, ToastShowsItsTextAndUndoOnlyWithAToken)
{
    ToastView toast;
    toast.show(QStringLiteral("\u201CB section\u201D is out of your parts."), true);
    EXPECT_EQ(toast.text(), QStringLiteral("\u201CB section\u201D is out of your parts."));
    EXPECT_TRUE(toast.undoShown());
    int undos = 0;
    QObject::connect(&toast, &ToastView::undoClicked, [&] { ++undos; });
    QTest::mouseClick(toast.undoButton(), Qt::LeftButton);
    EXPECT_EQ(undos, 1);
    // The same toast is used again, so the Undo left from the first message has to be taken off.
    toast.show(QStringLiteral("Moved to Chorus idea."), false);
    EXPECT_FALSE(toast.undoShown());
    // The flag is true here on purpose: an Undo without a message must not keep the toast on
    // screen.
    toast.show(std::nullopt, true);
    EXPECT_TRUE(toast.isHidden());
    // Screen readers are told it changes often, rather than told of each text.
    QAccessibleInterface *heard = QAccessible::queryAccessibleInterface(&toast);
    ASSERT_TRUE(heard);
    EXPECT_TRUE(heard->state().animated) << "heard as changing often";
    for (bool dark : {false, true}) {
        // Shown again in each pass, because the empty message above has hidden it.
        toast.show(QStringLiteral("\u201CB section\u201D is out of your parts."), true);
        setAppearanceOverride(&toast, dark);
        const QImage image = render(&toast);
        savePicture(image, QStringLiteral("toast-%1.png").arg(dark ? "dark" : "light"));
        // Paper-coloured text on an ink capsule.
        EXPECT_GE(countNear(image, Theme::ink.resolve(dark), 12), image.width() * image.height() / 3);
        EXPECT_GE(countNear(image, Theme::paper.resolve(dark), 12), 3);
    }
}

// ---- the memo screen's hint pill ----------------------------------------------------------

TEST_F(GalleryTest, MemoHintPillShowsTheCurrentHintOnItsCapsuleAndGoesAfterSixSeconds)
{
    // The hints keep their record in a settings file inside a temporary folder, so the test
    // neither reads nor changes what other runs have stored.
    QTemporaryDir dir;
    // Time moves only when the test says so, so six seconds pass at once and always to the same
    // instant.
    ManualClock clock;
    Defaults defaults(dir.filePath(QStringLiteral("hints.ini")));
    MemoHints hints(clock, defaults);
    MemoHintPill pill(hints);
    EXPECT_EQ(pill.sizeHint(), QSize(0, 0)) << "nothing to show, no size";
    hints.offerLoop();
    EXPECT_EQ(pill.accessibleName(), "Press L to loop this.");
    // The pill fades in, so it is brought to its end, where the shown amount is 1, before it is
    // pictured.
    pill.finishMotion();
    EXPECT_DOUBLE_EQ(pill.shownAmount(), 1);
    for (bool dark : {false, true}) {
        setAppearanceOverride(&pill, dark);
        // A little more than the hint in each direction, so the picture is wider and taller than
        // the capsule needs.
        pill.resize(pill.sizeHint() + QSize(16, 12));
        const QImage image = render(&pill);
        savePicture(image, QStringLiteral("memo-hint-pill-%1.png").arg(dark ? "dark" : "light"));
        EXPECT_GT(countNear(image, QColor(dark ? 0x1B265B : 0xF5EEDD)), 100) << "the capsule's fill";
        EXPECT_GT(countNear(image, Theme::ink.resolve(dark)), 50) << "its border and text";
    }
    // The hint leaves through the clock's own schedule. An empty accessible name shows it is gone
    // for screen readers as well, without waiting for any fading.
    clock.advance(6000);
    EXPECT_EQ(pill.accessibleName(), QString()) << "the hint went after 6 s";
}

// ---- drops from outside: the big drop, the page hint and the song tag ------------------------

// The big drop dims the window over 0.15 s, easing out; with less motion asked for, at once.
TEST_F(GalleryTest, TheBigDropFadesInEasingOutOrAtOnceWithLessMotion)
{
    DropOverlay overlay;
    overlay.resize(800, 500);
    DropOverlayView big;
    big.big = true;
    big.line = QStringLiteral("Drop to add 3 memos");
    overlay.setView(big);
    // The animation is found as a child of the overlay, so the fade can be stopped at an exact
    // time instead of being watched as it runs.
    auto *fade = overlay.findChild<QVariantAnimation *>();
    ASSERT_TRUE(fade);
    EXPECT_EQ(fade->duration(), 150);
    // Half of 150 ms. The opacity is compared with the ease-out curve at 0.5 and not with 0.5
    // itself, so a fade at an even pace would fail.
    fade->setCurrentTime(75);
    EXPECT_NEAR(overlay.bigOpacity(), easeOut().valueForProgress(0.5), 0.01) << "half way, on the ease-out";
    // Takes the overlay back to clear before the second half, so the jump to 1 that follows starts
    // from 0.
    overlay.setView(DropOverlayView{});
    overlay.finishMotion();

    // Replaces the desktop's answer with one that asks for less motion. The reader is handed over
    // to the shared settings, and `setReader(nullptr)` takes it out again so that later tests are
    // not affected.
    auto reader = std::make_unique<FixedSettingsReader>();
    reader->setReducedMotion(true);
    DesktopSettings::shared().setReader(std::move(reader));
    overlay.setView(big);
    EXPECT_DOUBLE_EQ(overlay.bigOpacity(), 1) << "dimmed at once";
    overlay.setView(DropOverlayView{});
    EXPECT_DOUBLE_EQ(overlay.bigOpacity(), 0) << "clear at once";
    DesktopSettings::shared().setReader(nullptr);
}

// One overlay goes through its three looks in turn, the big drop, the pill on a page and the tag
// at the pointer, and each view set must leave nothing of the one before.
TEST_F(GalleryTest, DropOverlayShowsTheBigDropThePagePillAndTheSongTag)
{
    DropOverlay overlay;
    overlay.resize(800, 500);
    DropOverlayView big;
    big.big = true;
    big.line = QStringLiteral("Drop to add 3 memos");
    overlay.setView(big);
    overlay.finishMotion();
    EXPECT_DOUBLE_EQ(overlay.bigOpacity(), 1);
    EXPECT_EQ(overlay.accessibleName(), QStringLiteral("Drop to add 3 memos"));
    // The overlay lies over the whole window, so without this attribute it would catch every click
    // meant for what is below it.
    EXPECT_TRUE(overlay.testAttribute(Qt::WA_TransparentForMouseEvents)) << "clicks pass through";
    for (bool dark : {false, true}) {
        setAppearanceOverride(&overlay, dark);
        const QImage image = render(&overlay);
        savePicture(image, QStringLiteral("drop-big-%1.png").arg(dark ? "dark" : "light"));
        EXPECT_GT(countNear(image, Tint::shared().accentColour().resolve(dark), 40), 500) << "frame and words";
    }

    // The loop ends in dark, and the remaining pictures are saved as light ones.
    setAppearanceOverride(&overlay, false);
    DropOverlayView page;
    page.line = QStringLiteral("Drop to add 1 memo");
    page.hint = DropOverlayView::Hint::page;
    // The page begins 200 from the left and is 600 wide, so its middle is at 500 and not at the
    // window's 400. It ends at 40 + 460 = 500, and the pill's top is 54 above that, at 446.
    page.pageArea = QRectF(200, 40, 600, 460);
    overlay.setView(page);
    overlay.finishMotion();
    EXPECT_DOUBLE_EQ(overlay.bigOpacity(), 0);
    const QRectF pill = overlay.pillRect();
    EXPECT_DOUBLE_EQ(pill.top(), 500 - 54);
    EXPECT_NEAR(pill.center().x(), 500, 0.5) << "centred across the page";
    savePicture(render(&overlay), QStringLiteral("drop-page-light.png"));

    // The tag sits 14 to the right of the pointer and 18 below it: (100, 100) gives (114, 118).
    // From (790, 495) that would be (804, 513), outside the window of 800 by 500, so it is held at
    // (580, 460).
    const struct
    {
        const char *name;
        QPointF pointer;
        QString tag;
        QPointF at;
    } tags[] = {
        {"beside the pointer", {100, 100}, QStringLiteral("Add to Velvet Sky"), {114, 118}},
        {"pushed in at the corner", {790, 495}, QStringLiteral("Add to Loose ideas"), {800 - 220, 500 - 40}},
        {"long name", {100, 100}, QStringLiteral("Add to ") + QString(80, QLatin1Char('W')), {114, 118}},
    };
    for (const auto &t : tags) {
        SCOPED_TRACE(t.name);
        DropOverlayView song;
        song.hint = DropOverlayView::Hint::song;
        song.tag = t.tag;
        song.pointer = t.pointer;
        overlay.setView(song);
        EXPECT_EQ(overlay.tagRect().topLeft(), t.at);
        // The long name must be cut to the largest width. Its corner is still the one of a short
        // name, so the cutting does not move the tag.
        EXPECT_LE(overlay.tagRect().width(), DropOverlay::kTagMaxWidth);
    }
    // Shows the last case, the tag with the long name.
    savePicture(render(&overlay), QStringLiteral("drop-tag-light.png"));
}

// ---- export and drag-out -----------------------------------------------------------------------

TEST_F(GalleryTest, DragImageSizesItsPillToTheLabelAndBadgesCounts)
{
    for (bool dark : {false, true}) {
        // One memo, several memos and a label far too long for the pill, each made directly for
        // the given appearance.
        const QImage one = dragImage(QStringLiteral("Velvet Sky 3"), 1, dark);
        const QImage three = dragImage(QStringLiteral("3 memos"), 3, dark);
        const QImage longLabel = dragImage(QString(200, QLatin1Char('w')), 1, dark);
        savePicture(one, QStringLiteral("drag-image-one-%1.png").arg(dark ? "dark" : "light"));
        savePicture(three, QStringLiteral("drag-image-three-%1.png").arg(dark ? "dark" : "light"));
        EXPECT_EQ(one.height(), 34);
        // The pill itself is 34 high, and 34 + 11 = 45 with the badge.
        EXPECT_EQ(three.height(), 45) << "the badge overhangs by 11";
        EXPECT_EQ(longLabel.width(), 320) << "long labels are cut";
        EXPECT_GT(countNear(one, Theme::ink.resolve(dark)), 40) << "outline and label";
        EXPECT_GT(countNear(three, Tint::shared().accentColour().resolve(dark)), 40) << "the badge";
        // Tolerance 0 looks for the exact accent, as even one such pixel would be part of a badge.
        EXPECT_EQ(countNear(one, Tint::shared().accentColour().resolve(dark), 0), 0) << "no badge for one";

        // A drag takes the picture in the appearance of the view it leaves.
        QWidget source;
        // Here the appearance is set only on the view, and `giveDragImage()` is not told of it, so
        // the colour of the picture shows that it was read from the view.
        setEnvironmentValue(&source, env::darkAppearance, dark);
        // The drag is never started. It just holds the picture and the hot spot so that they can
        // be read back, and it is destroyed before its source.
        QDrag drag(&source);
        giveDragImage(drag, &source, QStringLiteral("Velvet Sky 3"), 1);
        const QImage given = drag.pixmap().toImage();
        EXPECT_GT(countNear(given, Theme::ink.resolve(dark)), 40) << "outline and label in the view's ink";
        EXPECT_EQ(countNear(given, Theme::ink.resolve(!dark), 0), 0) << "nothing in the other appearance's ink";
        // The pointer holds the pill half way up its height of 34, and 24 from its left edge.
        EXPECT_EQ(drag.hotSpot(), QPoint(24, 17));
    }
}

// The test moves the exporter through its phases by hand, with nothing copied, and reads what the
// sheet says in each.
TEST_F(GalleryTest, ExportSheetFollowsTheExportersPhase)
{
    Exporter exporter;
    const QUuid song = QUuid::createUuid();
    // Names just the one song. For any other id the name is empty, so "Loose ideas" in the title
    // proves that the right id was looked up.
    ExportSheet sheet(exporter, [song](const QUuid &id) { return id == song ? QStringLiteral("Loose ideas") : QString(); });
    int confirmed = 0;
    QObject::connect(&sheet, &ExportSheet::confirmed, [&] { ++confirmed; });
    // Collects the texts of the labels that are not hidden, or whose parent is on screen. It
    // searches afresh at each call, because the labels change with the phase.
    auto texts = [&sheet] {
        QStringList out;
        for (QLabel *label : sheet.findChildren<QLabel *>())
            if (!label->isHidden() || label->parentWidget()->isVisible())
                out << label->text();
        return out;
    };
    // Found by object name each time and not kept, since a change of phase may replace the button.
    auto primary = [&sheet] { return sheet.findChild<QAbstractButton *>(QStringLiteral("primary")); };
    // Widgets given up by the last phase are deleted later and are still children until then.
    // Sending those deletions now keeps their texts out of the next search.
    const auto settle = [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); };

    exporter.setPhase(Exporter::Phase::choosing(std::nullopt));
    settle();
    EXPECT_TRUE(texts().contains("Export"));
    // With a song chosen the title names it and a line explains what is copied; without one the
    // title is just "Export".
    exporter.setPhase(Exporter::Phase::choosing(song));
    settle();
    EXPECT_TRUE(texts().contains("Export Loose ideas"));
    EXPECT_TRUE(texts().contains("Copies this song into a folder, named and tidy. Your originals stay where they are."));
    QTest::mouseClick(primary(), Qt::LeftButton);
    EXPECT_EQ(confirmed, 1);

    exporter.setPhase(Exporter::Phase::running(3, 20));
    settle();
    EXPECT_TRUE(texts().contains("Copying 3 of 20"));
    savePicture(render(&sheet), QStringLiteral("export-sheet-running.png"));

    // The sheet counts the 17 written and the 1 skipped together, which gives 18 memos, and
    // reports the 2 errors on a line of their own.
    ExportSummary s;
    s.total = 20;
    s.written = 17;
    s.skipped = 1;
    s.errors = 2;
    s.folders = 3;
    s.firstError = QStringLiteral("No space left on device");
    exporter.setPhase(Exporter::Phase::finished(s));
    settle();
    EXPECT_TRUE(texts().contains("Done. 18 memos in 3 song folders."));
    EXPECT_TRUE(texts().contains("2 couldn't be copied."));
    EXPECT_TRUE(sheet.findChild<QWidget *>(QStringLiteral("Tapes")));
    savePicture(render(&sheet), QStringLiteral("export-sheet-finished.png"));
    QAbstractButton *closeButton = sheet.findChild<QAbstractButton *>(QStringLiteral("secondary"));
    ASSERT_TRUE(closeButton);
    EXPECT_EQ(closeButton->text(), QStringLiteral("Close"));
    // Closing sets the exporter back to idle, and the sheet must not clear itself at that moment:
    // it is still on screen while it goes.
    QTest::mouseClick(closeButton, Qt::LeftButton);
    EXPECT_EQ(exporter.phase(), Exporter::Phase::idle());
    settle();
    EXPECT_TRUE(texts().contains("Done. 18 memos in 3 song folders.")) << "a closing sheet still shows the result";
}

// ---- demos: a demo card of four blocks and the building card -------------------------------------

TEST_F(GalleryTest, DemoCardOfFourBlocksPlaysOpensDragsAndRenames)
{
    // All blocks are cut from the same memo, since the card shows only their parts and lengths.
    const auto block = [](const char *part, double start, double end) {
        return DemoBlock{QUuid::createUuid(), QStringLiteral("m"), start, end, QString::fromUtf8(part), std::nullopt};
    };
    // The blocks are 8, 20, 20 and 12 seconds long, 60 together. The third starts at 10, so a card
    // that took the end for the length would give a different sum.
    const Demo demo{QUuid::createUuid(), QStringLiteral("S"), QStringLiteral("Demo 1"),
                    {block("Intro", 0, 8), block("Verse", 0, 20), block("Chorus", 10, 30), block("Bridge", 0, 12)},
                    QDateTime::currentDateTimeUtc()};
    for (double scale : {1.0, 1.3}) {
        useScale(scale);
        DemoCard card(demo);
        card.resize(card.sizeHint());
        card.show();
        int plays = 0, opens = 0, drags = 0;
        QStringList names;
        QObject::connect(&card, &DemoCard::playToggled, [&] { ++plays; });
        QObject::connect(&card, &DemoCard::opened, [&] { ++opens; });
        QObject::connect(&card, &DemoCard::dragStarted, [&] { ++drags; });
        QObject::connect(&card, &DemoCard::renamed, [&](const QString &draft) { names.append(draft); });

        EXPECT_EQ(card.lengthText(), QStringLiteral("1:00")) << "60 s of blocks less three joins, rounded";
        EXPECT_TRUE(card.accessibleName().endsWith(QStringLiteral("Intro, Verse, Chorus, Bridge")));
        // The strip is 240 units wide, and its segments are as wide as their blocks are long: 20 s
        // beside 8 s makes 2.5 times the width.
        const QList<QRectF> segments = card.findChild<DemoStrip *>()->segments();
        ASSERT_EQ(segments.size(), 4);
        EXPECT_NEAR(segments.last().right(), 240 * scale, 1.0) << "segments and gaps fill the strip";
        EXPECT_NEAR(segments[1].width() / segments[0].width(), 20.0 / 8.0, 0.01);

        // Two clicks on different places: the play button must not open the card as well, and a
        // click near the lower edge must not start playing.
        QTest::mouseClick(&card, Qt::LeftButton, {}, card.playButtonRect().center());
        QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(card.width() / 2, card.height() - 8));
        EXPECT_EQ(plays, 1);
        EXPECT_EQ(opens, 1);
        const QPoint from(card.width() / 2, card.height() / 2);
        QTest::mousePress(&card, Qt::LeftButton, {}, from);
        // The first move goes 10 pixels and the second 30, so the distance that begins a drag is
        // passed and then moved beyond. Only one drag may be reported, and letting go must not
        // count as a click.
        QTest::mouseMove(&card, from + QPoint(10, 0));
        QTest::mouseMove(&card, from + QPoint(30, 0));
        QTest::mouseRelease(&card, Qt::LeftButton, {}, from + QPoint(30, 0));
        EXPECT_EQ(drags, 1) << "one drag-out per gesture";
        EXPECT_EQ(opens, 1) << "a drag is no click";

        const BrandMenuItems menu = card.menuItems();
        QStringList rows;
        for (const BrandMenuItem &row : menu)
            rows.append(row.title);
        // The empty title is the divider, which stands between the ordinary rows and the
        // destructive one.
        EXPECT_EQ(rows, (QStringList{"Rename", "Export demo", "", "Delete"}));
        EXPECT_TRUE(menu[2].isDivider());
        EXPECT_TRUE(menu[3].destructive);
        // Runs the action of the first row, Rename, directly instead of opening the menu and
        // clicking it.
        std::get<BrandMenuItem::Action>(menu.first().kind).run();
        EXPECT_TRUE(card.renaming());
        QLineEdit *field = card.findChild<QLineEdit *>();
        EXPECT_EQ(field->text(), QStringLiteral("Demo 1"));
        // The field begins with the present name. Return sends the new text once and closes the
        // field; the demo itself is not changed by the card.
        field->setText(QStringLiteral("Rough one"));
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(names, QStringList{"Rough one"});
        EXPECT_FALSE(card.renaming());

        for (bool dark : {false, true}) {
            setAppearanceOverride(&card, dark);
            // Playing in dark and stopped in light, so the two pictures show both states of the
            // button.
            card.setPlaying(dark);
            savePicture(render(&card),
                        QStringLiteral("demo-card-%1-%2.png").arg(dark ? "dark" : "light").arg(scale, 0, 'f', 1));
        }
    }
}

// Progress is a fraction from 0 to 1. The percentage in the words is cut and not rounded: 0.426 is
// read out as 42 percent.
TEST_F(GalleryTest, BuildingDemoCardShowsProgressAndCancels)
{
    BuildingDemoCard card;
    int cancels = 0;
    QObject::connect(&card, &BuildingDemoCard::cancelled, [&] { ++cancels; });
    card.setFinding(true);
    card.setProgress(0.426);
    EXPECT_EQ(card.accessibleName(), QStringLiteral("Finding your best takes… 42 percent"));
    // The bar eases to its new width instead of jumping there.
    EXPECT_LT(card.filledWidth(), 220 * 0.426 * interfaceScale() - 1) << "the bar jumped";
    // The bar moves in real time, so its end is waited for. At scale 1.0 it is 220 × 0.426 = 93.72
    // wide.
    EXPECT_TRUE(test::eventually([&] { return std::abs(card.filledWidth() - 220 * 0.426 * interfaceScale()) < 1e-9; }));
    // At 0 the bar stops at 6 units, as wide as it is high, so its round ends still have room.
    card.setProgress(0);
    EXPECT_TRUE(test::eventually([&] { return std::abs(card.filledWidth() - 6 * interfaceScale()) < 1e-9; }))
        << "never thinner than its height";
    // A progress that is not a number is taken as 0. Left alone it would pass through every
    // comparison and end up in the width of the bar.
    card.setProgress(std::nan(""));
    EXPECT_EQ(card.progress(), 0);
    // The same card serves two stages of the work, and the words change with the flag.
    card.setFinding(false);
    card.setProgress(0.7);
    EXPECT_EQ(card.words(), QStringLiteral("Building your demo…"));
    QTest::mouseClick(card.cancelButton(), Qt::LeftButton);
    EXPECT_EQ(cancels, 1);
    card.resize(card.sizeHint());
    for (bool dark : {false, true}) {
        setAppearanceOverride(&card, dark);
        savePicture(render(&card), QStringLiteral("demo-building-card-%1.png").arg(dark ? "dark" : "light"));
    }
}

// Ten takes go in, one of them from the block's own memo. Of the nine others the first eight are
// listed, so the last, m9, has to be left out.
TEST_F(GalleryTest, SwapTakePanelListsOtherTakesAndUsesOne)
{
    const DemoBlock block{QUuid::createUuid(), QStringLiteral("own"), 0, 10, QStringLiteral("Chorus"), std::nullopt};
    QList<DemoTake> takes;
    QHash<QString, QString> titles;
    // The own memo is put second and not first, so a list that only skipped its first entry would
    // fail. The second row shown is then m2, which the clicks below rely on.
    for (int i = 0; i < 10; ++i) {
        const QString id = i == 1 ? QStringLiteral("own") : QStringLiteral("m%1").arg(i);
        takes.append(DemoTake{id, 5.0 * i, 5.0 * i + 30, std::nullopt, i % 2 == 0, i == 0, 1.0 - i / 10.0});
        titles.insert(id, QStringLiteral("Velvet Sky chorus %1").arg(i));
    }
    SwapTakePanel panel(block, takes, titles);
    ASSERT_EQ(panel.shown().size(), SwapTakePanel::kMostTakes) << "eight at most";
    for (const DemoTake &take : panel.shown())
        EXPECT_NE(take.memoID, QStringLiteral("own")) << "no take of the block's own memo";
    EXPECT_EQ(panel.shown().first().memoID, QStringLiteral("m0")) << "in the order given";
    const QList<TabularText *> ranges = panel.findChildren<TabularText *>(QStringLiteral("range"));
    ASSERT_EQ(ranges.size(), SwapTakePanel::kMostTakes);
    EXPECT_TRUE(ranges.first()->text().endsWith(" · best take"));
    // Each take's times, digits of one width, in ink at 0.7.
    EXPECT_EQ(ranges.at(1)->sizeHint().width(), ranges.at(2)->sizeHint().width())
        << ranges.at(1)->text().toStdString() << " beside " << ranges.at(2)->text().toStdString();
    ranges.at(1)->resize(ranges.at(1)->sizeHint());
    const QImage range = render(ranges.at(1));
    // Measures how strong the text is against ink at full strength, with the corner pixel as the
    // ground.
    EXPECT_NEAR(test::strongestInk(range, Theme::ink.resolve(false), range.pixelColor(0, 0)), 0.7, 0.02);

    std::optional<DemoTake> used;
    int closes = 0;
    QObject::connect(&panel, &SwapTakePanel::used, [&](const DemoTake &take) { used = take; });
    QObject::connect(&panel, &SwapTakePanel::closed, [&] { ++closes; });
    // Clicks the button of the second row. It has to send that row's take and close the panel too,
    // so both are counted.
    QTest::mouseClick(panel.findChildren<BrandButton *>().at(1), Qt::LeftButton);
    ASSERT_TRUE(used);
    EXPECT_EQ(used->memoID, QStringLiteral("m2"));
    EXPECT_EQ(closes, 1) << "Use closes the panel";
    QTest::keyClick(&panel, Qt::Key_Escape);
    EXPECT_EQ(closes, 2);

    // Each row's play button starts its own take and always shows play.
    const QList<PlayButton *> hears = panel.findChildren<PlayButton *>(QStringLiteral("hear"));
    ASSERT_EQ(hears.size(), SwapTakePanel::kMostTakes);
    EXPECT_EQ(hears.at(1)->title(), QStringLiteral("Velvet Sky chorus 2"));
    EXPECT_EQ(hears.at(1)->face(), PlayButton::Face::play);
    std::optional<DemoTake> heard;
    QObject::connect(&panel, &SwapTakePanel::heard, [&](const DemoTake &take) { heard = take; });
    QTest::mouseClick(hears.at(1), Qt::LeftButton, {}, hears.at(1)->rect().center());
    ASSERT_TRUE(heard);
    EXPECT_EQ(heard->memoID, QStringLiteral("m2"));

    panel.resize(panel.sizeHint().expandedTo(QSize(420, 0)));
    for (bool dark : {false, true}) {
        setAppearanceOverride(&panel, dark);
        savePicture(render(&panel), QStringLiteral("demo-swap-panel-%1.png").arg(dark ? "dark" : "light"));
    }

    // The only take given is the block's own, so nothing is left to list and the panel says so,
    // with the part's name in small letters inside the sentence.
    SwapTakePanel empty(block, {takes[1]}, titles);
    ASSERT_TRUE(empty.findChild<QLabel *>(QStringLiteral("none")));
    QLabel *none = empty.findChild<QLabel *>(QStringLiteral("none"));
    EXPECT_EQ(none->text(), QStringLiteral("No other takes of the chorus in this song."));
    // Sized to its own words first, so that the corner pixel read as the ground belongs to the
    // label alone.
    none->resize(none->sizeHint());
    const QImage said = render(none);
    EXPECT_NEAR(test::strongestInk(said, Theme::ink.resolve(false), said.pixelColor(0, 0)), 0.75, 0.02) << "the line's ink";
}

TEST_F(GalleryTest, DemoExportAsksForOneFolder)
{
    // The dialog is built and read but not opened, so no window waits for an answer. The test owns
    // it and frees it.
    std::unique_ptr<QFileDialog> dialog(makeDemoExportDialog(QStringLiteral("Demo 2")));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Choose where to save Demo 2."));
    EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
    EXPECT_TRUE(dialog->testOption(QFileDialog::ShowDirsOnly));
    EXPECT_EQ(dialog->labelText(QFileDialog::Accept), QStringLiteral("Export"));
}

// ---- playback: the hear button, the hear bar with its part strip, the waveform track ----------

TEST_F(GalleryTest, DrawsThePlaybackViewsInTheirColours)
{
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const QString look = dark ? "dark" : "light";
        const QColor ink = Theme::ink.resolve(dark);
        const QColor accent = Tint::shared().accentColour().resolve(dark);
        const QColor wash = Tint::shared().washColour().resolve(dark);
        const QColor fill = Theme::buttonFill.resolve(dark);
        const QColor pale = Theme::card.resolve(dark);

        QWidget holder;
        setAppearanceOverride(&holder, dark);
        holder.setAutoFillBackground(true);
        auto *column = new QVBoxLayout(&holder);
        auto *button = new HearAsSongButton(&holder);
        // The first button is given a state and the second left as it was created, so the picture
        // has the two looks side by side.
        button->setState(true, false);
        auto *cannot = new HearAsSongButton(&holder);
        column->addWidget(rowOf(&holder, {button, cannot}));
        auto *bar = new HearBar(&holder);
        // At 14 s the song is in the part that began at 10 and ends at 20, the Chorus. That is the
        // strip's second block, the one expected in the accent below.
        HearBarState state;
        state.shown = true;
        state.name = QStringLiteral("Porch Light, as a song");
        state.parts = {QStringLiteral("Verse"), QStringLiteral("Chorus"), QStringLiteral("Bridge")};
        state.starts = {0, 10, 20};
        state.duration = 30;
        state.t = 14;
        state.isPlaying = true;
        bar->setState(state);
        column->addWidget(bar);
        auto *track = new WaveformTrack(48, &holder);
        WaveformTrackState wave;
        wave.title = QStringLiteral("Porch Light");
        wave.duration = 60;
        std::vector<float> values(2000);
        // Levels between 0.3 and 1.0, in waves. None is near 0, so there are bars to see along the
        // whole track.
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = float(0.3 + 0.7 * std::fabs(std::sin(double(i) / 40)));
        wave.values = values;
        wave.isCurrent = true;
        // 24 of 60 seconds have been played, so both the played and the unplayed part of the track
        // are in the picture. The good bit from 40 to 50 lies in the unplayed part.
        wave.time = 24;
        wave.goodBits = {{40, 50}};
        wave.chapters = {{0, QStringLiteral("Verse")}, {30, QStringLiteral("Chorus")}};
        track->setState(wave);
        column->addWidget(track);
        auto *loading = new WaveformTrack(48, &holder);
        // A track without values, as while it is loading. Less motion is asked for so that the
        // shimmer stands still and its ink has a strength that can be compared.
        WaveformTrackState still;
        still.reduceMotion = true;
        loading->setState(still);
        column->addWidget(loading);
        holder.resize(900, holder.sizeHint().height());
        holder.show();
        const QImage image = render(&holder);
        savePicture(image, "playback-views-" + look + ".png");
        expectExhibitsDrawn(image, &holder,
                            {{QStringLiteral("hear button"), button, {fill, ink}},
                             {QStringLiteral("hear bar"), bar, {pale, accent, ink, fill}},
                             {QStringLiteral("part playing"), bar->strip()->blocks()[1], {accent, ink}},
                             {QStringLiteral("waveform track"), track, {accent, wash, ink, over(ink, 0.35, Theme::paper.resolve(dark))}},
                             {QStringLiteral("shimmer"), loading, {over(ink, 0.18, Theme::paper.resolve(dark))}}},
                            dark);
    }
}

// ---- finishing songs: cards, control, progress, help-finish button and panel, pick card, strip ----

TEST_F(GalleryTest, FinishViewsInTheirColours)
{
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const QString look = dark ? "dark" : "light";
        const QColor ink = Theme::ink.resolve(dark);
        const QColor accent = Tint::shared().accentColour().resolve(dark);
        const QColor paper = Theme::paper.resolve(dark);

        QWidget page;
        setAppearanceOverride(&page, dark);
        page.setAutoFillBackground(true);
        // The page is filled with the card colour here and not with paper, so the paper expected
        // in the two cards has to be drawn by the cards themselves.
        QPalette pal = page.palette();
        pal.setColor(QPalette::Window, Theme::card.resolve(dark));
        pal.setColor(QPalette::WindowText, ink);
        page.setPalette(pal);
        auto *column = new QVBoxLayout(&page);
        FinishCard *week = makeThisWeekCard(QStringLiteral("5 new ideas this week. 3 went straight into Blue Sky."), [] {}, [] {}, &page);
        FinishCard *day = makeOnThisDayCard(QStringLiteral("2 years ago today: Blue Sky chorus."), QStringLiteral("Blue Sky chorus"),
                                            false, [] {}, [] {}, &page);
        // The control asks for the state through a function that reads this variable, so the
        // variable has to live as long as the page. True brings up the heading that is checked
        // below.
        bool finished = true;
        auto *control = new FinishedControl({[&] { return finished; }, [] {}, [] {}}, &page);
        // Written as 4.0 so that the division keeps its fraction; 4 / 6 in whole numbers would be
        // 0 and the bar would be empty.
        auto *bar = new SongProgressBar(4.0 / 6, false, 6, &page);
        auto *help = new HelpFinishButton(&page);
        help->setCount(4);
        // Kept at its own size, as the column would otherwise stretch the button over the whole
        // width.
        help->setFixedSize(help->sizeHint());
        auto *sparkle = new SparkleMark(26, &page);
        for (QWidget *w : QList<QWidget *>{week, day, control, bar, help, sparkle})
            column->addWidget(w);
        auto *strip = new FinishStrip(QStringLiteral("Blue Tape needs a bridge, an outro and lyrics."), {}, &page);
        column->addWidget(strip);
        page.resize(QSize(620, page.sizeHint().height()));
        const QImage image = render(&page);
        savePicture(image, "finish-views-" + look + ".png");
        expectExhibitsDrawn(image, &page,
                            {{QStringLiteral("this week"), week, {paper, ink}},
                             {QStringLiteral("on this day"), day, {paper, ink, accent}},
                             {QStringLiteral("finished"), control->finishedHeading(), {accent}},
                             {QStringLiteral("progress"), bar, {accent}},
                             {QStringLiteral("help button"), help, {ink, accent}},
                             {QStringLiteral("sparkle"), sparkle, {ink}},
                             {QStringLiteral("strip"), strip, {Tint::shared().washColour().resolve(dark), ink}}},
                            dark);

        HelpFinishPanel::Source source;
        // Answers for any id, with the id in the title, so each idea in the panel can be told
        // apart in the picture.
        source.memo = [](const QString &id) -> std::optional<Memo> {
            Memo m;
            m.id = id;
            m.title = QStringLiteral("Late night riff ") + id;
            return m;
        };
        source.songName = [](const QUuid &) { return QStringLiteral("Blue Sky"); };
        HelpFinishPanel panel(source);
        setAppearanceOverride(&panel, dark);
        HelpFinishIdeas ideas;
        // The first part has one memo to offer and the second none, so the panel is pictured with
        // both kinds of part.
        ideas.parts = {{QStringLiteral("Bridge"), {{"1", QStringLiteral("Bridge"), std::nullopt, "Same key and tempo"}}},
                       {QStringLiteral("Outro"), {}}};
        panel.show(QUuid::createUuid(), ideas);
        panel.resize(360, 520);
        savePicture(render(&panel), "help-finish-panel-" + look + ".png");

        // Two songs, one nearly done and one half done, written as sixths with a fraction for the
        // same reason as the bar above.
        const QList<PickRow> rows{{QUuid::createUuid(), QStringLiteral("Porch Light"), 5.0 / 6, QStringLiteral("Just needs lyrics."), Qt::red},
                                  {QUuid::createUuid(), QStringLiteral("Blue Tape"), 3.0 / 6,
                                   QStringLiteral("Needs a bridge, an outro and lyrics."), Qt::darkCyan}};
        PickToFinishCard card(rows, {}, {});
        setAppearanceOverride(&card, dark);
        card.resize(card.sizeHint());
        const QImage cardImage = render(&card);
        savePicture(cardImage, "pick-to-finish-" + look + ".png");
        // The first row is used right after this, so the number of rows is made sure of first.
        ASSERT_EQ(card.rowButtons().size(), 2);
        expectExhibitsDrawn(cardImage, &card,
                            {{QStringLiteral("first row"), card.rowButtons().first(), {ink, accent}},
                             {QStringLiteral("not now"), card.notNowButton(), {ink}}},
                            dark);
    }
}

// ---- import and arrivals: the last-checked line, a song card as a drop target ----------------

TEST_F(GalleryTest, LastCheckedLineKeepsItselfCurrentAndRedrawsAtANewCheck)
{
    // A clock moved by hand, in milliseconds, so the line's own schedule can be followed step by
    // step.
    ManualClock clock;
    std::optional<QDateTime> lastChecked;
    // Under 90 seconds the words are "just now", and from 90 on whole minutes, cut down: 90 / 60
    // gives 1.
    const auto textAt = [&](const QDateTime &now) {
        if (!lastChecked)
            return QStringLiteral("Not checked yet.");
        return lastChecked->secsTo(now) < 90 ? QStringLiteral("Last checked just now.")
                                             : QStringLiteral("Last checked %1 min").arg(lastChecked->secsTo(now) / 60);
    };
    {
        // The block ends the line's life before the last check, which asks the clock for redraws
        // that are still waiting.
        LastCheckedLine line(textAt, clock);
        EXPECT_EQ(line.text(), QStringLiteral("Not checked yet."));
        // Changing the time alone does nothing, as the line has no way to know of it. `checked()`
        // is what makes it ask for its text again.
        lastChecked = clock.now();
        EXPECT_EQ(line.text(), QStringLiteral("Not checked yet.")) << "waits for its schedule";
        line.checked();
        EXPECT_EQ(line.text(), QStringLiteral("Last checked just now."));
        EXPECT_EQ(line.accessibleName(), line.text());
        clock.advance(75'000);
        EXPECT_EQ(line.text(), QStringLiteral("Last checked just now.")) << "75 s: still under 90";
        // 75 + 15 = 90 seconds, the first moment at which the text changes. The line must have
        // planned this redraw itself, since nothing calls it here.
        clock.advance(15'000);
        EXPECT_EQ(line.text(), QStringLiteral("Last checked 1 min"));
        line.resize(line.sizeHint() + QSize(4, 4));
        for (bool dark : {false, true}) {
            setAppearanceOverride(&line, dark);
            const QImage image = render(&line);
            savePicture(image, QStringLiteral("last-checked-%1.png").arg(dark ? "dark" : "light"));
            EXPECT_GT(image.width(), 40) << "the line has room for its words";
        }
    }
    EXPECT_EQ(clock.pendingCount(), 0) << "a line that is gone leaves no redraw behind";
}

// The card announces its place through two signals, and the test keeps the list that a window
// would keep to find the card under the pointer.
TEST_F(GalleryTest, ASongCardThatIsTheDropTargetWearsAnAccentEdgeAndRises)
{
    QWidget page;
    page.resize(300, 200);
    auto *card = new QWidget(&page);
    card->setGeometry(40, 50, 160, 100);
    QHash<QUuid, QRectF> registry;
    OutsideDropCard *target = OutsideDropCard::attach(card, 12);
    // The signals are connected after attaching and before the page is shown, so the first place
    // arrives with the first layout.
    QObject::connect(target, &OutsideDropCard::placed, [&](const QUuid &id, const QRectF &frame) { registry.insert(id, frame); });
    QObject::connect(target, &OutsideDropCard::gone, [&](const QUuid &id) { registry.remove(id); });
    page.show();
    ASSERT_TRUE(registry.contains(target->cardID())) << "registered from its first layout";
    const QRectF placed = registry.value(target->cardID());
    EXPECT_EQ(placed.size(), QSizeF(160, 100));

    target->setTarget(true);
    // The lift depends on the desktop's motion setting, so the expected height is taken from that
    // setting: 48 when lifted by 2 from 50, or 50 when motion is reduced.
    const bool still = reduceMotion();
    EXPECT_EQ(card->y(), still ? 50 : 48) << "lifted by 2 points unless motion is reduced";
    EXPECT_EQ(registry.value(target->cardID()), QRectF(card->mapTo(card->window(), QPoint(0, 0)), QSizeF(card->size())))
        << "the frame follows the lift, in the window's coordinates as the pointer is";
    for (bool dark : {false, true}) {
        setAppearanceOverride(&page, dark);
        const QImage image = render(card);
        savePicture(image, QStringLiteral("drop-card-target-%1.png").arg(dark ? "dark" : "light"));
        EXPECT_GT(countNear(image, Tint::shared().accentColour().resolve(dark), 40), 400) << "a 3-point accent edge";
    }
    target->setTarget(false);
    EXPECT_EQ(card->y(), 50);
    EXPECT_EQ(countNear(render(card), Tint::shared().accentColour().resolve(false), 40), 0);

    // Hiding must take the card off the list and showing put it back, or a drop could land on a
    // card that nobody sees.
    card->hide();
    EXPECT_FALSE(registry.contains(target->cardID())) << "a card that goes is no longer hit";
    card->show();
    EXPECT_TRUE(registry.contains(target->cardID()));
    // Deleting the card has to send `gone` as well. The attached target is not used after this
    // line.
    delete card;
    EXPECT_TRUE(registry.isEmpty());
}

// The examples are kept beside the pickers and come back as a single yes or no, so a failure here
// does not say which of them broke.
TEST_F(GalleryTest, TheImportDropBoxLooksAndPickersHoldTheirExamples)
{
    EXPECT_TRUE(dropBoxExamplesHold());
}

// ---- demos: a block tile and the demo page -----------------------------------------------------

TEST_F(GalleryTest, DemoBlockTileAndDemoPage)
{
    const auto block = [](const char *memo, const char *part, double start, double end) {
        return DemoBlock{QUuid::createUuid(), QString::fromUtf8(memo), start, end, QString::fromUtf8(part), std::nullopt};
    };
    // The blocks last 20, 19, 6 and 35 seconds, 80 together, so the playhead set at 30 falls
    // inside the demo.
    const Demo demo{QUuid::createUuid(), QUuid::createUuid().toString(QUuid::WithoutBraces), QStringLiteral("Demo 1"),
                    {block("verse", "Verse", 0, 20), block("chorus", "Chorus", 12, 31), block("bridge", "Bridge", 3, 9),
                     block("outro", "Outro", 40, 75)},
                    QDateTime::currentDateTimeUtc()};
    std::vector<float> levels;
    // 200 levels between 0.25 and 0.95, so the waveform has a shape and no silent stretch.
    for (int i = 0; i < 200; ++i)
        levels.push_back(float(0.25 + 0.7 * std::abs(std::sin(i * 0.21))));
    // The page gets everything through these functions. They refer to `demo` and `levels` above,
    // which therefore have to outlive the pages built in the loop.
    DemoBuilderPage::Feed feed;
    feed.demo = [&](const QUuid &) { return std::optional(demo); };
    feed.songName = [](const QUuid &) { return QStringLiteral("Velvet Sky over the harbour"); };
    feed.memo = [&](const QString &id) { return DemoBlockView::MemoInfo{QStringLiteral("Velvet Sky ") + id, 90.0, levels}; };
    // The player is paused at 30 s on this same demo, and the demo it has rendered is the one
    // shown. This is the state in which the playhead is expected.
    feed.player = [&] { return DemoBuilderPage::PlayerState{demo.id, false, 30, demo}; };
    for (double scale : {1.0, 1.3}) {
        useScale(scale);
        // The second block, from 12 to 31, so its length is 19.0 s. The tile is given its memo
        // directly and needs no page around it.
        DemoBlockView tile(demo, 1, feed.memo(QStringLiteral("chorus")));
        EXPECT_EQ(tile.timeText(), QStringLiteral("0:12 to 0:31 · 19.0s"));
        DemoBuilderPage page(demo.id, feed);
        page.resize(int(1100 * scale), int(420 * scale));
        page.show();
        // The song's name is cut after 18 characters, spaces included, and the dots follow.
        EXPECT_EQ(page.backText(), QStringLiteral("Velvet Sky over th…"));
        ASSERT_EQ(page.blockViews().size(), 4);
        EXPECT_TRUE(page.playheadShown()) << "paused on this demo's render";
        // Opens the swapping of takes for the second block, so the page is pictured with it.
        page.setSwapping(demo.blocks[1].id);
        for (bool dark : {false, true}) {
            setAppearanceOverride(&tile, dark);
            setAppearanceOverride(&page, dark);
            const QString look = QStringLiteral("%1-%2").arg(dark ? "dark" : "light").arg(scale, 0, 'f', 1);
            const QImage tileImage = render(&tile);
            savePicture(tileImage, QStringLiteral("demo-block-") + look + QStringLiteral(".png"));
            EXPECT_GT(countNear(tileImage, songColour(SongColour::red), 20), 100) << "chip and waveform in the part's colour";
            const QImage pageImage = render(&page);
            savePicture(pageImage, QStringLiteral("demo-page-") + look + QStringLiteral(".png"));
            // A quarter of the page has to be plain paper; the tiles and the open panel may take
            // the rest.
            EXPECT_GT(countNear(pageImage, Theme::paper.resolve(dark), 3), pageImage.width() * pageImage.height() / 4)
                << "on the paper colour";
        }
    }
}

// ---- play button and back pill ------------------------------------------------------------------

TEST_F(GalleryTest, PlayButtonFacesAndBackPill)
{
    // Sends the hover events directly, so the buttons can be put in either state without moving
    // the real pointer.
    const auto pointerOn = [](QWidget *w, bool on) {
        const QPointF inside(w->width() / 2.0, w->height() / 2.0);
        QHoverEvent event(on ? QEvent::HoverEnter : QEvent::HoverLeave, inside, w->mapToGlobal(inside), inside);
        QCoreApplication::sendEvent(w, &event);
    };
    for (double scale : {1.0, 1.3}) {
        useScale(scale);
        const double s = interfaceScale();
        QWidget page;
        page.resize(int(300 * s), int(70 * s));
        const int y = int(10 * s);
        // Four buttons for the faces: not playing, playing, playing with the pointer on it, and
        // playing on a smaller disc. They stand apart so that each can be cut out of the picture.
        auto *idle = new PlayButton(false, QStringLiteral("Idle"), 32 * s, {}, &page);
        idle->move(int(10 * s), y);
        auto *reels = new PlayButton(true, QStringLiteral("Reels"), 32 * s, {}, &page);
        reels->move(int(50 * s), y);
        auto *paused = new PlayButton(true, QStringLiteral("Pause"), 32 * s, {}, &page);
        paused->move(int(90 * s), y);
        auto *small = new PlayButton(true, QStringLiteral("Small"), 26 * s, {}, &page);
        small->move(int(130 * s), y);
        // The pill takes its colour as a function of the widget, so it is resolved again when the
        // appearance of the page changes.
        auto *pill = new BackPill(QStringLiteral("Velvet Sky"), [](const QWidget *w) { return Theme::ink.in(w); },
                                  QStringLiteral("Back to the song (Esc)"), std::nullopt, {}, &page);
        pill->move(int(165 * s), y);
        page.show();
        // The real pointer may happen to be over the page when it is shown, so the others are told
        // that it has left before the one button is told that it came.
        for (QWidget *w : std::initializer_list<QWidget *>{idle, reels, small, pill})
            pointerOn(w, false);
        pointerOn(paused, true);
        // The faces are made sure of before the picture is read, as the two playing buttons differ
        // only by the pointer.
        ASSERT_EQ(reels->face(), PlayButton::Face::reels);
        ASSERT_EQ(paused->face(), PlayButton::Face::pause);
        EXPECT_EQ(small->reels()->size(), reels->reels()->size()) << "the reels keep their size on a smaller disc";
        // The reels turn with the clock, so the clock is set to a fixed moment and the pictures
        // come out the same each time.
        clock.setNow(fromReferenceSeconds(0.25)); // reels an eighth of a turn round
        for (bool dark : {false, true}) {
            SCOPED_TRACE(dark ? "dark" : "light");
            setAppearanceOverride(&page, dark);
            const QString look = QStringLiteral("%1-%2").arg(dark ? "dark" : "light").arg(scale, 0, 'f', 1);
            const QImage image = render(&page);
            savePicture(image, QStringLiteral("play-button-back-pill-") + look + QStringLiteral(".png"));
            const double ratio = image.devicePixelRatio();
            const QColor accent = Tint::shared().accentColour().resolve(dark);
            const QColor paper = Theme::paper.resolve(dark);
            const QColor ink = Theme::ink.resolve(dark);
            // Read from the picture itself, at a corner no control reaches, as the ground for the
            // comparisons below.
            const QColor background = image.pixelColor(1, 1);

            // Each disc: accent inside, an ink outline at its edge, the corners of its square left alone.
            for (PlayButton *button : {idle, reels, paused, small}) {
                SCOPED_TRACE(button->title().toStdString());
                const QRect frame = button->geometry();
                // A button's frame is in widget units, and the picture may have more pixels to the
                // unit, so position and size are both multiplied by the ratio.
                const QImage face = image.copy(QRectF(QPointF(frame.topLeft()) * ratio, QSizeF(frame.size()) * ratio).toRect());
                EXPECT_GT(countNear(face, accent, 8), face.width() * face.height() / 4);
                bool ringSeen = false;
                // Looks down the middle column for ink within the first 1.5 units. At scale 1.0
                // and ratio 1 these are rows 0 and 1, and one hit is enough because the edge
                // itself is blended.
                for (int row = 0; row <= int(1.5 * s * ratio); ++row)
                    ringSeen = ringSeen || near(face.pixelColor(face.width() / 2, row), ink, 40);
                EXPECT_TRUE(ringSeen) << "an ink outline at the top of the disc";
                EXPECT_TRUE(near(face.pixelColor(0, 0), background, 3)) << "corners outside the disc";
                // The number of pixels asked for grows with the area, so scale and ratio both
                // count twice.
                EXPECT_GT(countNear(face, paper, 40), int(10 * s * s * ratio * ratio)) << "a symbol in the page colour";
            }

            // The play triangle's box is centred 1 point right of the disc's centre.
            const QRect frame = idle->geometry();
            const QImage face = image.copy(QRectF(QPointF(frame.topLeft()) * ratio, QSizeF(frame.size()) * ratio).toRect());
            // The bounds start the wrong way round, so the first pixel found sets both. If none is
            // found, right stays below left and the ASSERT stops the test.
            int left = face.width(), right = -1;
            // Only the middle of the disc is searched, which keeps the outline and the corners
            // outside the disc from being taken for the triangle.
            for (int yy = int(face.height() * 0.3); yy < int(face.height() * 0.7); ++yy)
                for (int xx = int(face.width() * 0.2); xx < int(face.width() * 0.8); ++xx)
                    if (near(face.pixelColor(xx, yy), paper, 60)) {
                        left = std::min(left, xx);
                        right = std::max(right, xx);
                    }
            ASSERT_GE(right, left);
            // The middle of a run of pixels is (first + last + 1) / 2: pixels 12 to 21 have their
            // middle at 17, which is 1 to the right of the centre of a disc 32 wide.
            EXPECT_NEAR((left + right + 1) / 2.0 / ratio - face.width() / 2.0 / ratio, 1 * s, 1.0);

            // The pill: an ink wash inside an ink outline, and ink text.
            const QRect p = pill->geometry();
            const QImage pillImage = image.copy(QRectF(QPointF(p.topLeft()) * ratio, QSizeF(p.size()) * ratio).toRect());
            // Works out the wash over the ground that was read from the picture: 88 % of the
            // ground and 12 % ink in each channel.
            QColor washed = background;
            washed.setRedF(background.redF() * 0.88f + ink.redF() * 0.12f);
            washed.setGreenF(background.greenF() * 0.88f + ink.greenF() * 0.12f);
            washed.setBlueF(background.blueF() * 0.88f + ink.blueF() * 0.12f);
            EXPECT_GT(countNear(pillImage, washed, 4), pillImage.width() * pillImage.height() / 4) << "12 % wash";
            // The text grows in strokes, so the count is scaled once here and not by area.
            EXPECT_GT(countNear(pillImage, ink, 40), int(20 * s * ratio)) << "chevron and title";
        }
    }
}

// ---- the song page's small controls ----------------------------------------------------------
TEST_F(GalleryTest, DrawsTheSongPageControlsInTheirColours)
{
    AppModel model(clock, Defaults::shared(), AppServices::standard(), std::make_unique<test::FakeListener>(), std::make_unique<test::FakePlayer>(), AppStores::process());
    for (const double scale : {1.0, 1.2}) {
        useScale(scale);
        for (const bool dark : {false, true}) {
            SCOPED_TRACE(dark ? "dark" : "light");
            // Sets the appearance for the whole app as well as on the gallery, for colours that
            // are read without a widget to ask. It is set back to light after the loops.
            AppAppearance::shared().apply(dark);
            QWidget gallery;
            setAppearanceOverride(&gallery, dark);
            gallery.setAutoFillBackground(true);
            auto *column = new QVBoxLayout(&gallery);
            BackPill *back = makeBackToSongsButton(model, [](const QWidget *w) { return Theme::ink.in(w); });
            auto *tag = new FinishedTag;
            // The order is chosen before the button is made and for the same song id, so the
            // button already has its clearing part, which is checked at the end of the pass.
            model.songsPage().memoSorts().setSort(SongMemoSort::longest, QUuid::fromString(u"00000000-0000-0000-0000-0000000000AA"));
            auto *sort = new SongMemoSortButton(model.songsPage().memoSorts(), QUuid::fromString(u"00000000-0000-0000-0000-0000000000AA"));
            const QUuid song = QUuid::fromString(u"00000000-0000-0000-0000-0000000000AA");
            auto *info = new SongInfoButton(model, song);
            auto *gear = new SongSettingsButton(model, song);
            auto *panel = new SongSettingsPanel(model, song);
            // The casts give the list one element type; without them widgets of different classes
            // could not stand in the same braces.
            for (QWidget *w : {static_cast<QWidget *>(back), static_cast<QWidget *>(tag), static_cast<QWidget *>(sort),
                               static_cast<QWidget *>(info), static_cast<QWidget *>(gear), static_cast<QWidget *>(panel)})
                column->addWidget(w, 0, Qt::AlignLeft);
            // Sized after everything has been added, as the hint is worked out from the controls
            // in the column.
            gallery.resize(gallery.sizeHint());
            const QImage image = render(&gallery);
            savePicture(image, QStringLiteral("gallery-song-page-%1-%2.png").arg(dark ? "dark" : "light").arg(scale));
            const QList<Exhibit> exhibits{
                {"BackToSongsButton", back, {Theme::ink.resolve(dark)}},
                {"FinishedTag", tag, {goldInk()}},
                {"SongMemoSortButton", sort, {Theme::ink.resolve(dark)}},
                {"SongInfoButton", info, {Theme::ink.resolve(dark), Theme::card.resolve(dark)}},
                {"SongSettingsButton", gear, {Theme::ink.resolve(dark), Theme::card.resolve(dark)}},
                {"SongSettingsPanel", panel, {Theme::panel.resolve(dark), Theme::ink.resolve(dark), songColour(SongColour::purple)}},
            };
            expectExhibitsDrawn(image, &gallery, exhibits, dark);
            EXPECT_EQ(back->accessibleName(), QStringLiteral("Back to Songs"));
            EXPECT_TRUE(sort->clearButton()) << "an order is chosen";
            // Going to a song puts its page up, so the click on the back button has a step to
            // undo. It comes after the picture, which is therefore not affected.
            model.songsPage().goToSong(QUuid::createUuid());
            QTest::mouseClick(back, Qt::LeftButton);
            EXPECT_FALSE(model.showingSongPage()) << "one step back";
        }
    }
    // The appearance is shared by the whole app, so it is left light for the tests that follow.
    AppAppearance::shared().apply(false);
}

} // namespace
} // namespace vellory
