/*
 * Shows one song's page, or Loose ideas or a special page, under a coloured heading band, and
 * keeps it in step with the app model. Model changes arrive at SongDetail::refresh, which compares
 * what the model holds now with the m_built values kept from the last build, and either builds the
 * whole column again or updates the standing widgets in place. SongHeadingBand has no change
 * signal of its own: the page calls its refresh, while its clicks, drags and name edits go
 * straight to the model and come back as a change. The ground behind the page is a separate
 * animated colour, held in the page's environment and painted by paintEvent. Widgets taken down by
 * a rebuild live until the event loop runs again, so the member pointers are cleared at once and
 * tested for null before use.
 */
#include "ui/songpage/song_detail.h"
#include "model/takes/goodbits_model.h"
#include "model/listening/listening_model.h"
#include "model/memolist/memo_list_model.h"
#include "model/navigation/navigation_model.h"
#include "model/songspage/songs_page_model.h"

#include "model/arrivals/arrivals_model.h"
#include "model/playing/playing_model.h"
#include "model/finish/finish_model.h"
#include "model/song_memo_sorts.h"
#include "study/hear_session.h"
#include "songs/songs_model.h"
#include "ui/memos/memo_card.h"
#include "study/pick_to_finish.h"
#include "ui/design/controls/tabular_text.h"
#include "ui/design/tokens/readable_colour.h"
#include "ui/design/controls/empty_page_line.h"
#include "ui/design/environment/environment.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/interaction/picked_out.h"
#include "ui/design/tokens/kept_colour.h"
#include "ui/design/tokens/dynamic_colour.h"
#include "ui/design/motion/motion.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/page_column.h"
#include "ui/design/tokens/song_colours.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/controls/brand_button.h"
#include "ui/finish/finished_heading.h"
#include "ui/finish/help_finish_views.h"
#include "ui/finish/pick_to_finish_views.h"
#include "ui/finish/song_progress_bar.h"
#include "ui/memos/memo_list.h"
#include "ui/panels/heard_in_memo_section.h"
#include "ui/playback/hear_button.h"
#include "ui/menus/menu_entry.h"
#include "ui/songpage/song_drag_out.h"
#include "ui/songs/song_ink.h"
#include "ui/songs/song_memo_sort_button.h"
#include "ui/songs/song_menu.h"
#include "ui/songs/song_page_controls.h"
#include "ui/songs/sound_chip.h"
#include "ui/tour/tour_spots.h"
#include "model/songhook/song_hook_model.h"
#include "model/parts/parts_model.h"
#include "model/relations/relations_model.h"
#include "model/takes/takes_model.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QGuiApplication>
#include <QStyleHints>
#include <QTimer>
#include <utility>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace vellory {
namespace {

// Sizes are written at scale 1 and multiplied here. Callers that need whole pixels cut the
// fraction off: 14 at a scale of 1.25 is 17.5, which int() makes 17.
double songPageScaled(double design) { return design * interfaceScale(); }

// The text roles of `widget` in `colour` at `opacity`, kept through changes of appearance.
// The memo count's ink: the band's ink at 0.85, or, on a band where that reads under 4.5 : 1,
// as little more of it as reads (at most the whole ink), so the count stays readable.
QColor memoCountInk(QColor ink, const QColor &band)
{
    // The contrast is measured on the blend the eye sees, not on the bare ink. Should 0.85 read at
    // 4.3 : 1, the loop tries 0.86, 0.87 and so on, and stops at the first blend that reaches 4.5.
    // At 1 it stops whatever the contrast is, so the loop ends on every pair of colours.
    double opacity = 0.85;
    while (opacity < 1 && contrastRatio(mixColours(band, ink, opacity), band) < 4.5)
        opacity = std::min(1.0, opacity + 0.01);
    ink.setAlphaF(opacity);
    return ink;
}

void songPageInk(QWidget *widget, ColourOf colour, double opacity = 1.0)
{
    // Captured by value, because the palette keeps this function and calls it again after
    // songPageInk has returned.
    const auto at = [colour, opacity](const QWidget *w) {
        QColor c = colour(w);
        c.setAlphaF(opacity);
        return c;
    };
    keepColour(widget, QPalette::WindowText, at);
    keepColour(widget, QPalette::Text, at);
    // A placeholder stands at 0.55 whatever opacity was asked for, so it stays apart from typed
    // text.
    keepColour(widget, QPalette::PlaceholderText, [colour](const QWidget *w) {
        QColor c = colour(w);
        c.setAlphaF(0.55);
        return c;
    });
}

bool songPageIsSpecial(const QUuid &id) { return SongsModel::specialPageIDs().contains(id); }

// A plain walk through the song list. It costs one pass for each question, and pinnedSongGone asks
// it only after the cheaper tests have let the id through.
bool songPageListed(const AppModel &model, const QUuid &id)
{
    for (const Song &song : model.songs().state().songs)
        if (song.id == id)
            return true;
    return false;
}

// The order of the memos is kept, so comparing two of these lists finds a changed order as well as
// a changed set.
QStringList songPageMemoIDs(const QList<Memo> &memos)
{
    QStringList ids;
    for (const Memo &memo : memos)
        ids.append(memo.id);
    return ids;
}

} // namespace

// ---- the page ----------------------------------------------------------------------------

std::optional<QUuid> &SongDetail::songPageShownID()
{
    // One value for the whole process, shared by every SongDetail. A rebuild writes it when it
    // builds a song or Loose ideas; special pages and a song that is gone leave the last value
    // standing.
    static std::optional<QUuid> shown;
    return shown;
}

