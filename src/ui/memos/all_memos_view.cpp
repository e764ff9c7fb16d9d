/*
 * Builds and keeps up the page that lists every memo, with search, sort, flip and filter chips
 * above the list. The controls write only to the model's memo list area and never touch the list
 * directly. The model's change signals lead to follow(), which reads the model back, compares it
 * with what is already on screen and remakes only the parts that differ. follow() does nothing
 * while the page is hidden, so showing the page or drawing it ahead calls it again. Sizes take a
 * separate path: placeSizes() sets them for the interface scale, and followSides() corrects just
 * the side margins when the page width changes.
 */
#include "ui/memos/all_memos_view.h"
#include "model/listening/listening_model.h"
#include "ui/design/controls/wrapped_text.h"

#include "analysis/goodbits/describe_query.h"
#include "analysis/listening/listener_activity.h"
#include "model/app_model.h"
#include "model/memolist/memo_list_model.h"
#include "model/takes/goodbits_model.h"
#include "songs/songs_model.h"
#include "ui/design/art/cached_face.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/controls/chip.h"
#include "ui/design/controls/empty_page_line.h"
#include "ui/design/controls/page_heading.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/interaction/user_focus.h"
#include "ui/design/motion/brand_icon.h"
#include "ui/design/motion/draw_ahead.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/ink_colour.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/kept_font.h"
#include "ui/design/tokens/page_column.h"
#include "ui/design/tokens/theme.h"
#include "ui/goodbits/describe_chips.h"
#include "ui/memos/memo_card.h"
#include "ui/memos/memo_card_parts.h"
#include "ui/memos/memo_list.h"
#include "ui/menus/menu_entry.h"
#include "ui/songs/sound_chip.h"
#include "ui/tour/tour_spots.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLocale>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <cmath>

