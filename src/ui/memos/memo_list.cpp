/*
 * Lays out and shows a scrolling list of memo cards, with headings, notes, part titles, heard
 * lyric lines, open chapter lists and a snippet shelf between or under them. setSections() stores
 * the data, relayout() turns it into rows with a place and a height, and materialise() keeps
 * widgets for just the rows near the view, drawn from a pool that reuses cards. The rows hold
 * indexes into the sections, so new sections must be laid out before a row is read. Changes in the
 * app model arrive through follow(), which refreshes titles, hits and cards and answers requests
 * to rename, reveal or focus. Clicks and keys change the selection in the shared songs model or
 * the ticks, and the cards take their look from there. The list also tells the shared ticks which
 * memos and cards are on screen.
 */
#include "ui/memos/memo_list.h"

#include "model/listening/listening_model.h"
#include "model/songspage/songs_page_model.h"
#include "model/windows/windows_model.h"
#include "analysis/listening/lyric_search.h"
#include "export/drag_mime.h"
#include "model/app_model.h"
#include "model/navigation/navigation_model.h"
#include "model/parts/parts_model.h"
#include "model/memolist/memo_list_model.h"
#include "model/arrivals/arrivals_model.h"
#include "model/study/export_actions.h"
#include "model/study/study_actions.h"
#include "model/takes/goodbits_model.h"
#include "model/ticks/memo_ticks.h"
#include "platform/assert_main_thread.h"
#include "platform/clock.h"
#include "platform/selection_probe.h"
#include "platform/stem_availability.h"
#include "songs/songs_model.h"
#include "ui/design/controls/kept_scroll_bar.h"
#include "ui/design/controls/section_header.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/environment/dev_switches.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/interaction/scrolled_down.h"
#include "ui/design/motion/motion.h"
#include "ui/design/motion/whole_fade.h"
#include "ui/design/controls/tabular_text.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/page_column.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/export/memo_drag.h"
#include "ui/memos/chapter_list.h"
#include "ui/memos/memo_card.h"
#include "ui/memos/memo_list_accessible.h"
#include "ui/menus/brand_menu_controller.h"
#include "ui/panels/heard_in_memo_section.h"
#include "model/playing/playing_model.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QStyleHints>
#include <QTimer>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

namespace vellory {

namespace {

// These lengths are design points, multiplied by memoListScale() where they are used; a value used
// unscaled would drift from the rest of the list as soon as the interface scale is not 1.
constexpr double kMemoListGap = 8;
constexpr double kMemoListTop = 4;
constexpr double kMemoListBottom = 24;
constexpr double kMemoListTickRoom = 64;
constexpr double kMemoListCard = 59; // the card and its shadow's room
// Added above and below the view, so that a small scroll finds its rows already built. At scale 1
// a view 600 high scrolled to 1000 builds the rows that touch 700 to 1900.
constexpr double kMemoListBuildMargin = 300;
// Cards scrolled out of view wait here for the next rows: making a card costs far more
// than pointing one at another memo.
constexpr qsizetype kMemoListSpareCards = 24;
// Stands in for the shelf's height until its widget is built and can give its height for the row's
// width.
constexpr double kMemoListShelf = 160;
// The wait between a request to reveal a memo and the scroll to it; revealIfHere() checks the
// request again when it is over.
constexpr qint64 kMemoListRevealMs = 150;
// For this long after the ticks were cleared a double click opens nothing, so the clicks that
// cleared them do not also open a memo.
constexpr qint64 kMemoListTicksQuietMs = 400;
constexpr double kMemoListLyricRow = 30;
constexpr double kMemoListTopFade = 22;

double memoListScale() { return InterfaceScale::shared().value(); }

// A heading, a note or a section title line: text drawn in place; titles take dropped memos.
class MemoListLine : public QWidget
{
public:
    enum class Kind { heading, note, title };
    MemoListLine(Kind kind, QString text, int count, std::function<void(const QStringList &)> dropped, QWidget *parent)
        : QWidget(parent), m_kind(kind), m_text(std::move(text)), m_count(count), m_dropped(std::move(dropped))
    {
        if (kind == Kind::title) {
            setAcceptDrops(true);
            // No help text in the developer pictures.
            setToolTip(devShotsAreOn() ? QString() : QStringLiteral("Drop a memo here to make it ") + m_text);
        }
        // A note is read as its text alone, while headings and titles add their count: a title
        // "Verse" over 3 memos is read as "Verse, 3".
        setAccessibleName(kind == Kind::note ? m_text : QStringLiteral("%1, %2").arg(m_text).arg(count));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const double s = memoListScale();
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        const QColor accent = Tint::shared().accentColour().in(this);
        QColor ink = Theme::ink.in(this);
        const double left = 2 * s;
        const double top = 12 * s;
        if (m_kind == Kind::note) {
            ink.setAlphaF(0.75);
            p.setFont(appFont(Face::instrumentSansSemiBold, 15 * s));
            p.setPen(ink);
            p.drawText(QRectF(left, top, width() - left, height() - top), Qt::AlignLeft | Qt::AlignTop, m_text);
            return;
        }
        // A heading in the bold face, or a part's title as a section header; then the count.
        const bool heading = m_kind == Kind::heading;
        const QFont main = heading ? appFont(Face::instrumentSansBold, 18 * s) : SectionHeader::font();
        QFont countFont = appFont(Face::instrumentSansSemiBold, (heading ? 13 : 12) * s);
        const QFontMetricsF mm(main);
        // The name and the smaller count are both drawn from this baseline, taken from the larger
        // font, so that they stand on one line in spite of their sizes.
        const double baseline = top + mm.ascent();
        p.setFont(main);
        p.setPen(heading ? ink : SectionHeader::colour(this));
        p.drawText(QPointF(left, baseline), m_text);
        p.setFont(countFont);
        p.setPen(accent);
        drawTabular(p, QPointF(left + mm.horizontalAdvance(m_text) + (heading ? 8 : 6) * s, baseline),
                        QString::number(m_count));
    }
    // Any text is let in here, because the drag's content is judged at the drop: dropOnTitle()
    // picks out the entries that name memos and ignores the rest.
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        const QMimeData *data = event->mimeData();
        if (data->hasFormat(DragMimeData::memoRefType()) || data->hasText())
            event->acceptProposedAction();
    }
    void dropEvent(QDropEvent *event) override
    {
        const QMimeData *data = event->mimeData();
        // The app's own format wins over plain text when a drag carries both.
        QString text = data->hasFormat(DragMimeData::memoRefType())
                           ? QString::fromUtf8(data->data(DragMimeData::memoRefType()))
                           : data->text();
        // One entry stands on each line, and empty lines are skipped: "memo:a\nmemo:b\n" gives two
        // entries, not three.
        const QStringList strings = text.split(u'\n', Qt::SkipEmptyParts);
        if (strings.isEmpty())
            return;
        event->acceptProposedAction();
        if (m_dropped)
            m_dropped(strings);
    }

private:
    Kind m_kind;
    QString m_text;
    int m_count;
    std::function<void(const QStringList &)> m_dropped;
};

} // namespace

// The top fade: while the list is scrolled down its first 22 points fade into whatever
// stands under the list (the paper, or a song page's wash); at the top of the list nothing
// fades. Takes no clicks.
class MemoList::TopFade : public QWidget
{
public:
    explicit TopFade(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("MemoListTopFade"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hideFromAccessibility(this);
        m_grow.setDuration(150);
        m_grow.setEasingCurve(easeOut());
        connect(&m_grow, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_height = value.toDouble();
            update();
        });
    }