SongDetail::SongDetail(AppModel &model, std::optional<QUuid> pinned, SongPageHost &host, QWidget *parent)
    : QWidget(parent), m_model(model), m_pinned(pinned), m_host(host), m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("SongDetail"));
    // The page colour covers every pixel (see paintEvent).
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without a focus policy a click on the page would not give it the keyboard, and keyPressEvent
    // would not see Esc.
    setFocusPolicy(Qt::ClickFocus);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // The guided tour points at the whole page, its ring 16 inside the page's edges.
    TourSpotMark::mark(this, QStringLiteral("song:page"), 8, 16);
    // Set before the first build: refreshHook and refreshStrip, which rebuild calls, read the song
    // from m_builtFor without testing it.
    m_builtFor = shownSongID();
    rebuild();
    connect(&model, &AppModel::changed, this, &SongDetail::refresh);
    // A new order for the song's memos lists them in it at once.
    connect(&model.songsPage().memoSorts(), &SongMemoSorts::sortsChanged, this, &SongDetail::followMemoOrder);
    // The strip has a signal of its own, so moving it to another song or closing it touches this
    // one widget and not the whole page.
    connect(&m_model.finish().pickToFinish(), &PickToFinishState::stripSongChanged, this, &SongDetail::refreshStrip);
    // A window made wider after the page was built (maximised, say) widens the margin.
    connect(&PageColumn::shared(), &PageColumn::pageWidthChanged, this, &SongDetail::followSides);
    // The page is built at the scale of the moment (its fonts, gaps and margins): a new size
    // builds it again, as leaving and coming back would.
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this, &SongDetail::rebuild);
}

// Changes only the left and right margins of the rows noted in m_sided; top and bottom were set
// when the row was built and stay. This saves a rebuild, which would make a new memo list.
void SongDetail::followSides()
{
    const int margin = int(pageSideMargin());
    for (const QPointer<QLayout> &row : std::as_const(m_sided)) {
        // The rows are layouts owned by their widgets. One that has gone leaves a null pointer
        // here until the next rebuild empties the list.
        if (!row)
            continue;
        const QMargins was = row->contentsMargins();
        // Margins are set only when they differ, so a width signal that leaves the margin the same
        // sets off no new layout.
        if (was.left() != margin || was.right() != margin)
            row->setContentsMargins(margin, was.top(), margin, was.bottom());
    }
}

// A pinned page keeps its own song whatever is selected elsewhere; an unpinned one follows the
// selection and has no song when nothing is selected.
std::optional<QUuid> SongDetail::shownSongID() const { return m_pinned ? m_pinned : m_model.songs().selectedSongID(); }

bool SongDetail::pinnedSongGone() const
{
    // Loose ideas and the special pages are let through by their ids before the song list is
    // searched. An unpinned page is never gone in this sense: with no selection it has no song
    // instead.
    return m_pinned && *m_pinned != SongsModel::looseIdeasID() && !songPageIsSpecial(*m_pinned)
           && !songPageListed(m_model, *m_pinned);
}

std::optional<SongColour> SongDetail::shownSongColour() const
{
    const std::optional<QUuid> shown = shownSongID();
    // No colour here means the plain ground and no accent override, which is what settleGround and
    // rebuild make of it.
    if (!shown || *shown == SongsModel::looseIdeasID() || songPageIsSpecial(*shown) || pinnedSongGone())
        return std::nullopt;
    return m_model.songsPage().songColour(*shown);
}

// No value means the page needs no line, either because it has something to show or because it is
// a page that gets none.
std::optional<QString> SongDetail::emptyLine() const
{
    const std::optional<QUuid> shown = shownSongID();
    if (pinnedSongGone() || !shown || *shown == SongsModel::sortedAwayID())
        return std::nullopt;
    if (*shown == SongsModel::nothingPageID() || *shown == SongsModel::spareSpecialID()) {
        // One memo with a junk reason is enough to leave the line out, so the search stops at the
        // first it finds.
        const JunkReasons &reasons = m_model.goodBitsModel().junkReasons();
        for (const Memo &memo : m_model.songs().allMemos())
            if (reasons.contains(memo.id))
                return std::nullopt;
        return QStringLiteral("Nothing in here. Good.");
    }
    if (!m_model.songs().memosOfSong(*shown).isEmpty())
        return std::nullopt;
    // Asked before the ordinary empty lines: a song whose memos could not be read would otherwise
    // be called empty, and the user told to drag memos into it.
    if (m_model.songs().hasMemosOutOfSight(*shown))
        return QStringLiteral("I couldn't read the Voice Memos list, so these memos can't be shown yet. "
                              "They come back once it reads.");
    if (*shown == SongsModel::looseIdeasID())
        return QStringLiteral("Nothing loose. Every memo is in a song.");
    return QStringLiteral("No memos in here yet. Drag some onto this song, or right click a memo and choose Move to.");
}

QList<MemoSection> SongDetail::sortedSections(QList<MemoSection> base, SongMemoSort order)
{
    // The user's own order passes through untouched, headings and notes included. Any other order
    // sorts inside each section, so a memo never moves from one section to another.
    if (order == SongMemoSort::myOrder)
        return base;
    for (MemoSection &section : base) {
        // A chosen order keeps the sections but not their big headings.
        section.heading.reset();
        section.note.reset();
        section.memos = SongMemoSorts::ordered(std::move(section.memos), order);
    }
    return base;
}

QList<MemoSection> SongDetail::sections(const QList<Memo> &memos) const
{
    // With no song shown the comparisons below are false and the order falls back to myOrder.
    const std::optional<QUuid> shown = shownSongID();
    const SongMemoSort order = shown ? m_model.songsPage().memoSorts().sort(*shown) : SongMemoSort::myOrder;
    // Loose ideas may have sections of its own. When the model gives none, the memos are grouped
    // by part like those of any song.
    if (shown == SongsModel::looseIdeasID())
        if (std::optional<QList<MemoSection>> loose = m_model.songParts().looseIdeasSections(memos))
            return sortedSections(std::move(*loose), order);
    // Starred takes lead their part.
    return sortedSections(m_model.songParts().memosByPart(memos, m_model.relations().takesModel().starredMemoIDs()), order);
}

