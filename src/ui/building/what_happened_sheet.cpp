/*
 * Shows the recap after a build: a page of counts and, when enough memo names are messy, a second
 * page offering to tidy them. The constructor either hands the whole sheet to the year in review
 * or sets up a content area and a button bar, which rebuild() empties and fills again on each
 * model change or page turn. The first page's buttons go through choose(), which may turn to the
 * names page before finish() closes the sheet. A tour that was asked for is started from the
 * model's clock, after the sheet has been told to go.
 */
#include "ui/building/what_happened_sheet.h"

#include "model/app_model.h"
#include "model/takes/goodbits_model.h"
#include "model/firstrun/first_run_model.h"
#include "model/navigation/navigation_model.h"
#include "model/tidy/tidy_model.h"
#include "model/windows/windows_model.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "songs/songs_model.h"
#include "ui/building/building_parts.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/controls/plain_control.h"
#include "ui/design/controls/plain_whole_button.h"
#include "ui/design/controls/pixel_heading.h"
#include "ui/design/controls/quiet_link.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/motion/motion.h"
#include "ui/design/motion/whole_fade.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/kept_colour.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "model/tour/tour_state.h"
#include "ui/wrapped/wrapped_page.h"

#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QShortcut>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>

namespace vellory {

namespace {
double s() { return interfaceScale(); }
int px(double design) { return int(std::lround(design * s())); }
// The names page needs at least this many messy memos before it is offered; kSample is how many of
// them it shows as examples.
constexpr int kEnoughMessy = 5;
constexpr int kSample = 3;
// Thirty looks 100 ms apart put the last one about three seconds after the sheet closes.
constexpr int kTourLooks = 30;
constexpr qint64 kTourLookMs = 100;
constexpr qint64 kEnterFrameMs = 16;

// "Skip": a plain text button, the ink at 65 %, with a little room either side.
class SkipButton : public PlainWholeButton
{
public:
    SkipButton(const QString &text, const QString &help, QWidget *parent = nullptr) : PlainWholeButton(parent)
    {
        setText(text);
        setAccessibleName(text);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setUpPlainControl(this, {.help = help, .focus = Qt::StrongFocus, .ringRadius = 4});
    }
    QSize sizeHint() const override
    {
        // The font has to match the one in paintEvent(), or the text would no longer fit the width
        // measured here. The width is rounded up before the room is added: at scale 1, text 40.2
        // wide gives 41 + 12 = 53.
        const QFontMetricsF metrics(appFont(Face::instrumentSansSemiBold, 14 * s()));
        return QSize(int(std::ceil(metrics.horizontalAdvance(text()))) + 2 * px(6), px(28));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(appFont(Face::instrumentSansSemiBold, 14 * s()));
        QColor ink = Theme::ink.in(this);
        // Multiplying keeps whatever transparency the theme's ink already has, where setting 0.65
        // outright would replace it.
        ink.setAlphaF(0.65 * ink.alphaF());
        painter.setPen(ink);
        painter.drawText(QRectF(rect()).adjusted(px(6), 0, -px(6), 0), Qt::AlignCenter, text());
    }
};

// A rounded field-coloured box with a thin ink border inside its edge.
class FieldBox : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::card.in(this));
        painter.drawPath(continuousRoundedRect(rect(), 8 * s()));
        strokeInside(painter, rect(), 8 * s(), 1.5 * s(), Theme::ink.in(this));
    }
};

// One circle a page, the shown one in the accent.
class PageDots : public QWidget
{
public:
    PageDots(int count, int shown) : m_count(count), m_shown(shown)
    {
        // Pages count from 0 in the code and from 1 when spoken, so shown 1 of count 2 reads "Page
        // 2 of 2".
        setAccessibleName(QStringLiteral("Page %1 of %2").arg(shown + 1).arg(count));
        // There is one gap fewer than there are dots: at scale 1, two dots take 16 + 6 = 22. It
        // expects a count of at least 1.
        setFixedSize(px(8) * count + px(6) * (count - 1), px(8));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        for (int i = 0; i < m_count; ++i) {
            QColor fill = Theme::ink.in(this);
            fill.setAlphaF(0.2f);
            painter.setBrush(i == m_shown ? Tint::shared().accentColour().in(this) : fill);
            // The step adds the same rounded sizes as the fixed width, so the last dot ends
            // exactly at the widget's edge: at scale 1 the second runs from 14 to 22.
            painter.drawEllipse(QRectF(i * (px(8) + px(6)), 0, px(8), px(8)));
        }
    }

private:
    int m_count;
    int m_shown;
};