    // The animation starts from the height reached so far, so turning back halfway through a fade
    // does not jump. With motion reduced, or while the fade is not visible, the end height is
    // taken at once.
    void setScrolled(bool scrolled)
    {
        const double target = scrolled ? kMemoListTopFade * memoListScale() : 0.0;
        m_grow.stop();
        if (reduceMotion() || !isVisible()) {
            m_height = target;
            update();
            return;
        }
        m_grow.setStartValue(m_height);
        m_grow.setEndValue(target);
        m_grow.start();
    }
    double fadeHeight() const { return m_height; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_height <= 0)
            return;
        QPainter p(this);
        const QColor ground = groundColour(this);
        // The far end of the gradient is the ground's own colour with no opacity, so the fade
        // changes in strength and not in hue.
        QColor clear = ground;
        clear.setAlphaF(0);
        QLinearGradient fade(0, 0, 0, m_height);
        fade.setColorAt(0, ground);
        fade.setColorAt(1, clear);
        p.fillRect(QRectF(0, 0, width(), m_height), fade);
    }

private:
    QVariantAnimation m_grow;
    double m_height = 0;
};

// The rows' canvas: as tall as every row, with only the rows near the view built on it. A
// click on its empty space clears the ticks.
class MemoList::Rows : public QWidget
{
public:
    // The parent given here is the list itself; setWidget() in the list's constructor then moves
    // the canvas into the viewport.
    explicit Rows(MemoList *list) : QWidget(list), m_list(list) { setAccessibleName(QStringLiteral("Memos")); }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            m_list->tapBackground();
    }
    bool event(QEvent *event) override
    {
        // A row that changed its wanted height (the snippet shelf) asks for a new layout. Rows
        // shown or hidden while scrolling ask too: those change no height.
        if (event->type() == QEvent::LayoutRequest)
            m_list->followShelfHeight();
        return QWidget::event(event);
    }

private:
    MemoList *m_list;
};

// The flash over a memo the app revealed: the accent's wash edged in the accent, fading in
// quickly and out slowly; it takes no clicks.
class MemoList::FlashMark : public QWidget
{
public:
    explicit FlashMark(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("MemoFlash"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hideFromAccessibility(this);
        filmMark(this, "memo:flash");
        hide();
        connect(&m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_opacity = value.toDouble();
            update();
        });
        // A fade in also ends here, so the target decides: the mark hides just when the fade that
        // ended was one to nothing.
        connect(&m_fade, &QVariantAnimation::finished, this, [this] {
            if (m_target <= 0)
                hide();
        });
    }

    // A mark that is fading out is still visible but does not count as flashing, so showOver() can
    // bring it back from the opacity it has reached.
    bool flashing() const { return isVisible() && m_target > 0; }

    // Called at every placing of the rows while a memo flashes. The mark follows its card each
    // time, but the fade in starts once; starting it again at every scroll step would hold the
    // mark in its first moments.
    void showOver(const QRect &card)
    {
        setGeometry(card);
        raise();
        if (!flashing())
            fadeTo(1, 150);
        show();
    }
    // Does nothing when the mark is hidden or already on its way out, so repeated calls do not
    // stretch the fade.
    void leave()
    {
        if (flashing())
            fadeTo(0, 500);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const double s = memoListScale();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(m_opacity);
        QColor accent = Tint::shared().accentColour().in(this);
        QColor wash = accent;
        wash.setAlphaF(0.16);
        const QRectF r = QRectF(rect());
        p.fillPath(continuousRoundedRect(r, 8 * s), wash);
        strokeInside(p, r, 8 * s, 2 * s, accent);
    }

private:
    void fadeTo(double target, int ms)
    {
        // Set before the animation starts, because flashing() and the handler for the fade's end
        // both read the target and not the opacity.
        m_target = target;
        m_fade.stop();
        m_fade.setStartValue(m_opacity);
        m_fade.setEndValue(target);
        m_fade.setDuration(ms);
        m_fade.setEasingCurve(QEasingCurve::OutQuad);
        m_fade.start();
    }

    QVariantAnimation m_fade;
    double m_opacity = 0;
    double m_target = 0;
};

// Names a row across layouts, so that its widget can be found again. The section's index is part
// of it: a memo listed in sections 0 and 1 gets two keys and two cards. Putting a section in front
// changes the keys of the sections after it, and their rows then count as new ones.
QString MemoList::Row::key() const
{
    return QString::number(int(kind)) + u':' + QString::number(section) + u':' + memoID;
}

MemoListSection MemoListSection::from(const MemoSection &section)
{
    MemoListSection out;
    out.id = section.id;
    out.title = section.title;
    out.memos = section.memos;
    out.heading = section.heading;
    out.note = section.note;
    return out;
}

bool sameMemoDetails(const Memo &a, const Memo &b)
{
    // shows() rests on this comparison, so a field of Memo that is not compared here can change
    // without the list counting as different.
    return a.id == b.id && a.url == b.url && a.title == b.title && a.originalTitle == b.originalTitle && a.date == b.date
           && a.duration == b.duration && a.sourceName == b.sourceName && a.recentlyDeleted == b.recentlyDeleted
           && a.deletedAt == b.deletedAt;
}

bool sameMemoDetails(const QList<Memo> &a, const QList<Memo> &b)
{
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(),
                      [](const Memo &x, const Memo &y) { return sameMemoDetails(x, y); });
}

QUuid MemoList::probablyNothingID() { return QUuid(QStringLiteral("00000000-0000-0000-0000-000000000004")); }