// Empty on every page but Loose ideas, so an arrival elsewhere does not make refresh build a
// song's page again.
QStringList SongDetail::waitingAmong(const QList<Memo> &memos) const
{
    if (shownSongID() != SongsModel::looseIdeasID())
        return {};
    const QSet<QString> &waiting = m_model.arrivals().arrivals();
    QStringList out;
    // Walks the memos and not the set: a QSet has no steady order, and two lists in different
    // orders would look like a change to refresh.
    for (const Memo &memo : memos)
        if (waiting.contains(memo.id))
            out.append(memo.id);
    return out;
}

QList<Memo> SongDetail::suggested(const QList<Memo> &memos) const
{
    if (shownSongID() != SongsModel::looseIdeasID())
        return {};
    // The map only answers whether a memo has a song it may belong to. The result follows the
    // order of the memos, for the same reason as in waitingAmong.
    const QHash<QString, QUuid> map = m_model.relations().connectedMemos();
    QList<Memo> out;
    for (const Memo &memo : memos)
        if (map.contains(memo.id))
            out.append(memo);
    return out;
}

void SongDetail::setOnlySuggested(bool on)
{
    // Setting the state it already has does nothing, since a rebuild makes a new memo list.
    if (m_onlySuggested == on)
        return;
    m_onlySuggested = on;
    rebuild();
}

QString SongDetail::needsNow() const
{
    // A page under a back button and a song gone show none: were they given one here, every
    // change in the app would build them anew.
    const std::optional<QUuid> shown = shownSongID();
    // These conditions have to match the branch of rebuild that fills m_builtNeeds. Where rebuild
    // leaves it empty, this must return an empty text too, or the two would differ at every
    // refresh.
    if (!shown || *shown == SongsModel::looseIdeasID() || songPageIsSpecial(*shown) || pinnedSongGone()
        || m_model.finish().isFinished(*shown))
        return {};
    return m_model.songsPage().songNeedsLine(*shown);
}

// Works in three steps, dearest first. Another song clears the page's passing state and rebuilds;
// a change in what the page is made of, such as its memos or whether the song is finished,
// rebuilds; anything else is brought up to date in the widgets that stand, which keeps the memo
// list alive.
void SongDetail::refresh()
{
    const std::optional<QUuid> shown = shownSongID();
    if (shown != m_builtFor) {
        // Moved on before shownSongChanged, which writes to the model: a refresh set off from in
        // there finds the song already followed and does not take this branch again.
        m_builtFor = shown;
        shownSongChanged();
        rebuild();
        return;
    }
    const bool gone = pinnedSongGone();
    const QList<Memo> all = shown ? m_model.songs().memosOfSong(*shown) : QList<Memo>();
    const QStringList memos = songPageMemoIDs(all);
    const bool finished = shown && m_model.finish().isFinished(*shown);
    // The memo ids are compared in order, so a, b turning into b, a rebuilds as well. A memo whose
    // id stays while its name or other details change is not caught here but below.
    if (gone != m_builtGone || memos != m_builtMemos || songPageMemoIDs(suggested(all)) != m_builtSuggested
        || finished != m_builtFinished || waitingAmong(all) != m_builtWaiting || needsNow() != m_builtNeeds) {
        rebuild();
        return;
    }
    // Reached only when the ids are the same in the same order, so the summary and the list can be
    // given new details without new page parts.
    if (!sameMemoDetails(all, m_builtDetails))
        followMemoDetails(all);
    if (m_band)
        m_band->refresh();
    refreshStrip();
    refreshHook();
    EmptyPageLine::attach(this, emptyLine(), songPageScaled(14), BodyWeight::regular, 0.7);
    // A song's colour can change while its memos stay the same; the band repaints itself, and the
    // ground has to be turned here.
    settleGround();
    update();
}

QList<MemoListSection> SongDetail::listedFor(const QList<Memo> &memos) const
{
    const QList<Memo> maybe = suggested(memos);
    // With the filter on but no suggestion left, all memos are listed: the button that turns the
    // filter off is built only while there are suggestions, and the page would otherwise be stuck
    // empty.
    const QList<Memo> shownMemos = m_onlySuggested && !maybe.isEmpty() ? maybe : memos;
    QList<MemoListSection> listed;
    for (const MemoSection &section : sections(shownMemos))
        listed.append(MemoListSection::from(section));
    return listed;
}

void SongDetail::followMemoDetails(const QList<Memo> &memos)
{
    m_builtDetails = memos;
    if (m_summary && m_summaryRow) {
        auto *line = new SongSummaryLine(m_model, memos, false, m_host.summaryWords());
        // replaceWidget hands back the old layout item, which now belongs to the caller and is
        // deleted here. The old line itself is not deleted by the layout, so it is queued for
        // deletion on the next line.
        delete m_summaryRow->replaceWidget(m_summary, line);
        m_summary->deleteLater();
        m_summary = line;
    }
    if (auto *list = qobject_cast<MemoList *>(m_list)) {
        const QList<MemoListSection> listed = listedFor(memos);
        // The list is left alone when it already shows these sections, as when the changed detail
        // is not one it lists.
        if (!list->shows(listed))
            list->setSections(listed);
    }
}

// Needed beside refresh because the chosen order is not among the values refresh compares. It puts
// the new sections into the standing list and does nothing on a page without one.
void SongDetail::followMemoOrder()
{
    auto *list = qobject_cast<MemoList *>(m_list);
    const std::optional<QUuid> shown = shownSongID();
    if (!list || !shown)
        return;
    const QList<MemoListSection> listed = listedFor(m_model.songs().memosOfSong(*shown));
    if (!list->shows(listed))
        list->setSections(listed);
}