namespace vellory {

namespace {

// Told on the All page: the database's rows whose audio file the folder does not hold. They
// may be thousands: their count, and the first few names in their short form.
QString withoutRecordingLine(const QStringList &titles)
{
    constexpr qsizetype kNamed = 3;
    if (titles.isEmpty())
        return {};
    // Only the first three titles are shortened and quoted, so thousands of rows cost no more than
    // three. Titles A, B and C give “A”, “B” and “C”; a single title has no joining words.
    QStringList quoted;
    for (const QString &title : titles.mid(0, kNamed))
        quoted.append(QStringLiteral("\u201C%1\u201D").arg(ListenerActivity::shortTitle(title)));
    // takeLast() needs a non-empty list, which the early return for no titles guarantees.
    const QString last = quoted.takeLast();
    const QString names = quoted.isEmpty() ? last : quoted.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
    if (titles.size() == 1)
        return QStringLiteral("1 recording listed in the database has no audio file: %1.").arg(names);
    // The English locale groups digits whatever the system's language is, to match the English
    // sentence: 1234 reads 1,234.
    const QString count = QLocale(QLocale::English).toString(titles.size());
    // Up to three rows are all named after a colon; from four on, the three names are only
    // examples, hence “such as”. Count and names go into one arg() call, so a %1 or %2 inside a
    // title is left as it is.
    return titles.size() <= kNamed
               ? QStringLiteral("%1 recordings listed in the database have no audio file: %2.").arg(count, names)
               : QStringLiteral("%1 recordings listed in the database have no audio file, such as %2.").arg(count, names);
}

// Each length is rounded to whole pixels by itself, halves away from zero: 6 at a scale of 1.25 is
// 7.5 and becomes 8. A sum of rounded parts can therefore differ from the rounded sum.
int allPagePx(double design) { return int(std::lround(design * interfaceScale())); }

// The search box: a magnifier and the field, in a rounded field-coloured frame.
class AllSearchBox : public QWidget
{
public:
    explicit AllSearchBox(QLineEdit *field, QWidget *parent = nullptr) : QWidget(parent)
    {
        // The layout must exist before place() runs, since place() writes to its margins. Adding
        // the field to the layout also makes it a child of this box, which then owns it.
        auto *row = new QHBoxLayout(this);
        row->addWidget(field);
        place();
        connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this, [this] { place(); });
        filmMark(this, "all:search");
        TourSpotMark::mark(this, QStringLiteral("all:search"), 8);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const double s = interfaceScale();
        const QColor card = Theme::card.in(this);
        const QColor ink = Theme::ink.in(this);
        QPainter painter(this);
        // The box's face is kept as a picture per colours and scale: the page repaints it often.
        const QString key = QStringLiteral("allsearch|%1|%2|%3").arg(card.rgba()).arg(ink.rgba()).arg(s);
        // The key needs no size, because place() fixes the box's size from the scale alone.
        // Anything new that changes the drawing must be added to the key, or an old picture may be
        // shown.
        paintCachedFace(painter, this, key, [&](QPainter &p) {
            const QRectF r(rect());
            p.fillPath(continuousRoundedRect(r, 8 * s), card);
            strokeInside(p, r, 8 * s, 1.5 * s, ink);
            QColor glass = ink;
            glass.setAlphaF(0.6);
            p.setPen(QPen(glass, 1.8 * s));
            // At scale 1 the lens is centred at x 17.5 with a radius of 4.5, so it spans 13 to 22,
            // and the handle ends at 24. The field's left margin of 33 in place() keeps the text
            // clear of it.
            const QPointF c(12 * s + 5.5 * s, r.center().y() - 1 * s);
            p.drawEllipse(c, 4.5 * s, 4.5 * s);
            p.drawLine(c + QPointF(3.3 * s, 3.3 * s), c + QPointF(6.5 * s, 6.5 * s));
        });
    }

private:
    void place()
    {
        layout()->setContentsMargins(allPagePx(12 + 13 + 8), 0, allPagePx(12), 0);
        setFixedSize(allPagePx(320), allPagePx(36));
    }
};

// The thin rule between the heard chips and the part chips.
class AllChipRule : public QWidget
{
public:
    using QWidget::QWidget;
    // The width holds the line and a gap of 6 on both sides: at scale 1 that is 2 + 12 = 14, as
    // 1.5 rounds up to 2. The painted line keeps its unrounded width.
    QSize sizeHint() const override { return QSize(allPagePx(1.5) + 2 * allPagePx(6), allPagePx(18)); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(QRectF(allPagePx(6), 0, 1.5 * interfaceScale(), height()), Theme::ink.in(this));
    }
};

// A filter chip as a button: a sound chip for heard labels, a part chip for title parts.
class AllFilterChip : public PlainWholeButton
{
public:
    AllFilterChip(const LabelCount &count, bool ticked, QWidget *parent) : PlainWholeButton(parent)
    {
        if (count.isPart)
            m_face = new Chip(count.label, Chip::Kind::part, ticked, this);
        else
            m_face = new SoundChip(count.label, ticked, this);
        // The face only paints; letting the mouse through makes hover and clicks reach the button
        // around it.
        m_face->setAttribute(Qt::WA_TransparentForMouseEvents);
        setToolTip(count.isPart ? QStringLiteral("From the title: you wrote it") : QStringLiteral("Heard: I listened to it"));
        setAccessibleName(QStringLiteral("Filter by ") + count.label);
        setCheckable(true);
        setChecked(ticked);
        // Heard as a button, selected while its filter is on.
        setAccessibleSelected(this, ticked);
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        // The button takes the size of its face once, here. A face made at another scale would
        // keep its old size, which is why rebuildChips() makes new chips when the scale changes.
        setFixedSize(m_face->sizeHint());
    }

protected:
    void resizeEvent(QResizeEvent *) override { m_face->setGeometry(rect()); }

private:
    QWidget *m_face;
};

} // namespace

BrandMenuItems AllMemosView::sortMenuItems(AppModel &model)
{
    BrandMenuItems items;
    // The ticked entry is decided when the items are built, so a menu has to be built again to
    // show a later choice.
    const MemoSort current = model.memoListArea().memoSort();
    AppModel *m = &model;
    for (const MemoSort sort : allMemoSorts()) {
        BrandMenuItem item;
        item.title = storedText(sort);
        item.icon = BrandIcon::symbol(sort == current ? QStringLiteral("checkmark") : QStringLiteral("circle.dotted"),
                                      IconMove::pop);
        // The action holds a pointer to the model and its own copy of the sort, so the model must
        // outlive the items.
        item.kind = BrandMenuItem::Action{[m, sort] { m->memoListArea().setMemoSort(sort); }};
        items.append(item);
    }
    return items;
}