MemoList::MemoList(AppModel &model, MemoListHost &host, bool showsSong, std::optional<QUuid> currentSongID,
                   QWidget *parent)
    : QScrollArea(parent), m_model(model), m_host(host), m_showsSong(showsSong),
      m_currentSongID(std::move(currentSongID)), m_rows(new Rows(this)),
      m_built(ViewPool<QString>::Rules{[](QWidget *w) { return qobject_cast<MemoCard *>(w) != nullptr; },
                                       [this](QWidget *w) {
                                           if (auto *card = qobject_cast<MemoCard *>(w))
                                               MemoTicks::of(m_model).dropRowOnScreen(card->memo().id);
                                       },
                                       kMemoListSpareCards}),
      m_flash(new FlashMark(m_rows))
{
    // Before the first name is set: that already asks for the list's accessible interface.
    installMemoListAccessible();
    setObjectName(QStringLiteral("MemoList"));
    setAccessibleName(QStringLiteral("Memos"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBar(new KeptScrollBar);
    // relayout() sizes the canvas itself, to the height of all rows. A resizable widget would be
    // fitted by the scroll area instead.
    setWidgetResizable(false);
    setWidget(m_rows);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    m_rows->setAutoFillBackground(false);
    m_rowsMark = filmMarkPart(m_rows, QStringLiteral("list:rows"));
    // Made after the canvas was put into the viewport and then raised, so that it is drawn over
    // the rows. It belongs to the viewport and not to the canvas, and so stays at the top while
    // the rows scroll.
    m_topFade = new TopFade(viewport());
    m_topFade->raise();
    ScrolledDown::watch(this, [this](bool scrolled) {
        m_scrolled = scrolled;
        m_topFade->setScrolled(scrolled);
    });
    // Scrolling changes no row's place or height, so choosing the rows to build is enough and no
    // new layout is made.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { materialise(); });
    // The rows keep the page's side margins, which follow the page's width.
    connect(&PageColumn::shared(), &PageColumn::pageWidthChanged, this, [this] { relayout(); });
    connect(&m_model, &AppModel::changed, this, &MemoList::follow);
    // The loaded memo's change comes as the model's changed() too: followed once, not twice.
    // The developer selection probe hears of a new selection once this list has taken it in.
    connect(&m_model.songs(), &SongsModel::selectedMemoIDsChanged, this,
            [] { QMetaObject::invokeMethod(qApp, [] { reportSelectionShown(); }, Qt::QueuedConnection); });
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this, [this] {
        // Emptied first, so that no row built for the old scale is carried into the new layout.
        m_built.clear();
        relayout();
    });
}

MemoList::~MemoList()
{
    // A rename field still open commits as its focus leaves while the list is taken apart:
    // nothing of that may reach this list any more.
    disconnect(&m_model, nullptr, this, nullptr);
    disconnect(&m_model.songs(), nullptr, this, nullptr);
    MemoTicks &ticks = MemoTicks::of(m_model);
    // materialise() entered each card it brought in with the ticks, which are reached through the
    // model and not owned by the list; the entries must go before the cards do.
    for (const QPointer<QWidget> &w : m_built.shown())
        if (auto *card = qobject_cast<MemoCard *>(w.data()))
            ticks.dropRowOnScreen(card->memo().id);
}

QWidget *MemoList::rowsWidget() const { return m_rows; }

// True just for a song's own list, when the song is not one of the fixed ids and the host wants a
// shelf. relayout() adds a shelf row on this answer alone, and makeRow() relies on that when it
// reads the song's id without a check.
bool MemoList::showsShelf() const
{
    static const QSet<QUuid> special{SongsModel::looseIdeasID(), QUuid(QStringLiteral("00000000-0000-0000-0000-000000000002")),
                                     QUuid(QStringLiteral("00000000-0000-0000-0000-000000000003")), probablyNothingID()};
    return !m_showsSong && m_currentSongID && !special.contains(*m_currentSongID)
           && m_host.showsSnippetShelf(*m_currentSongID);
}

// Replaces the whole content. The order matters: the old places are kept for comparison, hits are
// found before the layout that gives them rows, leaving cards are pictured before the pool hands
// them on, and built cards are filled again last.
void MemoList::setSections(const QList<MemoListSection> &sections)
{
    assertMainThread();
    const QHash<QString, int> before = m_positions;
    const bool hadRows = !m_sections.isEmpty();
    m_sections = sections;
    m_positions.clear();
    int place = 0;
    for (const MemoListSection &section : m_sections)
        for (const Memo &memo : section.memos) {
            // A memo listed twice keeps its first place, but both listings are counted. Sections
            // [a, b] and [b, c] give a the place 0, b the place 1 and c the place 3, the same
            // count relayout() makes.
            if (!m_positions.contains(memo.id))
                m_positions.insert(memo.id, place);
            ++place;
        }
    m_songNames.clear();
    m_songColours.clear();
    // Noted here because the names below are read fresh; otherwise the next follow() would read
    // them again for nothing.
    m_songsRevision = m_model.songs().revision();
    if (m_showsSong) {
        m_songNames = m_model.songs().songNameByMemo();
        m_songColours = m_model.songsPage().pickedColoursByMemo();
    }
    const QStringList ids = idsInOrder();
    // The ids are compared with their order, so moving a memo publishes the list again, while a
    // change in a memo's details does not.
    if (ids != m_listedIDs) {
        m_listedIDs = ids;
        publishListOnScreen();
    }
    // Forced, since the memos searched may be others even when the typed text and the lyrics are
    // as before.
    refreshHits(true);
    // Memos that came into the list or left it while it shows fade in and out whole; the first
    // filling of the list, rows scrolled into view and, with motion reduced, every change are
    // drawn at once.
    m_fadingIn.clear();
    if (hadRows && m_onScreen && isVisible() && !reduceMotion()) {
        for (auto it = m_positions.cbegin(); it != m_positions.cend(); ++it)
            if (!before.contains(it.key()))
                m_fadingIn.insert(it.key());
        // Must come before relayout(): there the cards of rows no longer wanted are released and
        // may be filled with other memos, and the picture would show the wrong one.
        for (MemoCard *card : builtCards())
            if (!m_positions.contains(card->memo().id) && card->isVisible())
                leaveFading(card);
    }
    // m_layout still indexes the sections that were just replaced, so it has to be made anew
    // before anything reads a row.
    relayout();
    // What is left in the set are arrivals outside the built range. Kept, they would fade in
    // later, when merely scrolled into view.
    m_fadingIn.clear();
    // A row is known by its memo's id: a card already built for it would keep the copy it was
    // given, a memo whose details changed (put in Recently Deleted, renamed) showing as it was.
    pointBuiltCards();
}

bool MemoList::shows(const QList<MemoListSection> &sections) const
{
    // Order counts, both of the sections and of the memos in them; the same memos in another order
    // are a different list.
    return std::equal(sections.cbegin(), sections.cend(), m_sections.cbegin(), m_sections.cend(),
                      [](const MemoListSection &a, const MemoListSection &b) {
                          return a.id == b.id && a.title == b.title && a.heading == b.heading && a.note == b.note
                                 && sameMemoDetails(a.memos, b.memos);
                      });
}

// Fills the cards that stand now from the current model. A card is matched to its row by the row's
// key, so this must run after relayout(), when the keys and m_layout agree; a card with no row is
// passed over.
void MemoList::pointBuiltCards()
{
    for (auto it = m_built.shown().cbegin(); it != m_built.shown().cend(); ++it)
        if (auto *card = qobject_cast<MemoCard *>(it.value().data()))
            if (const auto row = m_rowIndex.constFind(it.key()); row != m_rowIndex.cend())
                cardFields(card, m_layout[*row]);
}

// Returns whether the hits themselves changed, in which case the caller must lay the list out
// again, since each hit has a row of its own. Nothing is searched when the typed text, the
// presence of stems and the lyrics are as they were at the last search.
bool MemoList::refreshHits(bool sectionsChanged)
{
    if (!m_showsSong)
        return false;
    // Words are heard only through stems: where none can be made no memo has any.
    const bool stems = m_model.services().stemsAvailable ? m_model.services().stemsAvailable()
                                                         : StemAvailability::isAvailable();
    // The typed text is read apart (its words, a style) only when it changed.
    const QString &typed = m_model.memoListArea().search();
    const QMap<QString, QList<HeardLine>> &lyrics = m_model.listener().lyrics();
    // The lyrics are compared by identity, not by content: m_hitLyrics shares its data with the
    // listener's map, and a write to that map separates the two, so isSharedWith() turns false
    // without a walk through the lines.
    if (!sectionsChanged && typed == m_hitSearch && stems == m_hitStems && lyrics.isSharedWith(m_hitLyrics))
        return false;
    m_hitSearch = typed;
    const QString search = m_model.goodBitsModel().lyricSearchText();
    m_hitStems = stems;
    m_hitLyrics = lyrics;
    QHash<QString, LyricHit> hits;
    const LyricQuery query(search);
    // With no stems, no words to look for or no lyrics, the new hits stay empty, which takes away
    // the lyric rows of an earlier search.
    if (stems && !query.isEmpty() && !lyrics.isEmpty()) {
        m_hitIndexes.follow(lyrics);
        for (const MemoListSection &section : std::as_const(m_sections))
            for (const Memo &memo : section.memos) {
                // One hit serves a memo listed twice: relayout() gives each of its listings a
                // lyric row from the same entry.
                if (hits.contains(memo.id))
                    continue;
                if (const LyricIndex *index = m_hitIndexes.of(memo.id))
                    if (std::optional<LyricHit> hit = query.find(*index))
                        hits.insert(memo.id, std::move(*hit));
            }
    }
    // The inputs may differ while the outcome does not, as when one more typed letter finds the
    // same lines; no new layout is needed then.
    if (hits == m_hits)
        return false;
    m_hits = std::move(hits);
    return true;
}

QWidget *MemoList::flashMark() const { return m_flash; }

// Run after every placing of rows and every change followed, so the mark keeps to its card. When
// the flashed memo has no built card, because it is scrolled far away or not listed, the mark
// fades out.
void MemoList::placeFlash()
{
    // Only a memo this list shows, still in the library, flashes: one removed in the
    // meantime has no card to stand over.
    const std::optional<QString> &flashed = m_model.navigation().flashedMemoID();
    MemoCard *card = nullptr;
    if (flashed && m_positions.contains(*flashed) && !m_model.songs().removedIDs().contains(*flashed)
        && m_model.songs().memos().contains(*flashed))
        card = cardFor(*flashed);
    // Over the card's face, not its shadow.
    if (card && card->isVisible())
        m_flash->showOver(QRect(card->pos(), card->faceRect().size().toSize()));
    else
        m_flash->leave();
}

bool MemoList::ownPageShown() const
{
    // A song's list stands on that song's page; the list of every memo on the All page.
    const PageKey own = m_currentSongID ? PageKey::song(*m_currentSongID) : PageKey::all();
    return m_onScreen && m_model.currentPage() == own;
}

void MemoList::publishListOnScreen()
{
    // A page still standing under the one coming in (its fade) keeps quiet: only the list of
    // the page shown says which memos are on screen.
    if (!ownPageShown())
        return;
    MemoTicks &ticks = MemoTicks::of(m_model);
    // follow() comes here at every change of the model, so a list that is already published is not
    // set again.
    if (ticks.listOnScreen() != m_listedIDs)
        ticks.setListOnScreen(m_listedIDs);
}

// A memo listed in two sections appears twice here. selectRow() passes this list to the ticks as
// the order of the memos on the page.
QStringList MemoList::idsInOrder() const
{
    QStringList ids;
    for (const MemoListSection &section : m_sections)
        for (const Memo &memo : section.memos)
            ids.append(memo.id);
    return ids;
}

QList<Memo> MemoList::allMemos() const
{
    QList<Memo> all;
    for (const MemoListSection &section : m_sections)
        all.append(section.memos);
    return all;
}

// Card counts, chapter rows and the arrow keys all ask here, so switching the setting off takes
// chapters out of all of them together.
QList<Chapter> MemoList::chaptersOf(const Memo &memo) const
{
    if (!m_model.study().chapterSetting().on())
        return {};
    return m_model.listening().chapters(memo);
}

// The stops of the arrow keys, in the order drawn: each memo, followed by its chapters when they
// are open. With A open on two chapters and B after it the stops are A, A's chapter 0, A's chapter
// 1, B.
QList<MemoList::Item> MemoList::keyRows() const
{
    QList<Item> rows;
    for (const Memo &memo : allMemos()) {
        rows.append(Item{memo, std::nullopt});
        if (m_openMemoIDs.contains(memo.id))
            for (int i = 0; i < chaptersOf(memo).size(); ++i)
                rows.append(Item{memo, i});
    }
    return rows;
}

// Room is added under the last row while memos are selected in ticking mode. At scale 1.5 the
// space is 36, or (24 + 64) * 1.5 = 132 with that room. follow() compares the result with
// m_laidBottom to learn that a new layout is due.
int MemoList::bottomSpace() const
{
    const bool tickRoom = m_model.memoListArea().ticking() && !m_model.songs().selectedMemoIDs().isEmpty();
    return int(std::lround((kMemoListBottom + (tickRoom ? kMemoListTickRoom : 0)) * memoListScale()));
}

// Works out every row's place from the sections, the hits, the open chapters and the shelf, then
// builds the ones near the view. No widget is needed for a row to have a place, except that a
// built shelf is asked for its height.
void MemoList::relayout()
{
    const double s = memoListScale();
    QList<Row> rows;
    double y = kMemoListTop * s;
    // The gap goes before each row but the first. At scale 1 two cards stand at 4 and at 4 + 59 +
    // 8 = 71, and y is left at the end of the last row, with no gap after it.
    const auto add = [&](Row row, double height) {
        if (!rows.isEmpty())
            y += kMemoListGap * s;
        row.y = y;
        row.height = height;
        row.id = row.key();
        rows.append(row);
        y += height;
    };
    int place = 0;
    for (int si = 0; si < m_sections.size(); ++si) {
        const MemoListSection &section = m_sections[si];
        if (section.heading)
            add(Row{RowKind::heading, si, -1, place}, 38 * s);
        if (section.note)
            add(Row{RowKind::note, si, -1, place}, 38 * s);
        if (section.title)
            add(Row{RowKind::title, si, -1, place}, 34 * s);
        for (int mi = 0; mi < section.memos.size(); ++mi, ++place) {
            const Memo &memo = section.memos[mi];
            add(Row{RowKind::card, si, mi, place, 0, 0, memo.id}, std::round(kMemoListCard * s));
            if (const auto hit = m_hits.constFind(memo.id); hit != m_hits.cend()) {
                add(Row{RowKind::lyric, si, mi, place, 0, 0, memo.id}, std::round(kMemoListLyricRow * s));
                // Another hit for the same memo is another row, never the old one pointed anew.
                rows.last().id += u'|' + QString::number(hit->word.start, 'g', 10) + u'|' + hit->line.text();
            }
            if (m_openMemoIDs.contains(memo.id)) {
                // A memo can stay in the open set while it has no chapters, for instance with the
                // setting off; it then gets no empty row.
                const int n = int(chaptersOf(memo).size());
                if (n > 0)
                    add(Row{RowKind::chapters, si, mi, place, 0, 0, memo.id}, std::round(ChapterList::heightFor(n)));
            }
        }
    }
    if (showsShelf()) {
        // A built shelf is as tall as its content at the row's width.
        const Row shelfRow{RowKind::shelf, int(m_sections.size()), -1, place};
        double shelfHeight = std::round(kMemoListShelf * s);
        if (QWidget *shelf = m_built.shownFor(shelfRow.key()); shelf && shelf->hasHeightForWidth()) {
            // The same width as in materialise() and followShelfHeight(). Were one of the three to
            // differ, the measured height would not match the laid one and the shelf would ask for
            // a new layout again and again.
            const double lead = std::max(0.0, pageSideMargin() - 4 * s);
            shelfHeight = shelf->heightForWidth(std::max(0, int(viewport()->width() - lead - pageSideMargin())));
        }
        add(shelfRow, shelfHeight);
    }
    m_layout = rows;
    // Filled after all rows are in, because a lyric row's id is lengthened once the row has been
    // added.
    m_rowIndex.clear();
    for (int i = 0; i < m_layout.size(); ++i)
        m_rowIndex.insert(m_layout[i].id, i);
    m_laidBottom = bottomSpace();
    const int width = viewport()->width();
    // At least as tall as the viewport, so that a click below the last row of a short list still
    // lands on the canvas and clears the ticks.
    m_rows->resize(width, std::max(int(std::ceil(y)) + bottomSpace(), viewport()->height()));
    // Rows begin 4 points left of the page's margin, but never outside the canvas: at scale 1 a
    // margin of 20 gives 16, and a margin of 2 gives 0.
    const double lead = std::max(0.0, pageSideMargin() - 4 * s);
    const double top = kMemoListTop * s;
    m_rowsMark->setGeometry(int(lead), int(std::round(top)), std::max(0, int(width - lead - pageSideMargin())),
                            std::max(0, int(std::ceil(y) - std::round(top))));
    // Rows whose place moved are built again where they now stand.
    m_built.forgetDeleted();
    materialise();
}

// Answers layout requests from the canvas. Showing and hiding rows raises such requests too, so
// the new layout is made just when the shelf's height really differs from the laid one; without
// that test a layout could call forth the next one without end. The shelf is looked for in the
// last place alone, where relayout() puts it.
void MemoList::followShelfHeight()
{
    if (m_layout.isEmpty() || m_layout.last().kind != RowKind::shelf)
        return;
    const Row &row = m_layout.last();
    QWidget *shelf = m_built.shownFor(row.id);
    if (!shelf || !shelf->hasHeightForWidth())
        return;
    const double s = memoListScale();
    const double lead = std::max(0.0, pageSideMargin() - 4 * s);
    if (shelf->heightForWidth(std::max(0, int(viewport()->width() - lead - pageSideMargin()))) != int(std::round(row.height)))
        relayout();
}

// Makes the widgets on the canvas match the rows within reach of the view: releases those out of
// reach, fetches or makes those that came in, and sets the place of each. It can be called at any
// time after a layout and changes no row's height itself.
void MemoList::materialise()
{
    const double s = memoListScale();
    // The search below for the first row compares this line with the rows' bottoms, so a row that
    // begins above it and reaches past it is kept. With the line at 700, a card from 660 to 719 is
    // built and one that ends at 652 is not. It works because bottoms rise from row to row.
    const double top = verticalScrollBar()->value() - kMemoListBuildMargin * s;
    const double bottom = verticalScrollBar()->value() + viewport()->height() + kMemoListBuildMargin * s;
    const double lead = std::max(0.0, pageSideMargin() - 4 * s);
    const double trail = pageSideMargin();
    const int width = std::max(0, int(viewport()->width() - lead - trail));
    // Rows are found by binary search on their tops.
    auto first = std::lower_bound(m_layout.cbegin(), m_layout.cend(), top,
                                  [](const Row &row, double at) { return row.y + row.height < at; });
    MemoTicks &ticks = MemoTicks::of(m_model);
    QSet<QString> wanted;
    for (auto it = first; it != m_layout.cend() && it->y <= bottom; ++it)
        wanted.insert(it->id);
    // Rows that left first, so their cards can show the rows coming in.
    m_built.keepOnly(wanted);
    for (auto it = first; it != m_layout.cend() && it->y <= bottom; ++it) {
        bool entered = false;
        const Row &row = *it;
        // A card row may be given a spare card, which is then filled with the row's memo; the
        // other kinds pass no such function and are made by makeRow(). The cast holds because the
        // pool's first rule lets nothing but cards be kept as spares.
        QWidget *w = m_built.viewFor(
            it->id,
            row.kind == RowKind::card ? std::function<void(QWidget *)>([&](QWidget *spare) {
                cardFields(static_cast<MemoCard *>(spare), row);
            })
                                      : std::function<void(QWidget *)>(),
            [&] { return makeRow(row); }, &entered);
        // makeRow() gives null for a lyric row whose memo has no hit; such a row is passed over.
        if (!w)
            continue;
        if (entered) {
            // The shelf was laid out at its assumed height and can be measured now. The new layout
            // waits for the event loop, since relayout() replaces m_layout, which this loop is
            // walking through.
            if (it->kind == RowKind::shelf && w->hasHeightForWidth() && w->heightForWidth(width) != int(std::round(it->height)))
                QMetaObject::invokeMethod(this, [this] { relayout(); }, Qt::QueuedConnection);
            if (auto *card = qobject_cast<MemoCard *>(w)) {
                ticks.setRowOnScreen(card->memo().id, m_positions.value(card->memo().id, 0));
                // remove() is true the first time alone, so a memo that came into the list fades
                // in once and not at each later entry into view.
                if (m_fadingIn.remove(card->memo().id))
                    fadeWhole(card, true, {});
            }
        }
        int rowWidth = width;
        // A heard line ends where the card's face does, short of its shadow.
        if (it->kind == RowKind::lyric)
            if (const MemoCard *card = cardFor(it->memoID))
                rowWidth -= card->width() - int(std::round(card->faceRect().width()));
        w->setGeometry(int(lead), int(std::round(it->y)), rowWidth, int(std::round(it->height)));
        if (auto *chapters = qobject_cast<ChapterList *>(w)) {
            const Memo &memo = m_sections[it->section].memos[it->memo];
            // The selected chapter is known by memo and index together, so the list of another
            // memo is told of no selection.
            const std::optional<int> selected =
                m_selectedChapter && m_selectedChapter->memoID == memo.id ? std::optional(m_selectedChapter->index)
                                                                           : std::nullopt;
            chapters->setChapters(memo, chaptersOf(memo), selected, m_focused);
        }
        w->show();
    }
    m_built.settle();
    // Last, because the mark copies the place of a card, and the cards have theirs just now.
    placeFlash();
}

QWidget *MemoList::makeRow(const Row &row)
{
    // Handled before a section is read: the shelf's row carries the number of sections as its
    // index, one past the last section.
    if (row.kind == RowKind::shelf)
        return m_host.snippetShelf(*m_currentSongID, m_rows);
    const MemoListSection &section = m_sections[row.section];
    switch (row.kind) {
    case RowKind::heading:
        return new MemoListLine(MemoListLine::Kind::heading, *section.heading, int(section.memos.size()), {}, m_rows);
    case RowKind::note:
        return new MemoListLine(MemoListLine::Kind::note, *section.note, 0, {}, m_rows);
    case RowKind::title: {
        // Copied into the handler, as the row may outlive the section's data when the list is
        // given new sections.
        const QString title = *section.title;
        return new MemoListLine(MemoListLine::Kind::title, title, int(section.memos.size()),
                                [this, title](const QStringList &strings) { dropOnTitle(strings, title); }, m_rows);
    }
    case RowKind::card:
        return makeCard(row);
    case RowKind::shelf:
        break;
    case RowKind::lyric: {
        const Memo &memo = section.memos[row.memo];
        const auto hit = m_hits.constFind(memo.id);
        if (hit == m_hits.cend())
            return nullptr;
        PanelTexts texts;
        texts.clock = [this](std::optional<double> seconds) { return m_host.clockText(seconds); };
        return new LyricHitRow(m_model, memo, *hit, texts, m_rows);
    }
    case RowKind::chapters: {
        auto *chapters = new ChapterList(
            m_model, [this](std::optional<double> seconds) { return m_host.clockText(seconds); }, m_rows);
        // The handler keeps a copy of the memo, not a reference into m_sections, which can be
        // replaced while the row stands.
        const Memo memo = section.memos[row.memo];
        chapters->onPick = [this, memo](int index) { pickChapter(index, memo); };
        return chapters;
    }
    }
    return nullptr;
}

// The one place where a card's look is put together, for new cards, reused ones and those already
// standing. A full set of fields is built from defaults each time, so nothing of the memo shown
// before stays on a reused card.
void MemoList::cardFields(MemoCard *card, const Row &row) const
{
    const Memo &memo = m_sections[row.section].memos[row.memo];
    MemoCard::Fields f;
    f.memo = memo;
    f.isSelected = m_model.songs().selectedMemoIDs().contains(memo.id);
    f.showsFocus = m_focused;
    if (m_showsSong)
        f.songName = m_songNames.value(memo.id, QStringLiteral("Loose"));
    if (const auto colour = m_songColours.constFind(memo.id); colour != m_songColours.cend())
        f.songColour = *colour;
    f.chapterCount = int(chaptersOf(memo).size());
    // Tied to the count, so a memo left in the open set does not show as open once it has no
    // chapters.
    f.chaptersOpen = f.chapterCount > 0 && m_openMemoIDs.contains(memo.id);
    if (!m_showsSong)
        f.songID = m_currentSongID;
    // The reasons are shown in this one list; in the list of every memo there is no current song
    // and the comparison is false.
    if (m_currentSongID == probablyNothingID()) {
        const JunkReasons &junk = m_model.goodBitsModel().junkReasons();
        if (const auto reason = junk.constFind(memo.id); reason != junk.cend())
            f.junkReason = *reason;
    }
    card->setFields(f);
}

// The handlers ask the card for its memo when they run instead of keeping the one it was made for,
// because the pool later points the same card at other rows. A memo captured here would open, drag
// or offer the menu of the wrong row.
MemoCard *MemoList::makeCard(const Row &row)
{
    const Memo memo = m_sections[row.section].memos[row.memo];
    auto *card = new MemoCard(m_model, m_host, MemoCard::Fields{memo}, m_rows);
    cardFields(card, row);
    card->onClick = [this, card](int count) { clickRow(card->memo(), count); };
    // Passes whether the chapters are open now, not the state wanted: toggleChapters() closes them
    // when told true.
    card->onToggleChapters = [this, card] { toggleChapters(card->memo(), m_openMemoIDs.contains(card->memo().id)); };
    card->onDragOut = [this, card] {
        // A memo with no drag plan starts no drag.
        if (const std::optional<DragPlan> plan = memoDragPlan(m_model, card->memo()))
            beginMemoDrag(m_model.windows().dragShelf(), card, plan->render, plan->kinds, plan->label);
    };
    card->menuItems = [this, card] { return m_host.memoMenu(card->memo(), m_currentSongID); };
    return card;
}

void MemoList::leaveFading(MemoCard *card)
{
    // The card itself goes on to show another row; a picture of it fades where it stood.
    fadeAwayPictureOf(card, m_rows, QStringLiteral("leavingCard"));
}

// Sorted by where the cards stand, so the result runs from top to bottom whatever order the pool
// gives. Places the pool no longer has a widget for are skipped.
QList<MemoCard *> MemoList::builtCards() const
{
    QList<std::pair<int, MemoCard *>> cards;
    for (const QPointer<QWidget> &w : m_built.shown())
        if (auto *card = qobject_cast<MemoCard *>(w.data()))
            cards.append({card->y(), card});
    std::sort(cards.begin(), cards.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<MemoCard *> out;
    for (const auto &[y, card] : cards)
        out.append(card);
    return out;
}

// Null when the memo's row is not built, even if the memo is in the list. Of a memo listed twice
// the upper card is found.
MemoCard *MemoList::cardFor(const QString &memoID) const
{
    for (MemoCard *card : builtCards())
        if (card->memo().id == memoID)
            return card;
    return nullptr;
}

// Takes in a change of the app model. The steps go from data to view: titles and names, then hits,
// then a new layout if a row could have moved, then the cards, and last the requests that need the
// rows in place.
void MemoList::follow()
{
    // Work done here, such as publishing the list, can change the model and bring the same signal
    // back; the inner call returns at once.
    if (m_following)
        return;
    m_following = true;
    // Renames and moves change what the rows show: read the songs model again only when it changed.
    bool titlesChanged = false;
    const qint64 revision = m_model.songs().revision();
    if (revision != m_songsRevision) {
        m_songsRevision = revision;
        const QHash<QString, Memo> &now = m_model.songs().memos();
        for (MemoListSection &section : m_sections)
            for (Memo &memo : section.memos)
                if (const auto it = now.constFind(memo.id); it != now.cend() && it->title != memo.title) {
                    // Just the title is taken over, in the list's own copy of the memo. Which
                    // memos are listed, and in which order, stays as setSections() gave it.
                    memo.title = it->title;
                    titlesChanged = true;
                }
        if (m_showsSong) {
            m_songNames = m_model.songs().songNameByMemo();
            m_songColours = m_model.songsPage().pickedColoursByMemo();
        }
    }
    // Called on a line of its own, so that it runs also when a changed title already calls for a
    // new layout; inside the condition below it would be skipped and the hits would stay old.
    const bool hitsChanged = refreshHits();
    if (titlesChanged || hitsChanged || bottomSpace() != m_laidBottom)
        relayout();
    // Done even when the songs model kept its revision, because the selection and the chapters can
    // change without moving a row.
    pointBuiltCards();
    for (const QPointer<QWidget> &w : m_built.shown())
        if (auto *chapters = qobject_cast<ChapterList *>(w.data()))
            chapters->update();
    // A memo to be renamed shows its field: a row scrolled out of view is brought in first.
    if (const std::optional<QString> renaming = m_model.songs().renamingMemoID(); renaming != m_renameAsked) {
        // Noted before the scroll and whether or not the memo is here, so that one request scrolls
        // at most once however many changes follow.
        m_renameAsked = renaming;
        if (renaming && m_onScreen && m_positions.contains(*renaming))
            scrollToMemo(*renaming, false); // moves only a row not wholly in view
    }
    if (m_model.navigation().memoToReveal() != m_revealAsked) {
        // Remembered so that a request still standing in the model is not scheduled again at every
        // change.
        m_revealAsked = m_model.navigation().memoToReveal();
        revealIfHere(m_revealAsked);
    }
    if (m_onScreen && m_model.navigation().wantsSongFocus())
        takeFocusIfAsked();
    // The page may have become the one shown while this list stood (a quick way back).
    publishListOnScreen();
    // A page change empties the list on screen, maybe after this list read the change: say it
    // again once the change is through.
    if (const PageKey page = m_model.currentPage(); !m_followedPage || !(*m_followedPage == page)) {
        m_followedPage = page;
        QMetaObject::invokeMethod(this, [this] { publishListOnScreen(); }, Qt::QueuedConnection);
    }
    placeFlash();
    m_following = false;
}

// Several lists can hold the memo, and just the one on its proper page may answer: a memo with a
// song is revealed on that song's page, one without a song in the list of every memo while the All
// tab shows no song page.
void MemoList::revealIfHere(const std::optional<QString> &memoID)
{
    if (!memoID || !m_positions.contains(*memoID) || !m_onScreen)
        return;
    const auto &byMemo = m_model.songs().songByMemo();
    const auto song = byMemo.constFind(*memoID);
    if (song == byMemo.cend()) {
        if (!(m_model.tab() == AppTab::all && m_showsSong && !m_model.showingSongPage()))
            return;
    } else if (!(m_currentSongID == song->first && m_model.showingSongPage())) {
        return;
    }
    const QString id = *memoID;
    QPointer<MemoList> self(this);
    // The list may be gone or another memo asked for by the time this runs, so both are checked
    // first. A request for a memo that has since been removed is cleared, so that it does not
    // stand for good.
    m_model.clock().schedule(kMemoListRevealMs, [self, id] {
        if (!self || self->m_model.navigation().memoToReveal() != id)
            return;
        // A memo removed since the request is no longer there to show.
        if (self->m_model.songs().removedIDs().contains(id) || !self->m_model.songs().memos().contains(id)) {
            self->m_model.navigation().setMemoToReveal(std::nullopt);
            return;
        }
        self->scrollToMemo(id, true);
        self->m_model.study().flashMemo(id);
    }, this);
}

// Brings a memo's card, or one of its open chapters, into view. Centring glides there, while the
// plain way moves as little as needed and not at all for a row wholly in view. A memo that is not
// listed, or a chapter whose list is not open, changes nothing.
void MemoList::scrollToMemo(const QString &memoID, bool centre, std::optional<int> chapter)
{
    assertMainThread();
    for (const Row &row : std::as_const(m_layout)) {
        // The test for a negative index must come first: headings, notes, titles and the shelf
        // have no memo, and the shelf's section index lies past the end.
        if (row.memo < 0 || m_sections[row.section].memos[row.memo].id != memoID)
            continue;
        if (chapter ? row.kind != RowKind::chapters : row.kind != RowKind::card)
            continue;
        double top = row.y;
        double height = row.height;
        if (chapter) {
            const double s = memoListScale();
            // A chapter's line is found inside the one row that holds them all: 6 points of lead,
            // then 32 for each chapter before it. At scale 1 the chapter with index 2 begins 70
            // below the row's top and is 30 high.
            top += (6 + *chapter * 32) * s;
            height = 30 * s;
        }
        QScrollBar *bar = verticalScrollBar();
        if (centre) {
            auto *glide = new QPropertyAnimation(bar, "value", this);
            glide->setDuration(250);
            glide->setEasingCurve(QEasingCurve::InOutQuad);
            // Puts the row's middle at the middle of the view: a card at 1000, 59 high, in a view
            // of 600 gives 729. Near the ends of the list the scroll bar holds the value within
            // its range.
            glide->setEndValue(int(top + height / 2 - viewport()->height() / 2.0));
            glide->start(QAbstractAnimation::DeleteWhenStopped);
        } else if (top < bar->value()) {
            bar->setValue(int(top));
        } else if (top + height > bar->value() + viewport()->height()) {
            // Just far enough for the row's end to meet the view's end: with a view of 600 at 0, a
            // card at 700 and 59 high moves the bar to 159.
            bar->setValue(int(top + height - viewport()->height()));
        }
        // The bar signals just a changed value, so the rows are brought up to date here also when
        // it did not move.
        materialise();
        return;
    }
}

// ---- clicks and keys ---------------------------------------------------------------------------

void MemoList::setFocused(bool focused)
{
    // Taking the keyboard focus calls focusInEvent(), which calls this method again. The inner
    // call then does the work and the outer one stops at the comparison below; when no focus event
    // comes, the outer call carries on itself.
    if (focused && !hasFocus())
        setFocus(Qt::MouseFocusReason);
    if (m_focused == focused)
        return;
    m_focused = focused;
    // Only a selected card rings the list's focus: the rest are as they were (the memo screen
    // taking the focus at its open must not read every card again).
    const QSet<QString> &selected = m_model.songs().selectedMemoIDs();
    for (auto it = m_built.shown().cbegin(); it != m_built.shown().cend(); ++it) {
        if (auto *card = qobject_cast<MemoCard *>(it.value().data())) {
            // A card that is drawn as selected but no longer is must be filled again too, so both
            // the model and the card's own fields are asked.
            if (!selected.contains(card->memo().id) && !card->fields().isSelected)
                continue;
            if (const auto row = m_rowIndex.constFind(it.key()); row != m_rowIndex.cend())
                cardFields(card, m_layout[*row]);
        } else if (auto *chapters = qobject_cast<ChapterList *>(it.value().data())) {
            chapters->update();
        }
    }
}

// The first click selects, and a further one opens the memo unless the ticks claim it: either the
// double click ends a ticking, or the ticks were cleared less than 400 ms ago.
void MemoList::clickRow(const Memo &memo, int count)
{
    assertMainThread();
    if (count <= 1) {
        selectRow(memo);
        return;
    }
    MemoTicks &ticks = MemoTicks::of(m_model);
    if (ticks.doubleClickEndsTicks(QGuiApplication::styleHints()->mouseDoubleClickInterval()))
        return;
    if (ticks.ticksClearedAt() && ticks.ticksClearedAt()->msecsTo(m_model.clock().now()) < kMemoListTicksQuietMs)
        return;
    QPointer<MemoList> self(this);
    // Opened from the event loop, after the click has been dealt with. The rename is asked about
    // at that later moment, so a memo whose name is being typed by then is not opened.
    QTimer::singleShot(0, this, [self, memo] {
        if (self && self->m_model.songs().renamingMemoID() != memo.id)
            self->m_model.study().openMemoStudy(memo);
    });
}

void MemoList::selectRow(const Memo &memo)
{
    assertMainThread();
    setFocused(true);
    m_selectedChapter.reset();
    const Qt::KeyboardModifiers held = QGuiApplication::keyboardModifiers();
    const MemoTicks::Modifiers modifiers{held.testFlag(Qt::ShiftModifier), held.testFlag(Qt::ControlModifier)};
    // A true answer means that the ticks have dealt with the click, and the selection must not be
    // replaced by this one memo. The anchor moves either way, since the arrow keys go on from it.
    if (MemoTicks::of(m_model).clickMemo(memo.id, idsInOrder(), modifiers)) {
        m_anchor = memo.id;
        return;
    }
    m_model.songs().setSelectedMemoIDs({memo.id});
    m_anchor = memo.id;
}

void MemoList::tapBackground()
{
    assertMainThread();
    setFocused(true);
    m_selectedChapter.reset();
    MemoTicks::of(m_model).tapBackground();
}

// Ticks what publishListOnScreen() last announced, not this list's own sections; with nothing
// announced there is nothing to tick.
void MemoList::selectAll()
{
    assertMainThread();
    MemoTicks &ticks = MemoTicks::of(m_model);
    if (ticks.listOnScreen().isEmpty())
        return;
    ticks.tickAllOnScreen();
}

// `open` is the state before the click, so true closes.
void MemoList::toggleChapters(const Memo &memo, bool open)
{
    assertMainThread();
    if (open) {
        m_openMemoIDs.remove(memo.id);
        // The selected chapter's line goes away with the list, and the keys must not act on a line
        // that is not shown.
        if (m_selectedChapter && m_selectedChapter->memoID == memo.id)
            m_selectedChapter.reset();
    } else {
        m_openMemoIDs.insert(memo.id);
    }
    setFocused(true);
    relayout();
    // relayout() places the rows but does not fill cards that already stand; follow() does, so
    // that the card shows its chapters as open or closed.
    follow();
}

void MemoList::pickChapter(int index, const Memo &memo)
{
    assertMainThread();
    setFocused(true);
    // Selected memos and a selected chapter exclude each other; with both set, the keys would act
    // on the chapter while a card still looked selected.
    m_model.songs().setSelectedMemoIDs({});
    m_selectedChapter = ChapterRef{memo.id, index};
    materialise();
    if (!m_model.folder())
        return;
    // Read again instead of trusting the index, as the memo may have fewer chapters now than when
    // the line was drawn.
    const QList<Chapter> chapters = chaptersOf(memo);
    if (index < 0 || index >= chapters.size())
        return;
    m_model.arrivals().logSongPlay(memo);
    m_model.playing().play(memo, chapters[index].start);
}

// The memo the space bar plays: that of the selected chapter, else the topmost selected one, else
// the one loaded in the player. Memos that are not in this list do not count, so the answer can be
// none.
std::optional<Memo> MemoList::keyTarget() const
{
    const QList<Memo> all = allMemos();
    if (m_selectedChapter)
        for (const Memo &memo : all)
            if (memo.id == m_selectedChapter->memoID)
                return memo;
    const QSet<QString> &selected = m_model.songs().selectedMemoIDs();
    for (const Memo &memo : all)
        if (selected.contains(memo.id))
            return memo;
    const std::optional<QString> &current = m_model.player().currentID();
    for (const Memo &memo : all)
        if (current == memo.id)
            return memo;
    return std::nullopt;
}

bool MemoList::pressSpace()
{
    assertMainThread();
    const std::optional<Memo> target = keyTarget();
    if (!target)
        return false;
    m_model.playing().play(*target);
    return true;
}

// With a chapter selected it plays from that chapter's start, otherwise it opens the topmost
// selected memo. The answer says whether the key was used, and is true for a valid chapter even
// when there is no folder and nothing plays. A chapter whose memo has left the list falls through
// to the selected memos.
bool MemoList::pressReturn()
{
    assertMainThread();
    const QList<Memo> all = allMemos();
    if (m_selectedChapter)
        for (const Memo &memo : all)
            if (memo.id == m_selectedChapter->memoID) {
                const QList<Chapter> chapters = chaptersOf(memo);
                if (m_selectedChapter->index < 0 || m_selectedChapter->index >= chapters.size())
                    return false;
                if (m_model.folder()) {
                    m_model.arrivals().logSongPlay(memo);
                    m_model.playing().play(memo, chapters[m_selectedChapter->index].start);
                }
                return true;
            }
    const QSet<QString> &selected = m_model.songs().selectedMemoIDs();
    for (const Memo &memo : all)
        if (selected.contains(memo.id)) {
            m_model.study().openMemoStudy(memo);
            return true;
        }
    return false;
}

// Counts as used even when the list is empty or its end is reached, so the key is not passed on to
// the parent widget.
bool MemoList::pressArrow(int step)
{
    assertMainThread();
    move(step);
    return true;
}

void MemoList::move(int step)
{
    assertMainThread();
    const QList<Item> rows = keyRows();
    if (rows.isEmpty())
        return;
    const QSet<QString> &selected = m_model.songs().selectedMemoIDs();
    std::optional<QString> current;
    if (!m_selectedChapter) {
        // With several memos selected, the arrows go on from the one last clicked or reached,
        // provided it is still selected; otherwise from the topmost selected one.
        if (m_anchor && selected.contains(*m_anchor))
            current = m_anchor;
        else
            for (const Memo &memo : allMemos())
                if (selected.contains(memo.id)) {
                    current = memo.id;
                    break;
                }
    }
    int at = -1;
    for (int i = 0; i < rows.size(); ++i) {
        const Item &row = rows[i];
        if (m_selectedChapter ? (row.chapter && row.memo.id == m_selectedChapter->memoID
                                 && *row.chapter == m_selectedChapter->index)
                              : (!row.chapter && current && row.memo.id == *current)) {
            at = i;
            break;
        }
    }
    // With nothing selected either arrow goes to the first row. Otherwise the step stops at the
    // ends: among four rows, a step down from index 3 stays at 3.
    const int target = at < 0 ? 0 : std::clamp(at + step, 0, int(rows.size()) - 1);
    const Item &row = rows[target];
    if (row.chapter) {
        m_model.songs().setSelectedMemoIDs({});
        m_selectedChapter = ChapterRef{row.memo.id, *row.chapter};
        scrollToMemo(row.memo.id, false, row.chapter);
        materialise();
        return;
    }
    m_selectedChapter.reset();
    m_model.songs().setSelectedMemoIDs({row.memo.id});
    m_anchor = row.memo.id;
    // The ticks get the same starting point as the list, so that both go on from the row reached
    // by key.
    m_model.memoListArea().setTickAnchor(row.memo.id);
    scrollToMemo(row.memo.id, false);
    materialise();
}

// The list of every memo does not answer; the request is for a song's own list. It is answered
// from the event loop and cleared there even when a name being edited keeps the focus, so that the
// focus is not taken later, unasked.
void MemoList::takeFocusIfAsked()
{
    assertMainThread();
    if (m_showsSong || !m_model.navigation().wantsSongFocus())
        return;
    QPointer<MemoList> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        // A song's name being edited on the page (its menu's Rename opens the page and starts
        // that) has the keys: taking them would end the edit before a letter is typed.
        if (!self->m_model.songs().renamingSongID())
            self->setFocused(true);
        self->m_model.navigation().setWantsSongFocus(false);
    });
}