QLayout *clear(QWidget *host)
{
    // The host must already have a layout. It is emptied but kept, and returned so that the caller
    // can fill it again.
    QLayout *layout = host->layout();
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // Gone from sight at once; deleted once a click that may sit inside it has returned.
            w->hide();
            w->deleteLater();
        }
        else if (QLayout *inner = item->layout())
            delete inner;
        delete item;
    }
    return layout;
}

// Starts the tour once nothing covers the window, at the latest after the last look; runs on
// after the sheet is gone.
void waitForTour(AppModel &model, std::function<void()> start, int looksLeft)
{
    // The wait can outlast the model, so each look goes through a guarded pointer and the tour is
    // dropped if the model has gone.
    QPointer<AppModel> alive(&model);
    model.clock().schedule(kTourLookMs, [alive, start, looksLeft] {
        if (!alive)
            return;
        // The recap's own flag is among these, so the tour also holds back while the recap still
        // counts as showing.
        const bool covered = alive->windows().sheetUp() || alive->navigation().sheetAttached() ||
                             alive->navigation().windowInFront() || alive->navigation().popoverUp() ||
                             alive->navigation().menuOpen() || alive->navigation().introUp() ||
                             alive->navigation().showingWhatHappened();
        // The count includes the look being made: called with 30, the thirtieth look arrives with
        // looksLeft at 1 and starts the tour even if something still covers the window.
        if (!covered || looksLeft <= 1) {
            start();
            return;
        }
        waitForTour(*alive, start, looksLeft - 1);
    }, &model);
}

PixelHeading *heading(const QString &text, const QWidget *context)
{
    auto *h = new PixelHeading(text, 30 * s());
    h->setColour(accentInk());
    h->setAccessibleName(text);
    markAsHeading(h);
    return h;
}
} // namespace

// Works from plain numbers and leaves out those that are zero, keeping the order of the rest. For
// example 12, 3, 0, 2, 0, 1 gives four rows: memos, songs, best takes and set aside.
QList<WhatHappenedSheet::CountRow> WhatHappenedSheet::counts(int memos, int songs, int connections, int bestTakes,
                                                             int lyrics, int setAside)
{
    QList<CountRow> rows;
    for (const CountRow &row : {CountRow{memos, QStringLiteral("memos found")}, CountRow{songs, QStringLiteral("songs made")},
                                CountRow{connections, QStringLiteral("connections")},
                                CountRow{bestTakes, QStringLiteral("best takes picked")},
                                CountRow{lyrics, QStringLiteral("lyrics heard")}, CountRow{setAside, QStringLiteral("set aside")}})
        if (row.count > 0)
            rows.append(row);
    return rows;
}

// A flag shared by the whole process, to be set just before a sheet is made. The constructor takes
// it and puts it back to false, so it counts for one sheet.
bool &WhatHappenedSheet::openFromHelp()
{
    static bool fromHelp = false;
    return fromHelp;
}

// The page a sheet opens on when it doesn't come from help. Unlike openFromHelp(), the constructor
// leaves it as it is, so a value set here also holds for later sheets.
int &WhatHappenedSheet::startPage()
{
    static int page = 0;
    return page;
}