// Clears what belonged to the song before. It has to run ahead of the rebuild, which reads
// m_onlySuggested to choose the memos and the look of the filter button.
void SongDetail::shownSongChanged()
{
    m_model.memoListArea().clearTicks();
    m_onlySuggested = false;
    // A rename in place of another song ends without saving the typed name.
    SongsModel &songs = m_model.songs();
    // A rename of the song that is now selected is kept, so a song selected and put into renaming
    // together still opens with its name field.
    if (songs.renamingSongID() != songs.selectedSongID())
        songs.setRenamingSongID(std::nullopt);
}

void SongDetail::refreshStrip()
{
    if (!m_strip)
        return;
    const QUuid song = *m_builtFor;
    // One strip song is held for the whole app, so the strip shows on the page of that song alone,
    // and not once the song is finished.
    const bool shows = m_model.finish().pickToFinish().stripSong() == song && !m_model.finish().isFinished(song);
    if (shows)
        m_strip->setLine(finishStripLine(m_model.songs().songName(song),
                                         m_model.finish().finishProgress(song).needsText()));
    m_strip->setVisible(shows);
}

// Brings the chip in line with the model: a chip with the same hook is kept, one with another hook
// is replaced, and while the song is being renamed there is none.
void SongDetail::refreshHook()
{
    if (!m_hookSlot)
        return;
    const QUuid song = *m_builtFor;
    const bool renaming = m_model.songs().renamingSongID() == song;
    const std::optional<QString> hook = renaming ? std::nullopt : m_model.songHook().songHook(song);
    if (m_hookChip && (!hook || m_hookChip->hook() != *hook)) {
        // Its own click may be what led here: it goes once that click is over.
        m_hookChip->hide();
        m_hookChip->deleteLater();
        // Cleared at once, so that the step below can make the new chip while the old one still
        // waits to be deleted.
        m_hookChip = nullptr;
    }
    if (hook && !m_hookChip) {
        m_hookChip = new HookChip(m_model, song, *hook);
        // Put at place 0, ahead of the stretch that rebuild added to the row, so the chip stands
        // at the left.
        static_cast<QBoxLayout *>(m_hookSlot->layout())->insertWidget(0, m_hookChip);
    }
    // The slot is hidden when it holds no chip, because an empty visible one would still take the
    // column's spacing.
    m_hookSlot->setVisible(m_hookChip != nullptr);
}