void MemoList::dropOnTitle(const QStringList &strings, const QString &title)
{
    assertMainThread();
    QSet<QString> ids;
    // An entry must begin with "memo:" and have something after it: "memo:abc " gives the id
    // "abc", while "memo:" alone and other text are left out. The set drops repeated ids.
    for (const QString &s : strings)
        if (s.startsWith(QLatin1String("memo:")) && s.size() > 5)
            ids.insert(s.mid(5).trimmed());
    if (ids.isEmpty())
        return;
    m_model.songParts().setPart(title, ids);
}

// Keys act just when nobody is typing, the big player is closed, the host does not block input and
// no modifier is held. A key not used is ignored, so that the parent widget gets its turn.
void MemoList::keyPressEvent(QKeyEvent *event)
{
    const bool guarded = m_host.typing() || m_model.showingBigPlayer() || m_host.inputBlocked();
    bool handled = false;
    if (!guarded && event->modifiers() == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Space: handled = pressSpace(); break;
        case Qt::Key_Return:
        case Qt::Key_Enter: handled = pressReturn(); break;
        case Qt::Key_Down: handled = pressArrow(+1); break;
        case Qt::Key_Up: handled = pressArrow(-1); break;
        default: break;
        }
    }
    if (handled)
        event->accept();
    else
        event->ignore();
}