WhatHappenedSheet::WhatHappenedSheet(AppModel &model, std::function<void()> startTour,
                                     std::function<void()> showSettings, QWidget *parent)
    : QWidget(parent), m_model(model), m_startTour(std::move(startTour)), m_showSettings(std::move(showSettings)),
      m_content(new QWidget), m_bar(new QWidget)
{
    setObjectName(QStringLiteral("WhatHappenedView"));
    // Read and cleared in one step, before anything asks m_fromHelp: the page, the names offer and
    // the bar all depend on it.
    m_fromHelp = std::exchange(openFromHelp(), false);
    m_page = m_fromHelp ? 0 : startPage();
    // At the end of a completed tour the recap is the year in review instead of its pages.
    if (std::exchange(model.tour().openRecapOnWrapped, false)) {
        // No layout takes these two over on this path, so they are given the sheet as parent, to
        // be destroyed with it, and hidden. The return below also leaves rebuild() unconnected, as
        // it needs the layouts that are made further down.
        m_content->setParent(this);
        m_bar->setParent(this);
        m_content->hide();
        m_bar->hide();
        auto *whole = new QVBoxLayout(this);
        whole->setContentsMargins(0, 0, 0, 0);
        m_wrapped = new WrappedPage(model, m_fromHelp ? QStringLiteral("Done") : QStringLiteral("Let's go"),
                                    [this] { dismiss(); }, this);
        whole->addWidget(m_wrapped);
        return;
    }
    setFixedWidth(px(600));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(px(30), px(30), px(30), px(30));
    column->setSpacing(px(18));
    // A floor for the height, so that a page with little on it doesn't shrink the sheet below
    // this.
    m_content->setMinimumHeight(px(260));
    auto *contentLayout = new QVBoxLayout(m_content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_content, 1);
    auto *barLayout = new QHBoxLayout(m_bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->setSpacing(px(12));
    column->addWidget(m_bar);
    // Return is the bar's default: "Show me around", or "Done" from help.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto *shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        // The button is looked up at the moment of the key press because rebuild() replaces it.
        // The names page has no default, so there this shortcut does nothing.
        connect(shortcut, &QShortcut::activated, this, [this] {
            if (m_default)
                m_default->click();
        });
    }
    // Asked for before the first rebuild(), since namesOffer() stays false until the tidy names
    // are ready. If they become ready later, the next changed signal makes rebuild() ask again,
    // and the second page can then be offered.
    m_model.tidyModel().prepareTidyNames();
    connect(&m_model, &AppModel::changed, this, &WhatHappenedSheet::rebuild);
    rebuild();
}

// Tells whether the second page may be offered. Enough messy memos alone won't do: the sample must
// also come back full, so five messy memos with a sample of two give no offer. A sheet opened from
// help never makes one.
bool WhatHappenedSheet::namesOffer() const
{
    TidyModel &tidy = m_model.tidyModel();
    return tidy.tidyNamesReady() && !m_fromHelp && tidy.messyMemos().size() >= kEnoughMessy &&
           tidy.messySample(kSample).size() == kSample;
}

int WhatHappenedSheet::pageCount() const { return m_fromHelp ? 1 : namesOffer() ? 2 : 1; }

QList<WhatHappenedSheet::CountRow> WhatHappenedSheet::countRows() const
{
    // The memos counted as Home and the building screen count them: a damaged recording is none.
    int memos = 0;
    // Each memo is tested on its own instead of taking the list's size, so the figure can be lower
    // than the number of memos held.
    for (const Memo &memo : m_model.songs().allMemos())
        memos += memoCountsAsIn(m_model, memo) ? 1 : 0;
    return counts(memos, int(m_model.songs().state().songs.size()),
                  int(m_model.windows().shownConnections()), m_model.firstRun().allBestTakePicks(),
                  m_model.firstRun().countMemosWithLyrics(),
                  int(m_model.goodBitsModel().junkReasons().size()));
}

QList<WhatHappenedSheet::NameRow> WhatHappenedSheet::nameRows() const
{
    // Once "Rename them" is pressed the rows are frozen. Working them out again could pick other
    // memos or show the new titles on the old side.
    if (m_keptNames)
        return *m_keptNames;
    TidyModel &tidy = m_model.tidyModel();
    const QList<Memo> sample = tidy.messySample(kSample);
    const QHash<QString, QString> names = tidy.tidyNameMap(sample);
    QList<NameRow> rows;
    // A memo without an entry in the name map keeps its title on both sides of the arrow.
    for (const Memo &memo : sample)
        rows.append({memo.id, memo.title, names.value(memo.id, memo.title)});
    return rows;
}

