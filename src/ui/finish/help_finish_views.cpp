/*
 * Paints the button with its count badge and builds the panel of suggestions. The panel keeps a
 * song, its ideas and whether more are shown; a change through show() or setShowsMore() builds the
 * whole page again from these. Names, memos and player state are asked of the Source callbacks
 * during that build, and clicks go back out through the same Source. Each callback is tested
 * before use, so a Source may leave some empty.
 */
#include "ui/finish/help_finish_views.h"

#include "ui/design/controls/tabular_text.h"

#include "ui/design/controls/brand_button.h"
#include "ui/design/controls/play_button.h"
#include "ui/design/controls/quiet_link.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/tokens/kept_colour.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/finish/finish_card.h"
#include "ui/finish/sparkle.h"
#include "ui/menus/menu_entry.h"
#include "ui/tidy/tidy_close_button.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace vellory {

namespace {

constexpr double kHelpButtonHeight = 28;

// A suggestion's card: the row card colour, rounded 8, outlined in ink.
class HelpFinishRowCard : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const bool dark = isDarkAppearance(this);
        const double s = interfaceScale();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(continuousRoundedRect(QRectF(rect()), 8 * s), Theme::card.resolve(dark));
        paintOutlineCard(p, this, QRectF(rect()), 1.5 * s, 8 * s);
    }
};

// `size` is given unscaled and multiplied by the interface scale here, so callers must not scale
// it themselves. At full opacity the label keeps its palette's text colour; below 1 it gets ink at
// that opacity. Wrapping is on unless the caller turns it off.
QLabel *helpFinishText(const QString &text, Face face, double size, double inkOpacity, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(appFont(face, size * interfaceScale()));
    label->setWordWrap(true);
    if (inkOpacity < 1) {
        keepColour(label, QPalette::WindowText, Theme::ink, inkOpacity);
    }
    return label;
}

} // namespace

HelpFinishButton::HelpFinishButton(QWidget *parent) : QAbstractButton(parent)
{
    setText(QStringLiteral("Help me finish"));
    setToolTip(QStringLiteral("See the bits that could fit this song"));
    setAccessibleName(HelpFinish::waitingText(0));
    setCursor(Qt::PointingHandCursor);
    filmMark(this, "helpfinish:button");
}

// The badge changes the width, so the layout is told to ask sizeHint() again before the repaint.
// Going from 9 to 10 adds a digit, and going to 0 removes the badge and its gap.
void HelpFinishButton::setCount(int count)
{
    m_count = count;
    setAccessibleName(HelpFinish::waitingText(count));
    updateGeometry();
    update();
}

// Must add up the same steps that paintEvent() walks along x. At scale 1 that is 12 margin, 13
// sparkle, 6 gap, the text and 12 margin: 43 plus the text. A count adds a 6 gap and a badge of
// its digits plus 12. Rounding up keeps the last fraction of a pixel from being cut off.
QSize HelpFinishButton::sizeHint() const
{
    const double s = interfaceScale();
    const QFontMetricsF label(appFont(Face::instrumentSansSemiBold, 13 * s));
    double w = 12 * s + 13 * s + 6 * s + label.horizontalAdvance(text()) + 12 * s;
    if (m_count > 0)
        w += 6 * s + tabularAdvance(QFontMetricsF(appFont(Face::instrumentSansSemiBold, 11 * s)), QString::number(m_count)) + 12 * s;
    return QSize(int(std::ceil(w)), int(std::ceil(kHelpButtonHeight * s)));
}