void MemoList::focusInEvent(QFocusEvent *event)
{
    QScrollArea::focusInEvent(event);
    setFocused(true);
}

void MemoList::focusOutEvent(QFocusEvent *event)
{
    QScrollArea::focusOutEvent(event);
    setFocused(false);
}

void MemoList::resizeEvent(QResizeEvent *event)
{
    // A list read to its end stays at its end as it grows shorter (the playback bar rising
    // under it takes its room): its last row stays in view above the bar, not behind it.
    QScrollBar *bar = verticalScrollBar();
    // Read before the base class and relayout() change the bar's range. A list that fits its view
    // has a maximum of 0 and does not count as read to its end.
    const bool atEnd = bar->maximum() > 0 && bar->value() >= bar->maximum();
    const bool shorter = event->oldSize().height() > event->size().height();
    QScrollArea::resizeEvent(event);
    // Given the full height of the fade at all times; how much of it is drawn follows the animated
    // height.
    m_topFade->setGeometry(0, 0, viewport()->width(), int(std::ceil(kMemoListTopFade * memoListScale())));
    relayout();
    if (atEnd && shorter)
        bar->setValue(bar->maximum());
}

double MemoList::topFadeHeight() const { return m_topFade->fadeHeight(); }

void MemoList::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    // Set first, since publishing the list and revealing a memo both do nothing while the list is
    // off screen.
    m_onScreen = true;
    publishListOnScreen();
    m_revealAsked = m_model.navigation().memoToReveal();
    revealIfHere(m_revealAsked);
    takeFocusIfAsked();
    // Done before the scroll below, which finds its row in the layout and needs the width and
    // places the list has now.
    relayout();
    // A rename asked as the page came in (from a row shown elsewhere) brings its row into view.
    m_renameAsked = m_model.songs().renamingMemoID();
    if (m_renameAsked && m_positions.contains(*m_renameAsked))
        scrollToMemo(*m_renameAsked, false);
}

void MemoList::hideEvent(QHideEvent *event)
{
    QScrollArea::hideEvent(event);
    // From here until the next showing the list publishes nothing, and it passes over requests to
    // reveal, rename or focus.
    m_onScreen = false;
}

} // namespace vellory