void WhatHappenedSheet::rebuild()
{
    // Page 1 by itself isn't enough: without an offer or kept names the counts are drawn instead.
    // Kept names hold the page in place when the renaming itself makes the offer go away.
    const bool namesPage = (namesOffer() || m_keptNames) && m_page == 1;
    QLayout *content = clear(m_content);
    auto *page = new QWidget;
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    if (!namesPage) {
        pageLayout->setSpacing(px(16));
        pageLayout->addWidget(heading(QStringLiteral("So what just happened?"), this), 0, Qt::AlignLeft);
        auto *grid = new QWidget;
        auto *gridLayout = new QGridLayout(grid);
        gridLayout->setContentsMargins(0, 0, 0, 0);
        gridLayout->setSpacing(px(12));
        const QList<CountRow> rows = countRows();
        for (int i = 0; i < rows.size(); ++i) {
            auto *cell = new FieldBox;
            cell->setObjectName(QStringLiteral("CountCell"));
            // The cell speaks its number and label as one phrase, "12 memos found". The two
            // children are hidden from accessibility below so they aren't read out a second time.
            cell->setAccessibleName(QString::number(rows[i].count) + QLatin1Char(' ') + rows[i].label);
            auto *cellLayout = new QVBoxLayout(cell);
            cellLayout->setContentsMargins(px(14), px(12), px(14), px(12));
            cellLayout->setSpacing(px(4));
            auto *number = new PixelHeading(QString::number(rows[i].count), 28 * s());
            number->setColour(accentInk());
            hideFromAccessibility(number);
            cellLayout->addWidget(number);
            auto *label = new BuildText(rows[i].label, Face::instrumentSansSemiBold, 13, 0.75);
            hideFromAccessibility(label);
            cellLayout->addWidget(label);
            // Cells fill rows of three from the left: the fifth, i = 4, lands in row 1, column 1.
            gridLayout->addWidget(cell, i / 3, i % 3);
        }
        // Equal stretch shares the spare width evenly, whatever the length of the labels.
        for (int c = 0; c < 3; ++c)
            gridLayout->setColumnStretch(c, 1);
        pageLayout->addWidget(grid);
        pageLayout->addWidget(
            new BuildText(QStringLiteral("Your originals haven't been touched."), Face::instrumentSansRegular, 15));
    } else {
        pageLayout->setSpacing(px(12));
        pageLayout->addWidget(heading(QStringLiteral("Your memo names are a bit wild."), this), 0, Qt::AlignLeft);
        auto *card = new FieldBox;
        auto *cardLayout = new QVBoxLayout(card);
        cardLayout->setContentsMargins(px(12), px(12), px(12), px(12));
        cardLayout->setSpacing(px(6));
        for (const NameRow &row : nameRows()) {
            auto *line = new QWidget;
            line->setAccessibleName(row.old + QStringLiteral(" → ") + row.fresh);
            auto *lineLayout = new QHBoxLayout(line);
            lineLayout->setContentsMargins(0, 0, 0, 0);
            lineLayout->setSpacing(px(8));
            lineLayout->addWidget(new BuildText(row.old, Face::instrumentSansRegular, 14));
            auto *arrow = new BuildText(QStringLiteral("→"), Face::instrumentSansRegular, 14);
            arrow->setColour([](const QWidget *w) { return Tint::shared().accentColour().in(w); });
            lineLayout->addWidget(arrow);
            lineLayout->addWidget(new BuildText(row.fresh, Face::instrumentSansSemiBold, 14));
            lineLayout->addStretch(1);
            cardLayout->addWidget(line);
        }
        pageLayout->addWidget(card);
        pageLayout->addWidget(
            new BuildText(QStringLiteral("Want tidy names? Only inside Vellory."), Face::instrumentSansRegular, 15));
        auto *buttons = new QWidget;
        auto *buttonRow = new QHBoxLayout(buttons);
        buttonRow->setContentsMargins(0, 0, 0, 0);
        buttonRow->setSpacing(px(12));
        auto *rename = new BrandButton(QStringLiteral("Rename them"), BrandButton::Style::primary, true);
        rename->setToolTip(QStringLiteral("Give messy memos tidy names"));
        auto *notNow = new BrandButton(QStringLiteral("Not now"), BrandButton::Style::secondary, true);
        notNow->setToolTip(QStringLiteral("Keep the names as they are"));
        filmMark(notNow, "names:notnow");
        auto *style = new QuietLink(QStringLiteral("Change the style"), 13 * s(), QStringLiteral("Choose how names look"),
                                    QuietLink::accent(), [this] {
                                        // The sheet stays up; the Settings window opens on its names page.
                                        m_model.defaults().setValue(QStringLiteral("settingsPage"), QStringLiteral("names"));
                                        // The page name is stored before the callback runs, so a
                                        // window opened by it can already read it. An empty
                                        // callback is passed over.
                                        if (m_showSettings)
                                            m_showSettings();
                                    });
        style->setAccessibleName(QStringLiteral("Change the style"));
        connect(rename, &QAbstractButton::clicked, this, [this] {
            // The rows must be kept before the tidying starts: a model change during or after it
            // runs rebuild(), which would otherwise draw from names already altered.
            m_keptNames = nameRows();
            m_model.tidyModel().runTidy(true, false);
            finish();
        });
        // Leaves the names alone but still goes through finish(), so a tour chosen on the first
        // page is started just the same.
        connect(notNow, &QAbstractButton::clicked, this, [this] { finish(); });
        buttonRow->addStretch(1);
        buttonRow->addWidget(rename);
        buttonRow->addWidget(notNow);
        buttonRow->addWidget(style);
        buttonRow->addStretch(1);
        pageLayout->addWidget(buttons);
    }
    // Takes up the height left over, which keeps the page's contents at the top.
    pageLayout->addStretch(1);
    content->addWidget(page);

    QLayout *bar = clear(m_bar);
    // The button this pointed to has just been marked for deletion. It is set again below if the
    // new bar has a "Done" or a "Show me around", and otherwise stays null.
    m_default = nullptr;
    // The cast relies on the constructor having given m_bar a QHBoxLayout; changing that layout's
    // type means changing this line.
    auto *barRow = static_cast<QHBoxLayout *>(bar);
    // Renaming can end the offer while its page is still up. pageCount() then drops to 1, and the
    // kept names add the page back, so the dots go on showing two.
    const int count = pageCount() + (m_keptNames && !namesOffer() ? 1 : 0);
    if (count >= 2)
        barRow->addWidget(new PageDots(count, m_page), 0, Qt::AlignVCenter);
    barRow->addStretch(1);
    const QStringList titles = barTitles(m_fromHelp, m_page, namesPage);
    // barTitles() decides which buttons there are; the code from here on turns those titles into
    // widgets, so a new title needs a branch here as well.
    if (titles.contains(QStringLiteral("Back"))) {
        auto *back = new BrandButton(QStringLiteral("Back"), BrandButton::Style::secondary, true);
        back->setToolTip(QStringLiteral("Go back a page"));
        connect(back, &QAbstractButton::clicked, this, [this] {
            m_page = std::max(0, m_page - 1);
            rebuild();
        });
        barRow->addWidget(back);
    }
    if (titles.contains(QStringLiteral("Done"))) {
        auto *done = new BrandButton(QStringLiteral("Done"), BrandButton::Style::primary, true);
        done->setToolTip(QStringLiteral("Close this"));
        connect(done, &QAbstractButton::clicked, this, [this] { dismiss(); });
        m_default = done;
        barRow->addWidget(done);
    } else if (titles.contains(QStringLiteral("Skip"))) {
        auto *skip = new SkipButton(QStringLiteral("Skip"), QStringLiteral("Go straight in"));
        filmMark(skip, "what:skip");
        auto *tour = new BrandButton(QStringLiteral("Show me around"), BrandButton::Style::primary, true);
        tour->setToolTip(QStringLiteral("A short tour of your library"));
        filmMark(tour, "what:tour");
        connect(skip, &QAbstractButton::clicked, this, [this] { choose(false); });
        connect(tour, &QAbstractButton::clicked, this, [this] { choose(true); });
        m_default = tour;
        barRow->addWidget(skip);
        barRow->addWidget(tour);
    }
    update();
}