// Takes the whole column down and builds it for the song shown now. The m_built values are set
// again along the way: they are what refresh compares with, so a new part that depends on the
// model needs its value stored here and compared there.
void SongDetail::rebuild()
{
    while (QLayoutItem *item = m_column->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // The old widgets stay children of the page until the event loop deletes them, and
            // would be drawn over the new ones if they were not hidden. Deleting them later also
            // lets a widget whose own click led here finish its handler.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    // These have to be null before anything is built. A stale m_hookChip with the right hook, for
    // one, would make refreshHook believe the new slot already had its chip.
    m_band = nullptr;
    m_info = nullptr;
    m_summaryRow = nullptr;
    m_summary = nullptr;
    m_sided.clear();
    m_list = nullptr;
    m_special = nullptr;
    m_filter = nullptr;
    m_strip = nullptr;
    m_finishedHeading = nullptr;
    m_hookSlot = nullptr;
    m_hookChip = nullptr;
    const std::optional<QUuid> shown = shownSongID();
    m_builtGone = pinnedSongGone();
    m_builtMemos.clear();
    m_builtDetails = shown ? m_model.songs().memosOfSong(*shown) : QList<Memo>();
    m_builtSuggested.clear();
    m_builtWaiting.clear();
    m_builtFinished = shown && m_model.finish().isFinished(*shown);
    m_builtNeeds.clear();
    const std::optional<SongColour> colour = shownSongColour();
    settleGround();
    // Buttons, chips and marks inside a coloured page take the song's colour.
    setEnvironmentValue(this, env::accentOverride,
                        colour ? QVariant(songReadableColour(*colour, isDarkAppearance(this))) : QVariant());
    // A pinned song that is gone, or no song at all, leaves an empty page on the plain ground.
    if (m_builtGone || !shown) {
        m_column->addStretch(1);
    } else if (*shown == SongsModel::sortedAwayID() || *shown == SongsModel::nothingPageID()
               || *shown == SongsModel::spareSpecialID()) {
        auto *back = new QWidget;
        auto *row = new QHBoxLayout(back);
        const int margin = int(pageSideMargin());
        row->setContentsMargins(margin, int(songPageScaled(14)), margin, 0);
        m_sided.append(row);
        row->addWidget(makeBackToSongsButton(m_model, [](const QWidget *w) { return Theme::ink.in(w); }));
        row->addStretch(1);
        m_column->addWidget(back);
        // The widget becomes part of this page's column, and the next rebuild deletes it. The host
        // is therefore asked again at every build and must hand over a widget the page may own.
        m_special = m_host.specialPage(*shown);
        if (m_special)
            m_column->addWidget(m_special, 1);
        else
            m_column->addStretch(1);
    } else {
        const QList<Memo> memos = m_model.songs().memosOfSong(*shown);
        // Stored from the same list the page is built from, so the next refresh compares like with
        // like.
        m_builtMemos = songPageMemoIDs(memos);
        m_builtWaiting = waitingAmong(memos);
        songPageShownID() = *shown;
        m_band = new SongHeadingBand(m_model, *shown);
        m_column->addWidget(m_band);
        m_sided.append(m_band->layout());

        // The info block: the sounds heard most and how far the song is.
        m_info = new QWidget;
        auto *info = new QVBoxLayout(m_info);
        const int margin = int(pageSideMargin());
        info->setContentsMargins(margin, int(songPageScaled(14)), margin, int(songPageScaled(14)));
        m_sided.append(info);
        info->setSpacing(int(songPageScaled(8)));
        const QStringList labels = m_model.listening().labelTally(memos);
        if (!labels.isEmpty()) {
            auto *chips = new QHBoxLayout;
            chips->setSpacing(int(songPageScaled(6)));
            for (const QString &label : labels)
                chips->addWidget(new SoundChip(label, false));
            chips->addStretch(1);
            info->addLayout(chips);
        }
        if (*shown != SongsModel::looseIdeasID()) {
            // The slot is made even when the song has no hook, so that one set later can be shown
            // by refreshHook without a rebuild.
            m_hookSlot = new QWidget;
            auto *hookRow = new QHBoxLayout(m_hookSlot);
            hookRow->setContentsMargins(0, 0, 0, 0);
            hookRow->addStretch(1);
            info->addWidget(m_hookSlot);
            // Only after the slot has its row and its parent: refreshHook inserts into that row,
            // and making a widget visible while it has no parent would open it as a window.
            refreshHook();
        }
        if (*shown != SongsModel::looseIdeasID() && m_builtFinished) {
            const QUuid song = *shown;
            // Holds the model and the song's id by value and not the page, so it acts on the song
            // it was built for.
            m_finishedHeading = new FinishedHeading([m = &m_model, song] { m->finish().markNotFinished(song); });
            info->addWidget(m_finishedHeading, 0, Qt::AlignLeft);
        } else if (*shown != SongsModel::looseIdeasID()) {
            const FinishLine::Progress progress = m_model.finish().finishProgress(*shown);
            // Kept for refresh to compare with needsNow. On a finished song this branch is not
            // taken and the text stays empty, as needsNow returns it.
            m_builtNeeds = m_model.songsPage().songNeedsLine(*shown);
            auto *line = new QWidget;
            line->setAccessibleName(m_builtNeeds);
            auto *row = new QHBoxLayout(line);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(int(songPageScaled(10)));
            auto *bar = new SongProgressBar(progress.fraction(), false, 4);
            bar->setFixedWidth(int(songPageScaled(140)));
            row->addWidget(bar);
            auto *needs = new QLabel(m_builtNeeds);
            needs->setFont(appFont(Face::instrumentSansMedium, songPageScaled(13)));
            songPageInk(needs, [](const QWidget *w) { return Theme::ink.in(w); }, 0.75);
            filmMark(needs, "song:needs");
            row->addWidget(needs);
            row->addStretch(1);
            info->addWidget(line);
        }
        // The summary row; on Loose ideas with the button that lists only the memos that
        // might belong to a song.
        auto *summary = new QHBoxLayout;
        summary->setSpacing(int(songPageScaled(14)));
        m_summaryRow = summary;
        m_summary = new SongSummaryLine(m_model, memos, false, m_host.summaryWords());
        summary->addWidget(m_summary);
        info->addLayout(summary);
        // Counted among all memos, not the filtered ones, so the number on the button stays the
        // same whether the filter is on or off.
        const QList<Memo> maybe = suggested(memos);
        m_builtSuggested = songPageMemoIDs(maybe);
        if (!maybe.isEmpty()) {
            auto *filter = new BrandButton(QStringLiteral("%1 might belong to a song").arg(maybe.size()),
                                           m_onlySuggested ? BrandButton::Style::primary : BrandButton::Style::secondary,
                                           true);
            connect(filter, &QAbstractButton::clicked, this, [this] {
                // After this click is handled: the button goes with the rebuild.
                QTimer::singleShot(0, this, [this] { setOnlySuggested(!m_onlySuggested); });
            });
            m_filter = filter;
            summary->addWidget(filter, 0, Qt::AlignVCenter);
        }
        summary->addStretch(1);
        m_column->addWidget(m_info);
        if (*shown != SongsModel::looseIdeasID()) {
            const QUuid song = *shown;
            FinishStrip::Actions actions;
            actions.helpMeFinish = [m = &m_model, song] { m->finish().openHelpFinish(song); };
            actions.findBestTakes = [m = &m_model, song] { m->finish().findDemoTakes(song); };
            actions.close = [model = &m_model] { model->finish().pickToFinish().setStripSong(std::nullopt); };
            m_strip = new FinishStrip(QString(), std::move(actions));
            m_column->addWidget(m_strip);
            // The strip starts with an empty text; this gives it its line and hides it unless this
            // song is the one picked. It comes after the strip is in the column, since showing it
            // without a parent would open a window.
            refreshStrip();
        }
        const QList<Memo> shownMemos = m_onlySuggested && !maybe.isEmpty() ? maybe : memos;

        if (!shownMemos.isEmpty()) {
            // The list's own state starts fresh with each page.
            auto *list = new MemoList(m_model, m_host.memoList(), false, *shown);
            // Given all memos, because listedFor applies the filter itself, by the same rule as
            // shownMemos above.
            list->setSections(listedFor(memos));
            m_list = list;
            m_column->addWidget(m_list, 1);
        } else {
            m_column->addStretch(1);
        }
    }
    EmptyPageLine::attach(this, emptyLine(), songPageScaled(14), BodyWeight::regular, 0.7);
    update();
}

// Turns the page's ground to the colour of the song shown. It is called at every refresh and
// rebuild, so it must cost nothing when the colour wanted is the one already set or on its way.
void SongDetail::settleGround()
{
    const std::optional<SongColour> colour = shownSongColour();
    // Both the light and the dark wash are worked out, so a change of appearance picks the other
    // without a new turn.
    const std::optional<DynamicColour> wanted =
        colour ? std::optional(DynamicColour(songWashColour(*colour, false), songWashColour(*colour, true))) : std::nullopt;
    // Without this a refresh in the middle of a turn would start the same turn over from where it
    // stands.
    if (m_washSet && wanted == m_washTo)
        return;
    const auto give = [this](const std::optional<DynamicColour> &ground) {
        setEnvironmentValue(this, env::ground, ground ? QVariant::fromValue(*ground) : QVariant());
    };
    // The wash turns from where it stands now, mid-way through a turn if one is under way.
    const DynamicColour from = m_washSet ? environmentValue(this, env::ground).value<DynamicColour>() : Theme::paper;
    const bool first = !m_washSet;
    m_washSet = true;
    m_washTo = wanted;
    // Made once and used for every turn. Its steps read m_washFrom and m_washTo when they run, so
    // a new turn needs only new values there and a restart.
    if (!m_washMotion) {
        m_washMotion = new QVariantAnimation(this);
        m_washMotion->setObjectName(QStringLiteral("vellory.washTurn"));
        m_washMotion->setDuration(280);
        m_washMotion->setEasingCurve(easeInEaseOut());
        m_washMotion->setStartValue(0.0);
        m_washMotion->setEndValue(1.0);
        connect(m_washMotion, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            // Light and dark are mixed apart, by the same share: at t 0.5 each is half way between
            // its start and its end. A page losing its colour turns towards paper.
            const double t = v.toDouble();
            const DynamicColour to = m_washTo.value_or(Theme::paper);
            setEnvironmentValue(this, env::ground,
                                QVariant::fromValue(DynamicColour(mixColours(m_washFrom.light(), to.light(), t),
                                                                  mixColours(m_washFrom.dark(), to.dark(), t))));
            update();
        });
        connect(m_washMotion, &QVariantAnimation::finished, this, [this, give] {
            // The steps leave a mixed colour of the page's own behind. This puts the exact target
            // in its place, or an empty value when the page has no song colour.
            give(m_washTo);
            update();
        });
    }
    // Stopped even when the colour is then taken at once, since a turn still running would write
    // its own steps over it. Stopping does not emit finished, so the old target is not given
    // again.
    m_washMotion->stop();
    // The first ground, a page not on screen and Reduce Motion take the colour at once.
    if (first || reduceMotion() || !isVisible()) {
        give(wanted);
        return;
    }
    // The environment may hold no valid colour, as after a page without a song colour; the turn
    // then starts at paper.
    m_washFrom = from.light().isValid() ? from : Theme::paper;
    m_washMotion->start();
}