void HelpFinishButton::paintEvent(QPaintEvent *)
{
    const bool dark = isDarkAppearance(this);
    const double s = interfaceScale();
    const QColor ink = Theme::ink.resolve(dark);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by half of the 1.5 pen, which is drawn centred on the path, so the outline stays
    // inside the widget.
    const QRectF face = QRectF(rect()).adjusted(0.75 * s, 0.75 * s, -0.75 * s, -0.75 * s);
    p.setPen(QPen(ink, 1.5 * s));
    p.setBrush(Theme::buttonFill.resolve(dark));
    p.drawPath(continuousRoundedRect(face, 8 * s));
    double x = 12 * s;
    const double mid = height() / 2.0;
    p.fillPath(sparklePath(QRectF(x, mid - 6.5 * s, 13 * s, 13 * s)), ink);
    x += 13 * s + 6 * s;
    const QFont font = appFont(Face::instrumentSansSemiBold, 13 * s);
    p.setFont(font);
    p.setPen(ink);
    const double textWidth = QFontMetricsF(font).horizontalAdvance(text());
    p.drawText(QRectF(x, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    // The gap is added even without a badge, where x is not used again.
    x += textWidth + 6 * s;
    if (m_count > 0) {
        const QFont badgeFont = appFont(Face::instrumentSansSemiBold, 11 * s);
        const QString digits = QString::number(m_count);
        const QFontMetricsF fm(badgeFont);
        // The badge is 6 wider than its digits on each side and 1 taller than the text above and
        // below, centred on the button's middle. Its corner radius is half its height, which gives
        // round ends.
        const QRectF badge(x, mid - (fm.height() + 2 * s) / 2, tabularAdvance(fm, digits) + 12 * s, fm.height() + 2 * s);
        // The badge is painted and is no widget of its own, so its rectangle is passed along.
        filmMarkPainted(this, QStringLiteral("helpfinish:count"), badge);
        p.setPen(Qt::NoPen);
        p.setBrush(Tint::shared().accentColour().resolve(dark));
        p.drawRoundedRect(badge, badge.height() / 2, badge.height() / 2);
        p.setPen(Theme::paper.resolve(dark));
        p.setFont(badgeFont);
        drawTabularIn(p, badge, Qt::AlignHCenter, digits);
    }
}

HelpFinishPanel::HelpFinishPanel(Source source, QWidget *parent) : QScrollArea(parent), m_source(std::move(source))
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    filmMark(this, "helpfinish:panel");
}

// Stores the data and rebuilds; it does not make the panel visible. It also hides QWidget::show()
// for callers holding a HelpFinishPanel, who must name the base class to reach it. New ideas for
// the same song keep the opened list of more ideas. Song and flag are set before rebuild(), which
// reads both.
void HelpFinishPanel::show(const QUuid &songID, const HelpFinishIdeas &ideas)
{
    if (songID != m_song)
        m_showsMore = false;
    m_song = songID;
    m_ideas = ideas;
    rebuild();
}

// Rebuilds even when the value stays the same, and keeps the song and ideas as they are.
void HelpFinishPanel::setShowsMore(bool on)
{
    m_showsMore = on;
    rebuild();
}

// Makes a fresh page and swaps it in at the end, when setWidget() deletes the old one. Pointers to
// labels, rows or buttons of the page, or to content(), do not outlive a rebuild. Labels and
// buttons are parented to the new page, so they go with it.
void HelpFinishPanel::rebuild()
{
    const double s = interfaceScale();
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(int(20 * s), int(20 * s), int(20 * s), int(20 * s));
    column->setSpacing(int(18 * s));
    const QString songName = m_source.songName ? m_source.songName(m_song) : QString();

    auto *heading = new QHBoxLayout;
    QLabel *title = helpFinishText(QStringLiteral("Bits that could fit ") + songName, Face::instrumentSansBold, 20, 1, page);
    markAsHeading(title);
    filmMark(title, "helpfinish:heading");
    // The title takes the spare width and wraps; both items sit at the top, so the close mark
    // stays level with the first line of a long song name.
    heading->addWidget(title, 1, Qt::AlignTop);
    heading->addSpacing(int(8 * s));
    auto *close = new TidyCloseButton({24, 4, 2, 6}, page);
    close->setToolTip(QStringLiteral("Close (Esc)"));
    close->setAccessibleName(QStringLiteral("Close"));
    filmMark(close, "helpfinish:close");
    connect(close, &QAbstractButton::clicked, this, [this] {
        if (m_source.close)
            m_source.close();
    });
    heading->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(heading);

    // No sections means that the song lacks no part; a section with no ideas is another case,
    // answered inside the loop.
    if (m_ideas.parts.isEmpty())
        column->addWidget(helpFinishText(QStringLiteral("Every part is here already."), Face::instrumentSansRegular, 13.5, 0.75, page));
    for (const HelpFinishIdeas::Section &section : m_ideas.parts) {
        auto *box = new QVBoxLayout;
        box->setSpacing(int(8 * s));
        QLabel *head = helpFinishText(HelpFinish::couldBeYourText(section.part), Face::instrumentSansBold, 14, 1, page);
        markAsHeading(head);
        box->addWidget(head);
        // row() gives null for a memo that the source does not know, and such an idea is left out.
        for (const HelpFinish::Idea &idea : section.ideas)
            if (QWidget *r = row(idea, page))
                box->addWidget(r);
        if (section.ideas.isEmpty()) {
            QLabel *nothing = helpFinishText(HelpFinish::nothingYetText(section.part), Face::instrumentSansRegular, 13, 0.75, page);
            filmMark(nothing, QStringLiteral("helpfinish:nothing:") + section.part);
            box->addWidget(nothing);
        }
        column->addLayout(box);
    }
    // The button and the longer list take each other's place: a click sets the flag and the
    // rebuilt page has the list. Only show() with another song, or setShowsMore(false), brings the
    // button back.
    if (!m_showsMore) {
        auto *more = new BrandButton(QStringLiteral("Show me more"), BrandButton::Style::secondary, true, page);
        more->setToolTip(QStringLiteral("Up to 5 more memos that fit this song"));
        filmMark(more, "helpfinish:more");
        connect(more, &QAbstractButton::clicked, this, [this] { setShowsMore(true); });
        column->addWidget(more, 0, Qt::AlignLeft);
    } else {
        auto *box = new QVBoxLayout;
        box->setSpacing(int(8 * s));
        QLabel *head = helpFinishText(QStringLiteral("More that could fit:"), Face::instrumentSansBold, 14, 1, page);
        markAsHeading(head);
        box->addWidget(head);
        for (const HelpFinish::Idea &idea : m_ideas.more)
            if (QWidget *r = row(idea, page))
                box->addWidget(r);
        if (m_ideas.more.isEmpty()) {
            QLabel *none = helpFinishText(QStringLiteral("That's everything that fits for now."), Face::instrumentSansRegular, 13, 0.75, page);
            filmMark(none, "helpfinish:nomore");
            box->addWidget(none);
        }
        column->addLayout(box);
    }
    column->addStretch();
    setWidget(page);
}

// Builds the card for one idea, or returns null before making any widget when its memo cannot be
// found, so the caller has nothing to clean up. Loaded and playing are read once here; a later
// change in the player shows only after the next rebuild.
QWidget *HelpFinishPanel::row(const HelpFinish::Idea &idea, QWidget *parent)
{
    const std::optional<Memo> memo = m_source.memo ? m_source.memo(idea.memoID) : std::nullopt;
    if (!memo)
        return nullptr;
    const double s = interfaceScale();
    const QString songName = m_source.songName ? m_source.songName(m_song) : QString();
    // An idea that comes from a song reads "From " and that song's name; one with no song reads
    // "Loose". The same text goes into the accessible name and the line under the title.
    const QString origin = idea.from ? QStringLiteral("From ") + (m_source.songName ? m_source.songName(*idea.from) : QString())
                                     : QStringLiteral("Loose");
    const bool loaded = m_source.loaded && m_source.loaded(memo->id);
    // Asked only for a loaded memo, so a memo that is not loaded never shows as playing. Loaded
    // alone colours the title; playing sets the button's state.
    const bool playing = loaded && m_source.playing && m_source.playing(memo->id);

    auto *card = new HelpFinishRowCard(parent);
    filmMark(card, QStringLiteral("helpfinish:row:") + idea.identity());
    card->setAccessibleName(memo->title + QStringLiteral(", ") + origin + QStringLiteral(", ") + idea.reason);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(int(10 * s), int(10 * s), int(10 * s), int(10 * s));
    column->setSpacing(int(8 * s));

    auto *top = new QHBoxLayout;
    top->setSpacing(int(10 * s));
    // The memo is a local of this method, so the handler keeps its own copy.
    auto *play = new PlayButton(playing, memo->title, 28 * s, [this, m = *memo] {
        if (m_source.play)
            m_source.play(m);
    }, card);
    filmMark(play, QStringLiteral("helpfinish:play:") + idea.identity());
    top->addWidget(play, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(int(1 * s));
    QLabel *title = helpFinishText(memo->title, Face::instrumentSansSemiBold, 14, 1, card);
    // Undoes the wrapping that helpFinishText() turns on: title and origin stay on one line each.
    title->setWordWrap(false);
    if (loaded) {
        keepAccentColour(title, QPalette::WindowText);
    }
    texts->addWidget(title);
    QLabel *why = helpFinishText(origin + QStringLiteral(" \u00B7 ") + idea.reason, Face::instrumentSansRegular, 12, 0.7, card);
    why->setWordWrap(false);
    texts->addWidget(why);
    top->addLayout(texts, 1);
    column->addLayout(top);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(int(12 * s));
    actions->setContentsMargins(0, 0, 0, int(3 * s));
    auto *add = new BrandButton(QStringLiteral("Add to ") + songName, BrandButton::Style::secondary, true, card);
    add->setToolTip(QStringLiteral("Move it into ") + songName + (idea.from ? QStringLiteral(" from its song") : QString()));
    add->setAccessibleName(QStringLiteral("Add to ") + songName);
    filmMark(add, QStringLiteral("helpfinish:add:") + idea.identity());
    // The idea is copied: the reference points into m_ideas, which the next show() replaces. The
    // song is not passed along, so the source has to know which one the panel shows.
    connect(add, &QAbstractButton::clicked, this, [this, idea] {
        if (m_source.take)
            m_source.take(idea);
    });
    actions->addWidget(add);
    auto *notThis = new QuietLink(QStringLiteral("Not this one"), 12.5, QStringLiteral("Hide it for this song for good"),
                                  QuietLink::ink(), [this, idea] {
                                      if (m_source.notThisOne)
                                          m_source.notThisOne(idea);
                                  },
                                  card);
    filmMark(notThis, QStringLiteral("helpfinish:notthis:") + idea.identity());
    actions->addWidget(notThis);
    actions->addStretch();
    column->addLayout(actions);
    // A right click anywhere on the row (its labels and buttons pass it on) opens the memo's menu.
    BrandMenuCatcher::attach(card, [this, m = *memo](QPointF) {
        return m_source.memoMenu ? m_source.memoMenu(m) : BrandMenuItems{};
    });
    return card;
}

} // namespace vellory