// Picks the bar's buttons from three plain values. Page 0 after a build gives "Skip" and "Show me
// around", the names page gives "Back" alone because its own buttons finish the sheet, and page 0
// from help gives "Done".
QStringList WhatHappenedSheet::barTitles(bool fromHelp, int page, bool namesPage)
{
    QStringList titles;
    if (page >= 1)
        titles << QStringLiteral("Back");
    if (fromHelp)
        titles << QStringLiteral("Done");
    else if (!namesPage)
        titles << QStringLiteral("Skip") << QStringLiteral("Show me around");
    return titles;
}

// Stores the answer about the tour first, because the names page may come in between and finish()
// reads it later. The offer is checked at the click, so one that arrived while the counts were
// showing still gets its page.
void WhatHappenedSheet::choose(bool showAround)
{
    m_showAround = showAround;
    if (namesOffer()) {
        m_page = 1;
        rebuild();
        return;
    }
    finish();
}

void WhatHappenedSheet::close()
{
    m_model.navigation().setShowingWhatHappened(false);
    // Moves to Home from the songs screen alone; on other screens the user stays put.
    if (m_model.screen() == Screen::songs)
        m_model.navigation().showTab(AppTab::home);
}

// Closes the sheet and then sets off the tour if it was chosen. What is needed after close() is
// copied into locals first, so nothing past that call reads the sheet's members, even if clearing
// the flag leads to its removal.
void WhatHappenedSheet::finish()
{
    // No answer counts as no, which happens when the sheet opened straight on the names page and
    // the tour question was never put.
    const bool tour = m_showAround.value_or(false);
    AppModel &model = m_model;
    std::function<void()> startTour = m_startTour;
    close();
    if (tour && startTour)
        waitForTour(model, startTour, kTourLooks);
}