AllMemosView::AllMemosView(AppModel &model, MemoListHost &host, QWidget *parent)
    : QWidget(parent), m_model(model),
      m_heading(new PageHeading(QStringLiteral("All"), 0, QStringLiteral("memo"), QStringLiteral("memos"))),
      m_search(new QLineEdit), m_clear(new BrandButton(QStringLiteral("Clear"), BrandButton::Style::secondary, true)),
      m_flip(new BrandButton(QString(), BrandButton::Style::secondary, true)), m_readings(new DescribeChips),
      m_chipRow(new QWidget), m_list(new MemoList(model, host, true, std::nullopt)),
      m_withoutRecording(new WrappedText(QString(), appFont(Face::instrumentSansRegular, 13 * interfaceScale()))),
      m_spacer(new QWidget)
{
    setObjectName(QStringLiteral("AllPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_headingRow = new QHBoxLayout;
    m_headingRow->addWidget(m_heading);
    column->addLayout(m_headingRow);
    // Rows put in m_sided get their left and right margins from followSides(). A new row that
    // should line up with the list must be added here and given its sizes in placeSizes().
    m_sided.append(m_headingRow);
    m_missingRow = new QHBoxLayout;
    m_withoutRecording->setColour([](const QWidget *w) { return inkColour(0.7).in(w); });
    m_missingRow->addWidget(m_withoutRecording);
    column->addLayout(m_missingRow);
    m_sided.append(m_missingRow);

    m_tools = new QHBoxLayout;
    m_search->setPlaceholderText(QStringLiteral("Search memos"));
    m_search->setAccessibleName(QStringLiteral("Search memos"));
    m_search->setFrame(false);
    keepScaledFont(m_search, Face::instrumentSansRegular, 14);
    m_search->setStyleSheet(QStringLiteral("background: transparent;"));
    m_search->setMaxLength(500);
    // Space on the page plays; it types here only once the user has chosen the field.
    takeFocusOnlyFromUser(m_search);
    m_tools->addWidget(new AllSearchBox(m_search));
    m_tools->addStretch(1);
    m_clear->setToolTip(QStringLiteral("Clear the search and filters"));
    m_tools->addWidget(m_clear);
    m_flip->setToolTip(QStringLiteral("Flip the order"));
    m_flip->setAccessibleName(QStringLiteral("Flip the order"));
    m_tools->addWidget(m_flip);
    column->addLayout(m_tools);
    m_sided.append(m_tools);

    m_readingsRow = new QHBoxLayout;
    m_readingsRow->addWidget(m_readings);
    m_readingsRow->addStretch(1);
    column->addLayout(m_readingsRow);
    m_sided.append(m_readingsRow);

    m_chipScroll = new QScrollArea;
    m_chipScroll->setFrameShape(QFrame::NoFrame);
    m_chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_chipScroll->setWidgetResizable(true);
    m_chipScroll->viewport()->setAutoFillBackground(false);
    m_chipRow->setAutoFillBackground(false);
    m_chipLayout = new QHBoxLayout(m_chipRow);
    // The row gets its layout before it is handed over, as QScrollArea requires. The scroll area
    // owns the row from here on.
    m_chipScroll->setWidget(m_chipRow);
    // The side margin sits inside the scrolled row and not around the scroll area, so chips can
    // scroll right to the page's edge.
    m_sided.append(m_chipLayout);
    m_aboveChips = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_belowChips = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    column->addItem(m_aboveChips);
    column->addWidget(m_chipScroll);
    column->addItem(m_belowChips);
    // placeSizes() uses every row, the chip layout and both spacers without checking them, so it
    // can only run once all of them have been made.
    placeSizes();

    column->addWidget(m_list, 1);
    column->addWidget(m_spacer, 1);

    // textEdited comes from the user's typing only, not from setText(). When follow() writes the
    // model's search into the field, nothing is sent back to the model.
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString &text) { m_model.memoListArea().setSearch(text); });
    connect(m_clear, &QAbstractButton::clicked, this, [this] {
        m_model.memoListArea().setActiveFilters({});
        m_model.memoListArea().setSearch(QString());
    });
    connect(m_flip, &QAbstractButton::clicked, this, [this] { m_model.memoListArea().setMemoSortFlipped(!m_model.memoListArea().memoSortFlipped()); });
    // The word is taken out of the search text itself; the field and the remaining readings then
    // catch up through follow().
    connect(m_readings, &DescribeChips::removeReading, this,
            [this](const QString &word) { m_model.memoListArea().setSearch(m_model.goodBitsModel().searchWithout(word)); });
    // The heading, search and chips keep the side margins the list's rows keep.
    connect(&PageColumn::shared(), &PageColumn::pageWidthChanged, this, &AllMemosView::followSides);
    // Made at the scale of their moment, the gaps, margins, chips and lines are set again at a new one.
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this, [this] {
        placeSizes();
        rebuildChips();
        if (m_empty)
            placeEmptyLine();
    });
    connect(&m_model, &AppModel::changed, this, &AllMemosView::follow);
    // A library read that changed only the memos' details (one put in Recently Deleted, a new
    // length) raises no songs revision: what the list reads is worked out again all the same.
    connect(&m_model.songs(), &SongsModel::memosChanged, this, [this] {
        // The inputs string built in follow() contains line breaks and is never empty, so clearing
        // the kept one forces the next pass to go all the way through.
        m_inputsShown.clear();
        follow();
    });
    follow();
}