void SongDetail::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Qt does not clear the background of an opaque widget, so the whole rectangle has to be
    // filled here or old pixels would stay.
    painter.fillRect(rect(), groundColour(this));
}

void SongDetail::keyPressEvent(QKeyEvent *event)
{
    // Esc steps back from the page, as its back button says.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier
        && !m_model.songs().renamingSongID()) {
        // While a song is being renamed Esc does not get here: it belongs to the name field, and
        // leaving the page would cut the edit short.
        m_model.backFromSongPage();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---- the band ----------------------------------------------------------------------------

QColor SongHeadingBand::bandColour(const std::optional<SongColour> &colour, const QWidget *context)
{
    // Without a song colour the band is the theme's card colour, read for the appearance of the
    // widget given.
    return colour ? songColour(*colour) : Theme::card.in(context);
}

QString SongHeadingBand::countText(qsizetype memos)
{
    // Only exactly one is singular: 0 gives 0 memos, 1 gives 1 memo.
    return QStringLiteral("%1 %2").arg(memos).arg(memos == 1 ? QStringLiteral("memo") : QStringLiteral("memos"));
}

// Builds every part once and leaves texts and visibility to refresh, called at the end. The name
// label and the name field share one row, and refresh shows one of them at a time.
SongHeadingBand::SongHeadingBand(AppModel &model, const QUuid &songID, QWidget *parent)
    : QWidget(parent), m_model(model), m_songID(songID)
{
    setObjectName(QStringLiteral("SongHeadingBand"));
    const int margin = int(pageSideMargin());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(margin, int(songPageScaled(14)), margin, int(songPageScaled(16)));
    column->setSpacing(int(songPageScaled(10)));
    column->addWidget(makeBackToSongsButton(model, [this](const QWidget *) { return textColour(); }), 0,
                      Qt::AlignLeft);

    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(int(songPageScaled(14)));
    // On one line, cut at the end when the band has too little room for the whole name.
    m_name = new ElidedLabel(QString(), Qt::ElideRight, nullptr);
    m_name->setObjectName(QStringLiteral("SongName"));
    m_name->setFont(appFont(Face::instrumentSansBold, songPageScaled(30)));
    m_name->setTextFormat(Qt::PlainText);
    m_name->setAccessibleDescription(QStringLiteral("heading"));
    // The name is a label without clicks of its own, so its presses, drags and double clicks are
    // read in eventFilter; the field's Esc and loss of focus are read there too.
    m_name->installEventFilter(this);
    nameRow->addWidget(m_name, 0, Qt::AlignBottom);
    m_field = new QLineEdit;
    m_field->setObjectName(QStringLiteral("SongNameField"));
    m_field->setFrame(false);
    m_field->setFont(m_name->font());
    m_field->setAttribute(Qt::WA_TranslucentBackground);
    m_field->installEventFilter(this);
    connect(m_field, &QLineEdit::returnPressed, this, &SongHeadingBand::submitName);
    nameRow->addWidget(m_field, 1);
    // Loose ideas cannot be renamed, finished or heard as a song, so the buttons for that are not
    // made and their pointers have to be tested in refresh.
    if (!isLoose()) {
        m_songButtons = new QWidget;
        auto *buttons = new QHBoxLayout(m_songButtons);
        buttons->setContentsMargins(0, 0, 0, 0);
        buttons->setSpacing(int(songPageScaled(8)));
        buttons->addWidget(new SongInfoButton(model, songID));
        buttons->addWidget(new SongSettingsButton(model, songID));
        m_finished = new FinishedTag;
        buttons->addWidget(m_finished);
        nameRow->addWidget(m_songButtons, 0, Qt::AlignVCenter);
    }
    // Its digits of equal width, in the band's text colour at 0.85.
    m_count = new TabularText(QString(), appFont(Face::instrumentSansSemiBold, songPageScaled(13)), [this](const QWidget *w) {
        // Worked out when the text asks for its colour, so a new song colour shows without the
        // count being made again.
        const std::optional<SongColour> colour =
            isLoose() ? std::nullopt : std::optional<SongColour>(m_model.songsPage().songColour(m_songID));
        return memoCountInk(textColour(), bandColour(colour, w));
    });
    nameRow->addWidget(m_count, 0, Qt::AlignBottom);
    nameRow->addStretch(1);
    if (!isLoose()) {
        m_actions = new QWidget;
        auto *actions = new QHBoxLayout(m_actions);
        actions->setContentsMargins(0, 0, 0, 0);
        actions->setSpacing(int(songPageScaled(8)));
        m_hear = new HearAsSongButton;
        connect(m_hear, &QAbstractButton::clicked, this, [this] { m_model.playing().hearAsSong(m_songID); });
        actions->addWidget(m_hear);
        auto *help = new HelpFinishButton;
        connect(help, &QAbstractButton::clicked, this, [this] {
            // A second press while the panel shows this song closes it.
            if (m_model.detail() == Detail::helpFinish(m_songID))
                m_model.setDetail(std::nullopt);
            else
                m_model.finish().openHelpFinish(m_songID);
        });
        m_helpFinish = help;
        actions->addWidget(help);
        m_sort = new SongMemoSortButton(m_model.songsPage().memoSorts(), songID);
        actions->addWidget(m_sort);
        nameRow->addWidget(m_actions, 0, Qt::AlignBottom);
    }
    column->addLayout(nameRow);
    // A right click anywhere on the band (its labels and buttons pass it on) opens the song's menu.
    if (!isLoose())
        BrandMenuCatcher::attach(this, [this](QPointF) { return headingMenuItems(); });
    refresh();
}

bool SongHeadingBand::isLoose() const { return m_songID == SongsModel::looseIdeasID(); }

// Asked for anew wherever the band needs its text colour, as the song's colour can change while
// the band stands.
QColor SongHeadingBand::textColour() const
{
    if (isLoose())
        return Theme::ink.in(this);
    return songInkColour(m_model.songsPage().songColour(m_songID));
}

// Puts the current model state into the band and can be run any number of times. Only the start of
// a rename is treated as an event, told by m_wasRenaming; everything else is simply set again.
void SongHeadingBand::refresh()
{
    const bool renaming = m_model.songs().renamingSongID() == m_songID;
    const QString name = isLoose() ? SongsModel::looseIdeasName() : m_model.songs().songName(m_songID);
    m_name->setFullText(name);
    m_name->setAccessibleName(name);
    const ColourOf inkOf = [this](const QWidget *) { return textColour(); };
    songPageInk(m_name, inkOf);
    if (!isLoose()) {
        m_name->setCursor(Qt::PointingHandCursor);
        m_name->setToolTip(QStringLiteral("Click for the song's notes. Double click to rename. Drag out for a folder."));
    }
    m_name->setVisible(!renaming);
    if (m_songButtons)
        m_songButtons->setVisible(!renaming);
    m_count->setVisible(!renaming);
    // The rows listed, less the damaged ones, which the count names apart.
    const QList<Memo> listed = m_model.songs().memosOfSong(m_songID);
    // With 5 memos listed and 2 of them damaged, counted is 3: the text reads 3 memos, followed by
    // the suffix made for the 2.
    const qsizetype counted = m_model.songs().counted(listed).size();
    // When some of the song's memos could not be read, a number would be wrong, so a line saying
    // so takes its place.
    m_count->setText(m_model.songs().hasMemosOutOfSight(m_songID)
                         ? SongsModel::outOfSightLine()
                         : countText(counted) + MemoCard::damagedSuffix(listed.size() - counted));
    m_count->update();
    const bool finished = !isLoose() && m_model.finish().isFinished(m_songID);
    if (m_finished)
        m_finished->setVisible(finished);
    if (m_actions)
        m_actions->setVisible(!renaming);
    if (m_helpFinish) {
        // A finished song has nothing to be helped with. Its count is not asked for either, nor is
        // it during a rename, when the row is hidden; the next refresh catches up.
        m_helpFinish->setVisible(!finished);
        // The count is kept by the finish model until the search's inputs change, so a
        // refresh costs a lookup.
        if (!finished && !renaming)
            if (const int count = m_model.finish().helpFinishCount(m_songID); count != m_helpFinish->count())
                m_helpFinish->setCount(count);
    }
    if (m_sort)
        m_sort->setVisible(listed.size() >= 2);
    if (m_hear && !renaming) {
        const HearSession *session = m_model.playing().hearSession();
        // The button shows as playing only for a session of this very song that is running; a
        // paused one, or one of another song, leaves it at rest.
        const bool hearing = session && session->songID() == m_songID && session->isPlaying();
        m_hear->setState(m_model.playing().hearAsSongSteps(m_songID).has_value(), hearing);
    }

    songPageInk(m_field, inkOf);
    // The field lies on the band with no ground of its own. Its colours are all the palette's:
    // a style sheet would put back the palette of its first polish each time the field is
    // polished again, as it is in a page made again at a new size.
    keepColour(m_field, QPalette::Base, [](const QWidget *) { return QColor(Qt::transparent); });
    // A rename comes with the whole name selected: the selection is the title's ink with the
    // band's colour on it, so it stands out on every song colour as well as the title itself.
    keepColour(m_field, QPalette::Highlight, inkOf);
    keepColour(m_field, QPalette::HighlightedText, [this](const QWidget *w) {
        return bandColour(isLoose() ? std::nullopt : std::optional(m_model.songsPage().songColour(m_songID)), w);
    });
    const bool newSong = m_model.songsPage().newSongToName() == m_songID;
    m_field->setPlaceholderText(newSong ? QStringLiteral("Name it") : QStringLiteral("Song name"));
    m_field->setAccessibleName(m_field->placeholderText());
    m_field->setVisible(renaming);
    // Only on the first refresh of a rename. Setting the text at later ones would wipe out what
    // the user has typed so far.
    if (renaming && !m_wasRenaming) {
        // The field comes on screen with the text ready to edit; it takes the keyboard a turn later.
        m_field->setText(newSong ? QString() : m_model.songs().songName(m_songID));
        // Tied to the field, so the call is dropped if a rebuild deletes the field before it runs.
        QTimer::singleShot(0, m_field, [field = m_field] {
            field->setFocus(Qt::OtherFocusReason);
            pickOutWholeText(field);
        });
    }
    m_wasRenaming = renaming;
    // Laid out now that the name and the field have both changed: the name is cut (or not) at
    // its new width before it is drawn.
    layout()->activate();
    update();
}

// A double click reaches this twice, first with 1 and then with 2. In a wide window the first call
// opens the panel at once and the second starts the rename.
void SongHeadingBand::nameClicked(int count)
{
    if (isLoose())
        return;
    if (count >= 2) {
        // Calls off a panel still waiting from the first click: its timer will run, find the flag
        // down and do nothing.
        m_panelWaits = false;
        m_model.songs().setRenamingSongID(m_songID);
        return;
    }
    if (!m_model.navigation().narrowWindow()) {
        m_model.setDetail(Detail::song(m_songID));
        return;
    }
    // In a narrow window the panel comes as a sheet over the page and would take the second
    // click of a double click for itself: it waits out the double-click time, and a second
    // click in it renames instead.
    m_panelWaits = true;
    QTimer::singleShot(QGuiApplication::styleHints()->mouseDoubleClickInterval(), this, [this] {
        // Reads the flag and lowers it in one step, so one click opens the panel once at most even
        // if two timers are under way.
        if (!std::exchange(m_panelWaits, false))
            return;
        m_model.setDetail(Detail::song(m_songID));
    });
}

void SongHeadingBand::nameDragged()
{
    if (!isLoose())
        dragSongOut(m_model, m_songID, this);
}

BrandMenuItems SongHeadingBand::headingMenuItems() const
{
    return isLoose() ? BrandMenuItems{} : songMenuItems(m_model, m_songID);
}

// Null on the band of Loose ideas, which has no such button.
QAbstractButton *SongHeadingBand::helpFinishButton() const { return m_helpFinish; }

void SongHeadingBand::submitName()
{
    // Saved once at most: Return, then the focus leaving, find the rename already ended.
    if (m_model.songs().renamingSongID() != m_songID)
        return;
    // The text is read before the rename is ended, since ending it lets a refresh hide the field.
    // Hiding takes the focus away and calls submitName again, and that call finds no rename to
    // save.
    const QString typed = m_field->text();
    m_model.songs().setRenamingSongID(std::nullopt);
    m_model.songsPage().setNewSongToName(std::nullopt);
    m_model.songs().renameSong(m_songID, typed);
}

void SongHeadingBand::escapeName()
{
    // A song just made and still being named is handled by the model, which gets the text typed so
    // far. For any other rename the typed name is dropped and the old one stays.
    if (m_model.songsPage().finishNamingNewSong(m_songID, m_field->text()))
        return;
    m_model.songs().setRenamingSongID(std::nullopt);
    m_model.songsPage().setNewSongToName(std::nullopt);
}

// Turns the raw mouse events of the name into a click, a double click or a drag, and watches the
// field for the two ways a rename can end besides Return.
bool SongHeadingBand::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_name) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton) {
                m_pressed = true;
                m_pressAt = mouse->position().toPoint();
            }
            break;
        }
        case QEvent::MouseMove: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // A drag starts 6 pixels from the press in a straight line, while a click allows under
            // 4 on each axis. A move of 3 and 3 is about 4.2 long and still a click; 5 and 0 is
            // neither; 4 and 5 is about 6.4 and a drag.
            const QPoint moved = mouse->position().toPoint() - m_pressAt;
            if (m_pressed && (mouse->buttons() & Qt::LeftButton)
                && std::hypot(double(moved.x()), double(moved.y())) >= 6) {
                // The press is a drag now, never a click.
                m_pressed = false;
                nameDragged();
                return true;
            }
            break;
        }
        case QEvent::MouseButtonRelease: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            const QPoint moved = mouse->position().toPoint() - m_pressAt;
            if (m_pressed && mouse->button() == Qt::LeftButton && std::abs(moved.x()) < 4 && std::abs(moved.y()) < 4)
                nameClicked(1);
            // Cleared on every release, so moves and releases that follow without a new press on
            // the name do nothing.
            m_pressed = false;
            return true;
        }
        case QEvent::MouseButtonDblClick:
            // Qt sends this in place of the second press. With m_pressed down, the release that
            // follows does not count as one more click.
            nameClicked(2);
            m_pressed = false;
            return true;
        default: break;
        }
    }
    if (watched == m_field) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            // Swallowed here, so that Esc ends the rename and does not go on to the page, where it
            // would step back.
            escapeName();
            return true;
        }
        if (event->type() == QEvent::FocusOut)
            submitName();
    }
    return QWidget::eventFilter(watched, event);
}

void SongHeadingBand::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const std::optional<SongColour> colour =
        isLoose() ? std::nullopt : std::optional<SongColour>(m_model.songsPage().songColour(m_songID));
    // The colour is asked for at each paint, so a new song colour needs only an update.
    painter.fillRect(rect(), bandColour(colour, this));
    // The ink rule along the band's foot.
    const double rule = songPageScaled(2);
    // Drawn over the ground and inside the bottom margin: at scale 1 a band 100 high has its rule
    // from 98 to 100.
    painter.fillRect(QRectF(0, height() - rule, width(), rule), Theme::ink.in(this));
}

} // namespace vellory