// The way out for "Done" and for the year in review: it clears the flag but, unlike finish(),
// neither changes the tab nor starts a tour.
void WhatHappenedSheet::dismiss() { m_model.navigation().setShowingWhatHappened(false); }

void WhatHappenedSheet::paintEvent(QPaintEvent *) { QPainter(this).fillRect(rect(), Theme::paper.in(this)); }

void WhatHappenedSheet::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The sheet comes in once, as one picture fading from clear; with Reduce Motion it stands
    // there at once.
    if (std::exchange(m_entered, true) || reduceMotion())
        return;
    // Made fully clear before the first frame is drawn, or the sheet would flash up whole ahead of
    // its fade. The exchange above has already marked it as entered, so showing it again doesn't
    // repeat the fade.
    setWholeFade(this, 0);
    const qint64 start = m_model.clock().elapsedMs();
    m_model.clock().schedule(kEnterFrameMs, [this, start] { enterFrame(start); }, this);
}

// Draws one step of the fade and books the next. Progress comes from the time elapsed, not from a
// count of frames, so late frames make the fade coarser but not longer.
void WhatHappenedSheet::enterFrame(qint64 startMs)
{
    const qint64 gone = m_model.clock().elapsedMs() - startMs;
    const double t = std::clamp(double(gone) / double(kEnterMs), 0.0, 1.0);
    // At the end the value is set to exactly 1 without going through the curve. Before that, the
    // next step waits 16 ms or whatever is left if that is less: with 5 ms to go it comes after 5.
    setWholeFade(this, t >= 1 ? 1.0 : easeInEaseOut().valueForProgress(t));
    // The last frame falls on the fade's end.
    if (t < 1)
        m_model.clock().schedule(std::min(kEnterFrameMs, kEnterMs - gone), [this, startMs] { enterFrame(startMs); }, this);
}

} // namespace vellory