bool AllMemosView::event(QEvent *event)
{
    // Drawn ahead of the first visit, the list is built as that visit will find it.
    if (event->type() == drawAheadEvent()) {
        // The flag lets follow() past its visibility check while the page is still hidden. It must
        // be lowered again afterwards, or the hidden page would go on working at each change of
        // the model.
        m_drawingAhead = true;
        followSides();
        follow();
        m_drawingAhead = false;
        return true;
    }
    return QWidget::event(event);
}

void AllMemosView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    followSides();
    follow();
}

void AllMemosView::placeSizes()
{
    // The margin is cut to a whole number just as in followSides(); rounding it differently in one
    // place would make the two keep correcting each other.
    const int side = int(pageSideMargin());
    m_headingRow->setContentsMargins(side, allPagePx(22), side, 0);
    m_missingRow->setContentsMargins(side, allPagePx(6), side, 0);
    m_tools->setContentsMargins(side, allPagePx(12), side, 0);
    m_tools->setSpacing(allPagePx(14));
    m_readingsRow->setContentsMargins(side, allPagePx(8), side, 0);
    m_chipLayout->setContentsMargins(side, allPagePx(6), side, allPagePx(6));
    m_chipLayout->setSpacing(allPagePx(6));
    // Room for one line of chips and the gaps above and below: 12 + 26 = 38 at scale 1. No scroll
    // bar takes any of it, as both are off.
    m_chipScroll->setFixedHeight(allPagePx(6 + 6) + allPagePx(26));
    m_aboveChips->changeSize(0, allPagePx(8), QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_belowChips->changeSize(0, allPagePx(6), QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_withoutRecording->setTextFont(appFont(Face::instrumentSansRegular, 13 * interfaceScale()));
    // A spacer changed with changeSize() is not noticed by a layout that already holds it, so the
    // layout has to be told to measure again.
    layout()->invalidate();
}

void AllMemosView::placeEmptyLine()
{
    // Reads m_emptyLine and m_emptyForStyle, so both must be set before the call. The result is
    // kept for the scale handler, which places the line again only if there is one.
    m_empty = EmptyPageLine::attach(this, m_emptyLine, (m_emptyForStyle ? 15 : 14) * interfaceScale(),
                                    m_emptyForStyle ? BodyWeight::semibold : BodyWeight::regular, m_emptyForStyle ? 0.75 : 0.7);
}

void AllMemosView::followSides()
{
    const int margin = int(pageSideMargin());
    for (QHBoxLayout *row : std::as_const(m_sided)) {
        const QMargins was = row->contentsMargins();
        // Top and bottom are passed through as they were, since they belong to placeSizes() and
        // differ from row to row.
        if (was.left() != margin || was.right() != margin)
            row->setContentsMargins(margin, was.top(), margin, was.bottom());
    }
}

QList<MemoListSection> AllMemosView::sections() const { return sectionsFrom(m_model.goodBitsModel().styleResults()); }

QList<MemoListSection> AllMemosView::styleSections(const GoodBitsModel::StyleResults &style)
{
    QList<MemoListSection> out;
    const QString word = rawValue(style.query.style);
    // With neither kind of match there are no sections at all, and the page shows the line from
    // styleEmptyText() instead. The two conditions must stay the same, or the page could end up
    // blank or say it twice.
    if (style.soundsLike.isEmpty() && style.mentions.isEmpty())
        return out;
    // This section is kept even without memos when there are mentions: it then carries a note in
    // place of a heading, so the reader learns why only mentions follow.
    MemoListSection sounds{QStringLiteral("sounds"), std::nullopt, style.soundsLike};
    if (style.soundsLike.isEmpty())
        sounds.note = QStringLiteral("Nothing sounds like ") + word + QStringLiteral(" yet.");
    else
        sounds.heading = QStringLiteral("Sounds like ") + word;
    out.append(sounds);
    if (!style.mentions.isEmpty()) {
        MemoListSection mentions{QStringLiteral("mentions"), std::nullopt, style.mentions};
        mentions.heading = QStringLiteral("Also mentions ") + word;
        out.append(mentions);
    }
    return out;
}

std::optional<QString> AllMemosView::styleEmptyText(const GoodBitsModel::StyleResults &style)
{
    if (style.soundsLike.isEmpty() && style.mentions.isEmpty())
        return QStringLiteral("Nothing sounds like ") + rawValue(style.query.style) + QStringLiteral(" yet.");
    return std::nullopt;
}

QList<MemoListSection> AllMemosView::sectionsFrom(const std::optional<GoodBitsModel::StyleResults> &style) const
{
    QList<MemoListSection> out;
    // A style search decides the page even when it found nothing; it never falls back to the plain
    // memo list.
    if (style)
        return styleSections(*style);
    const QList<Memo> memos = m_model.memoListArea().memoList();
    if (!memos.isEmpty())
        out.append(MemoListSection{QStringLiteral("all"), std::nullopt, memos});
    return out;
}

void AllMemosView::rebuildSortButton()
{
    const MemoSort sort = m_model.memoListArea().memoSort();
    if (m_sort && m_sortShown == int(sort))
        return;
    m_sortShown = int(sort);
    const QString name = storedText(sort);
    auto *button = new BrandMenuButton(QStringLiteral("Sort: ") + name, QStringLiteral("Change the order"),
                                       [this] { return sortMenuItems(m_model); }, QStringLiteral("Sort memos, ") + name,
                                       QStringLiteral("sort:all"));
    if (m_sort) {
        // Focus is read before the swap, so a keyboard user who changes the sort stays on the
        // button.
        const bool hadFocus = m_sort->hasFocus();
        // replaceWidget() hands back the old layout item, which the caller must delete, but leaves
        // the old button alive. That one goes with deleteLater(), as the change may have come from
        // its own menu.
        delete m_tools->replaceWidget(m_sort, button);
        m_sort->deleteLater();
        if (hadFocus)
            button->setFocus();
    } else {
        m_tools->insertWidget(m_tools->indexOf(m_flip), button);
    }
    m_sort = button;
}

void AllMemosView::rebuildChips()
{
    const QList<LabelCount> counts = m_model.listening().labelCounts();
    // The chips keep the size they were made at: a new scale makes them again.
    QStringList key{QString::number(interfaceScale())};
    // The key holds the scale, then each label with its kind and filter state. At scale 1, a heard
    // Rock that is ticked and a part Chorus that is not give 1|Rockh1|Chorusp0. A changed order of
    // labels also counts as a change.
    for (const LabelCount &c : counts)
        key.append(c.label + (c.isPart ? u'p' : u'h') + (m_model.memoListArea().activeFilters().contains(c.label) ? u'1' : u'0'));
    const QString joined = key.join(u'|');
    if (joined == m_chipsShown && !m_chips.isEmpty())
        return;
    m_chipsShown = joined;
    QHBoxLayout *row = m_chipLayout;
    while (QLayoutItem *item = row->takeAt(0)) {
        // The stretch at the end of the row has no widget. Chips are deleted later and not at
        // once, because this may run inside the click of one of them.
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    m_chips.clear();
    const auto addChip = [&](const LabelCount &c) {
        auto *chip = new AllFilterChip(c, m_model.memoListArea().activeFilters().contains(c.label), m_chipRow);
        // The label is copied for the handler, since c refers into a list that is gone when this
        // method returns.
        const QString label = c.label;
        connect(chip, &QAbstractButton::clicked, this, [this, label] {
            QSet<QString> filters = m_model.memoListArea().activeFilters();
            // remove() tells whether the label was there, which makes this a toggle: with A and B
            // on, a click on A leaves B, and another click brings A back. The filters are read at
            // the click, not when the chip was made.
            if (!filters.remove(label))
                filters.insert(label);
            m_model.memoListArea().setActiveFilters(filters);
        });
        row->addWidget(chip);
        m_chips.append(chip);
    };
    // Two passes put the heard labels before the rule and the title parts after it, each group in
    // the order the counts came in.
    for (const LabelCount &c : counts)
        if (!c.isPart)
            addChip(c);
    auto *rule = new AllChipRule(m_chipRow);
    rule->setFixedSize(rule->sizeHint());
    hideFromAccessibility(rule);
    row->addWidget(rule);
    for (const LabelCount &c : counts)
        if (c.isPart)
            addChip(c);
    row->addStretch(1);
}

void AllMemosView::follow()
{
    // m_following stops a change signal raised by the work below from starting a second pass
    // inside the first. Each way out after it is set has to clear it, or the page would stop
    // following.
    if (m_following || (!isVisible() && !m_drawingAhead))
        return;
    m_following = true;
    // Written only when different, because setText() moves the cursor to the end and would disturb
    // someone typing in the middle of a word.
    if (m_search->text() != m_model.memoListArea().search())
        m_search->setText(m_model.memoListArea().search());
    QPalette ink = m_search->palette();
    ink.setColor(QPalette::Text, Theme::ink.in(this));
    ink.setColor(QPalette::PlaceholderText, inkColour(0.65).in(this));
    if (ink != m_search->palette())
        m_search->setPalette(ink);
    m_clear->setVisible(!m_model.memoListArea().activeFilters().isEmpty() || !m_model.memoListArea().search().isEmpty());
    m_flip->setText(m_model.memoListArea().memoSortFlipped() ? QStringLiteral("\u2191") : QStringLiteral("\u2193"));
    rebuildSortButton();
    // What the list and chips read: worked out again only when one of these changed.
    QStringList filters(m_model.memoListArea().activeFilters().cbegin(), m_model.memoListArea().activeFilters().cend());
    // A set has no fixed order; without sorting, the same filters could give different strings and
    // cause needless work.
    filters.sort();
    const ListenProgress heard = m_model.listener().progress();
    const QString inputs = QStringLiteral("%1\n%2\n%3 %4 %5 %6 %7 %8")
                               .arg(m_model.memoListArea().search(), filters.join(u'\x1f'))
                               .arg(int(m_model.memoListArea().memoSort()))
                               .arg(m_model.memoListArea().memoSortFlipped())
                               .arg(m_model.songs().revision())
                               .arg(m_model.songs().removedIDs().size())
                               .arg(heard.done)
                               .arg(int(heard.phase));
    // The rows without an audio file come with a load, whatever else changed.
    if (const QString line = withoutRecordingLine(m_model.withoutRecording()); line != m_withoutRecording->text())
        m_withoutRecording->setText(line);
    m_withoutRecording->setVisible(!m_model.withoutRecording().isEmpty());
    // Whatever the part below reads must either be in this string or clear m_inputsShown when it
    // changes; otherwise the page keeps showing the old state.
    if (inputs == m_inputsShown) {
        m_following = false;
        return;
    }
    m_inputsShown = inputs;
    QList<DescribeChips::Reading> readings;
    for (const DescribeQuery::Reading &r : m_model.goodBitsModel().searchReadings())
        readings.append(DescribeChips::Reading{r.text(), r.word});
    if (readings != m_readings->readings())
        m_readings->setReadings(readings);
    m_readings->setVisible(!readings.isEmpty());
    rebuildChips();

    const std::optional<GoodBitsModel::StyleResults> style = m_model.goodBitsModel().styleResults();
    const QList<MemoListSection> listed = sectionsFrom(style);
    qsizetype count = 0;
    for (const MemoListSection &s : listed)
        count += s.memos.size();
    // Handed in again when a listed memo changed, not only the ids: its card must show it as
    // the library has it now.
    if (!m_list->shows(listed))
        m_list->setSections(listed);
    // The heading counts what can be heard; a damaged recording is listed, not counted.
    qsizetype damaged = 0;
    // Twelve listed memos of which ten can be heard give damaged = 2, so the heading shows 10 and
    // the suffix is made for 2.
    for (const MemoListSection &s : listed)
        damaged += s.memos.size() - MemoCard::heardCount(m_model, s.memos);
    m_heading->setCount(count - damaged);
    m_heading->setCountSuffix(MemoCard::damagedSuffix(damaged));
    // The list and the spacer have the same stretch and exactly one is shown, so something always
    // fills the height below and the rows above stay at the top.
    m_list->setVisible(!listed.isEmpty());
    m_spacer->setVisible(listed.isEmpty());
    m_emptyLine.reset();
    m_emptyForStyle = style.has_value();
    if (style)
        m_emptyLine = styleEmptyText(*style);
    else if (listed.isEmpty())
        m_emptyLine = m_model.memoListArea().search().isEmpty() && m_model.memoListArea().activeFilters().isEmpty()
                          ? QStringLiteral("No memos yet.")
                          : QStringLiteral("Nothing matches that.");
    placeEmptyLine();
    m_following = false;
}

} // namespace vellory
