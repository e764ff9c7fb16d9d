/*
 * Shows one demo as a row of block tiles under a header, and passes every edit on as a signal
 * instead of making it. refresh() reads the demo anew through the feed and rebuilds the tiles and
 * the swap panel from it, so after an edit the host has to call it for the result to show. All
 * feed callbacks are optional, and a missing one counts as an empty answer. While the demo plays,
 * a timer drives followPlayer(), which turns the player's time into a position over the tiles. A
 * demo that cannot be found, or has no song, leaves just the "gone" label.
 */
#include "ui/demos/demo_builder_page.h"

#include "ui/design/controls/tabular_text.h"

#include "platform/assert_main_thread.h"
#include "study/demo_audio.h"
#include "ui/demos/demo_name_editor.h"
#include "ui/demos/swap_take_panel.h"
#include "ui/design/controls/back_pill.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/controls/plain_whole_button.h"
#include "ui/design/controls/play_button.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/interaction/pointer_shape.h"
#include "ui/design/motion/brand_icon.h"
#include "ui/design/tokens/kept_colour.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/page_column.h"
#include "ui/design/tokens/song_colours.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/goodbits/good_bits_section.h"
#include "ui/menus/menu_entry.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace vellory {

namespace {
// Counted in graphemes, so an accented letter or an emoji of several code points is one character.
constexpr int kBackTitleCharacters = 18;
constexpr double kPageRowTileHeight = 132;
// Shared by the row's layout and playheadX(). If the two used different gaps, the playhead would
// slip further from its place with each tile it passes.
constexpr double kPageRowSpacing = 10;
} // namespace

// The dashed "Add" tile at the end of the block row.
class DemoAddTile : public PlainWholeButton
{
public:
    explicit DemoAddTile(QWidget *parent) : PlainWholeButton(parent)
    {
        const double s = interfaceScale();
        setFixedSize(int(std::ceil(90 * s)), int(std::ceil(kPageRowTileHeight * s)));
        setToolTip(QStringLiteral("Add a snippet, or pick a stretch of a memo"));
        setAccessibleName(QStringLiteral("Add"));
        filmMark(this, "demo:add");
        handPointer(this, true);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        PlainWholeButton::paintEvent(event);
        const double s = interfaceScale();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor edge = Theme::ink.in(this);
        edge.setAlphaF(0.4f);
        QPen pen(edge, 2 * s);
        pen.setDashPattern({6 / (2 * s), 4 / (2 * s)}); // 6 points drawn, 4 left, in pen widths
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // The inset is half the pen's width, so the whole stroke falls inside the widget and is
        // not clipped at its edges.
        painter.drawPath(continuousRoundedRect(QRectF(rect()).adjusted(s, s, -s, -s), 14 * s));
        painter.setPen(Theme::ink.in(this));
        QFont plusFont = QApplication::font();
        plusFont.setPixelSize(int(std::round(18 * s)));
        plusFont.setBold(true);
        const QFont wordFont = appFont(Face::instrumentSansSemiBold, 13 * s);
        const double plusHeight = QFontMetricsF(plusFont).height();
        const double wordHeight = QFontMetricsF(wordFont).height();
        // Centres the plus, a gap of 6 points and the word as one stack. At scale 1, with line
        // heights of 21 and 16, it starts at (132 - 21 - 6 - 16) / 2 = 44.5.
        const double top = (height() - plusHeight - 6 * s - wordHeight) / 2;
        painter.setFont(plusFont);
        painter.drawText(QRectF(0, top, width(), plusHeight), Qt::AlignCenter, QStringLiteral("+"));
        painter.setFont(wordFont);
        painter.drawText(QRectF(0, top + plusHeight + 6 * s, width(), wordHeight), Qt::AlignCenter,
                         QStringLiteral("Add"));
    }
};

// The playhead: a line of ink over the block row.
class DemoPlayheadLine : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Theme::ink.in(this));
    }
};

DemoBuilderPage::DemoBuilderPage(const QUuid &demoID, Feed feed, QWidget *parent)
    : QWidget(parent), m_demoID(demoID), m_feed(std::move(feed))
{
    setFocusPolicy(Qt::StrongFocus);
    // The frame and the timer must exist before refresh() runs: it fills the widgets made here and
    // touches m_timeline even when the demo is gone.
    buildFrame();
    m_timeline = new QTimer(this);
    // About 60 steps a second, enough for the playhead to glide.
    m_timeline->setInterval(16);
    connect(m_timeline, &QTimer::timeout, this, &DemoBuilderPage::followPlayer);
    refresh();
}

DemoBuilderPage::~DemoBuilderPage() = default;

// Builds what lasts as long as the page; tiles and swap panel are left to the rebuild methods.
// Both m_gone and m_content go into the outer layout, and refresh() shows one of them. Sizes are
// worked out from the interface scale at this moment.
void DemoBuilderPage::buildFrame()
{
    const double s = interfaceScale();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    m_gone = new QLabel(QStringLiteral("This demo is gone."), this);
    m_gone->setFont(appFont(Face::instrumentSansSemiBold, 16 * s));
    m_gone->setAlignment(Qt::AlignCenter);
    m_gone->setObjectName(QStringLiteral("gone"));
    outer->addWidget(m_gone);

    m_content = new QWidget(this);
    filmMark(m_content, "demo:page");
    outer->addWidget(m_content);
    auto *column = new QVBoxLayout(m_content);
    const int side = int(std::round(pageSideMargin()));
    column->setContentsMargins(side, int(18 * s), side, 0);
    column->setSpacing(int(18 * s));

    auto *header = new QHBoxLayout;
    header->setSpacing(int(14 * s));
    m_back = new BackPill(QString(), [](const QWidget *w) { return Theme::ink.in(w); },
                          QStringLiteral("Back to the song (Esc)"), std::nullopt, [this] { Q_EMIT back(); }, m_content);
    filmMark(m_back, "demo:back");
    header->addWidget(m_back);
    m_name = std::make_unique<DemoNameEditor>(m_content, header, 30 * s);
    QLabel *name = m_name->label();
    name->setObjectName(QStringLiteral("name"));
    name->setToolTip(QStringLiteral("Click to rename"));
    pointerShape(name, PointerShape::text);
    markAsHeading(name);
    // A label has no click signal, so eventFilter() watches for the release and starts the
    // renaming.
    name->installEventFilter(this);
    connect(m_name.get(), &DemoNameEditor::committed, this,
            [this](const QString &draft) { Q_EMIT renamed(m_demoID, draft); });
    m_length = new TabularText(QString(), appFont(Face::instrumentSansSemiBold, 14 * s),
                               [](const QWidget *w) { return Tint::shared().accentColour().in(w); }, Qt::AlignLeft,
                               m_content);
    header->addWidget(m_length);
    header->addStretch(1);
    header->addSpacing(int(10 * s));
    // Reads m_demo when pressed, not when built, so the signal carries the demo as of the last
    // refresh().
    m_play = new PlayButton(false, QString(), 40 * s, [this] {
        if (m_demo)
            Q_EMIT playToggled(*m_demo);
    }, m_content);
    filmMark(m_play, "demo:play");
    header->addWidget(m_play);
    auto *exportButton = new BrandButton(QStringLiteral("Export demo"), BrandButton::Style::secondary, true, m_content);
    exportButton->setToolTip(QStringLiteral("Save the demo as one WAV"));
    connect(exportButton, &QAbstractButton::clicked, this, [this] {
        if (m_demo)
            Q_EMIT exportAsked(m_demo->id);
    });
    header->addWidget(exportButton);
    column->addLayout(header);

    m_scroll = new QScrollArea(m_content);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The row keeps its own size instead of being fitted to the viewport, which is why
    // rebuildBlocks() has to call adjustSize() after changing it.
    m_scroll->setWidgetResizable(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_row = new QWidget;
    m_row->setAutoFillBackground(false);
    m_rowLayout = new QHBoxLayout(m_row);
    m_rowLayout->setContentsMargins(0, int(10 * s), int(20 * s), int(10 * s));
    m_rowLayout->setSpacing(int(kPageRowSpacing * s));
    m_rowLayout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_add = new DemoAddTile(m_row);
    connect(m_add, &QAbstractButton::clicked, this, &DemoBuilderPage::openAddMenu);
    // The only tile in the layout at first. rebuildBlocks() inserts the blocks at 0, 1, 2 and so
    // on, which keeps this one last.
    m_rowLayout->addWidget(m_add, 0, Qt::AlignTop);
    // A child of the row but not in its layout: it scrolls along with the tiles while
    // followPlayer() is free to place it.
    m_playhead = new DemoPlayheadLine(m_row);
    // The line lies over the tiles, and clicks and drags must reach the one below.
    m_playhead->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_playhead->setFixedSize(std::max(1, int(std::round(2 * s))), int(std::ceil(kPageRowTileHeight * s)));
    m_playhead->hide();
    m_scroll->setWidget(m_row);
    column->addWidget(m_scroll);

    m_panelSlot = new QWidget(m_content);
    m_panelLayout = new QVBoxLayout(m_panelSlot);
    m_panelLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_panelSlot);
    column->addStretch(1);
}

// A null id counts as no song, so a caller that gets a value can look the song up with it.
std::optional<QUuid> DemoBuilderPage::songID() const
{
    if (!m_demo)
        return std::nullopt;
    const QUuid id(m_demo->songID);
    if (id.isNull())
        return std::nullopt;
    return id;
}

// A demo without a song counts as gone too, because the page needs the song for its back title,
// takes, snippets and memos.
bool DemoBuilderPage::isGone() const { return !m_demo || !songID(); }

// Names of up to 18 characters come back whole, the empty one included. Longer ones keep their
// first 18, lose blanks at either end and gain an ellipsis: "Midnight in Paris Blues" is cut to
// "Midnight in Paris " and becomes "Midnight in Paris…".
QString DemoBuilderPage::backTitle(const QString &songName)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, songName);
    int characters = 0;
    qsizetype cut = -1;
    while (finder.toNextBoundary() != -1) {
        ++characters;
        // Notes the cut but keeps counting, since only a 19th character shows that the name is too
        // long.
        if (characters == kBackTitleCharacters)
            cut = finder.position();
    }
    if (characters < kBackTitleCharacters + 1)
        return songName;
    QString head = songName.left(cut);
    // Spaces and tabs only: a line break stays.
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype from = 0;
    while (from < head.size() && blank(head[from]))
        ++from;
    qsizetype to = head.size();
    while (to > from && blank(head[to - 1]))
        --to;
    return head.mid(from, to - from) + QStringLiteral("…");
}

QString DemoBuilderPage::backText() const { return m_back->title(); }

QString DemoBuilderPage::lengthText() const
{
    return m_demo ? GoodBitsSection::clockText(DemoAudio::expectedLength(*m_demo).seconds) : QString();
}

// The one place where m_demo is replaced. Everything below is derived from it, so it is read first
// and the rest follows in one go.
void DemoBuilderPage::refresh()
{
    assertMainThread();
    m_demo = m_feed.demo ? m_feed.demo(m_demoID) : std::nullopt;
    const bool gone = isGone();
    m_gone->setVisible(gone);
    m_content->setVisible(!gone);
    if (gone) {
        // followPlayer() is not reached on this path, so the timer and the playhead are put to
        // rest here.
        m_timeline->stop();
        m_playhead->hide();
        return;
    }
    // From here on both m_demo and songID() hold a value, which the dereferences in this method
    // and in the rebuild methods rely on.
    m_back->setTitle(backTitle(m_feed.songName ? m_feed.songName(*songID()) : QString()));
    m_name->setName(m_demo->name);
    m_length->setText(lengthText());
    const PlayerState player = m_feed.player ? m_feed.player() : PlayerState{};
    // Compares ids only, so the button still shows an edited demo as playing, whereas
    // playheadShown() also wants the contents to match.
    m_play->setPlaying(player.current == m_demo->id && player.isPlaying);
    m_play->setTitle(m_demo->name);
    rebuildBlocks();
    rebuildSwapPanel();
    followPlayer();
}

void DemoBuilderPage::rebuildBlocks()
{
    // Old tiles may be the ones whose signal led here: they go once their event is over.
    for (DemoBlockView *view : std::as_const(m_blocks)) {
        m_rowLayout->removeWidget(view);
        view->hide();
        view->setParent(nullptr);
        view->deleteLater();
    }
    m_blocks.clear();
    for (int i = 0; i < m_demo->blocks.size(); ++i) {
        const DemoBlock &block = m_demo->blocks[i];
        DemoBlockView::MemoInfo info = m_feed.memo ? m_feed.memo(block.memoID) : DemoBlockView::MemoInfo{};
        // A memo the library knows but whose overview is not loaded yet: ask, once.
        const bool known = info.duration || !info.title.isEmpty();
        // The request is noted by memo, so two blocks from one memo ask once between them, and
        // later refreshes do not ask again while the levels are still on their way.
        if (known && info.levels.empty() && m_feed.wantWaveform && !m_wavesAsked.contains(block.memoID)) {
            m_wavesAsked.insert(block.memoID);
            m_feed.wantWaveform(block.memoID);
        }
        auto *view = new DemoBlockView(*m_demo, i, std::move(info), m_row);
        // The handlers below capture copies. A later refresh() replaces m_demo, and a reference to
        // the block would then dangle; the ids still name the same block after a reorder.
        const QUuid blockID = block.id;
        const QUuid demoID = m_demo->id;
        const Demo demo = *m_demo;
        // Sends the demo this tile was built from, so that `from`, worked out from the same copy,
        // fits the blocks it is played with.
        connect(view, &DemoBlockView::played, this, [this, demo](double from) { Q_EMIT playedFrom(demo, from); });
        connect(view, &DemoBlockView::moved, this,
                [this, blockID, demoID](int to) { Q_EMIT blockMoved(blockID, demoID, to); });
        connect(view, &DemoBlockView::trimmed, this, [this, blockID, demoID](double start, double end) {
            Q_EMIT blockTrimmed(blockID, demoID, start, end);
        });
        connect(view, &DemoBlockView::removeAsked, this,
                [this, blockID, demoID] { Q_EMIT blockRemoved(blockID, demoID); });
        connect(view, &DemoBlockView::swapAsked, this, [this, blockID] { setSwapping(blockID); });
        m_rowLayout->insertWidget(i, view, 0, Qt::AlignTop);
        view->show();
        m_blocks.append(view);
    }
    m_row->adjustSize();
    // New children are stacked above older ones, so the playhead would otherwise end up behind the
    // fresh tiles.
    m_playhead->raise();
}

// The block is remembered by id and not by index, so the panel stays with its block through moves
// and refreshes. No value closes the panel.
void DemoBuilderPage::setSwapping(std::optional<QUuid> blockID)
{
    assertMainThread();
    m_swapping = blockID;
    rebuildSwapPanel();
}

void DemoBuilderPage::rebuildSwapPanel()
{
    // takeAt() hands over the layout item, which is deleted here, but not its widget. The panel
    // goes through deleteLater() because its own `closed` signal can lead here, and it must
    // outlive that call.
    while (QLayoutItem *item = m_panelLayout->takeAt(0)) {
        if (QWidget *old = item->widget()) {
            old->hide();
            old->setParent(nullptr);
            old->deleteLater();
        }
        delete item;
    }
    if (!m_swapping || isGone())
        return;
    const auto block = std::find_if(m_demo->blocks.begin(), m_demo->blocks.end(),
                                    [&](const DemoBlock &b) { return b.id == *m_swapping; });
    // If the block comes back, say through an undo, the next refresh() finds it under the same id
    // and shows the panel again.
    if (block == m_demo->blocks.end())
        return; // its block went: the panel hides, the value stays
    const QList<DemoTake> takes = m_feed.takes ? m_feed.takes(block->part, *songID()) : QList<DemoTake>{};
    QHash<QString, QString> titles;
    // Several takes can come from one memo, so each memo's title is looked up once.
    for (const DemoTake &take : takes)
        if (!titles.contains(take.memoID))
            titles.insert(take.memoID, m_feed.memo ? m_feed.memo(take.memoID).title : QString());
    auto *panel = new SwapTakePanel(*block, takes, titles, m_panelSlot);
    const QUuid blockID = block->id;
    const QUuid demoID = m_demo->id;
    connect(panel, &SwapTakePanel::heard, this, &DemoBuilderPage::takeHeard);
    connect(panel, &SwapTakePanel::used, this,
            [this, blockID, demoID](const DemoTake &take) { Q_EMIT takeSwapped(take, blockID, demoID); });
    connect(panel, &SwapTakePanel::closed, this, [this] { setSwapping(std::nullopt); });
    m_panelLayout->addWidget(panel, 0, Qt::AlignLeft);
    panel->show();
}

QList<DemoBlockView *> DemoBuilderPage::blockViews() const { return m_blocks; }

QWidget *DemoBuilderPage::addTile() const { return m_add; }

// Finds the tile whose block is sounding at `t` and goes the matching share of its width into it.
// With starts 0 and 19, lengths 19 and 10 and tiles 190 and 100 wide at scale 1, t = 24 skips the
// first tile and gives 190 + 10 + 100 × 0.5 = 250.
double DemoBuilderPage::playheadX(double t) const
{
    if (!m_demo || m_demo->blocks.isEmpty())
        return 0;
    const double s = interfaceScale();
    std::vector<double> lengths;
    for (const DemoBlock &b : m_demo->blocks)
        lengths.push_back(b.end - b.start);
    const std::vector<double> starts = DemoAudio::blockStarts(lengths);
    double x = 0;
    const int last = int(m_demo->blocks.size()) - 1;
    for (int i = 0; i <= last; ++i) {
        const DemoBlock &block = m_demo->blocks[i];
        const double c = i < int(starts.size()) ? starts[size_t(i)] : 0.0;
        // The next block's start ends this one's turn, even if its own length says otherwise; the
        // last block has no next and uses its length.
        const double g = i + 1 < int(starts.size()) ? starts[size_t(i + 1)] : c + lengths[size_t(i)];
        const double width = demoTileWidth(block, s);
        // The last block takes any later time as well, so past the end the line rests on its right
        // edge.
        if (t < g || i == last) {
            // The floor avoids a division by zero for an empty block.
            const double length = lengths[size_t(i)] < 0.01 ? 0.01 : lengths[size_t(i)];
            return x + width * std::clamp((t - c) / length, 0.0, 1.0);
        }
        x += width + kPageRowSpacing * s;
    }
    return x;
}

// The player holds the demo it was given. Once this page's demo has been edited the two differ,
// and the player's time no longer fits the tiles, so the line is hidden although the id still
// matches.
bool DemoBuilderPage::playheadShown() const
{
    if (isGone() || !m_feed.player)
        return false;
    const PlayerState player = m_feed.player();
    return player.current == m_demo->id && player.currentDemo == m_demo;
}

// Called by the timer and by refresh(). The second call matters: a stopped timer cannot notice
// that playback has begun, so it takes a refresh() to start it. When paused the line stays visible
// but the timer stops.
void DemoBuilderPage::followPlayer()
{
    assertMainThread();
    const bool shown = playheadShown();
    const PlayerState player = m_feed.player ? m_feed.player() : PlayerState{};
    const bool playing = shown && player.isPlaying;
    // The timeline runs only while this demo plays.
    if (playing && !m_timeline->isActive())
        m_timeline->start();
    else if (!playing && m_timeline->isActive())
        m_timeline->stop();
    m_playhead->setVisible(shown);
    if (!shown)
        return;
    const int rowTop = m_rowLayout->contentsMargins().top();
    m_playhead->move(int(std::round(playheadX(player.time) - 1)), rowTop);
}

// Lists the song's snippets first, then a submenu of its memos. Without a song the list is empty,
// which openAddMenu() takes as a reason not to open; with one there is at least the memo row.
BrandMenuItems DemoBuilderPage::addMenuItems()
{
    assertMainThread();
    const std::optional<QUuid> song = songID();
    if (!song)
        return {};
    BrandMenuItems rows;
    const QUuid demoID = m_demoID;
    for (const Snippet &snippet : m_feed.snippets ? m_feed.snippets(*song) : QList<Snippet>{}) {
        const QColor dot = songColour(partColour(snippet.part.value_or(QString())));
        rows.append(BrandMenuItem::action(snippet.name, BrandIcon::colourDot(dot),
                                          [this, snippet, demoID] { Q_EMIT snippetAdded(snippet, demoID); }));
    }
    if (!rows.isEmpty())
        rows.append(BrandMenuItem::divider());
    BrandMenuItems memoRows;
    for (const auto &[memoID, title] : m_feed.songMemos ? m_feed.songMemos(*song) : QList<std::pair<QString, QString>>{}) {
        // An ordinary copy, because C++17 does not let a lambda capture a structured binding.
        const QString id = memoID;
        memoRows.append(BrandMenuItem::action(title, BrandIcon::none(), [this, id] { Q_EMIT memoOpened(id); }));
    }
    const bool anyMemo = std::any_of(memoRows.begin(), memoRows.end(), [](const BrandMenuItem &row) { return row.selectable(); });
    BrandMenuItem fromMemo = BrandMenuItem::submenu(
        QStringLiteral("From a memo…"), BrandIcon::symbol(QStringLiteral("waveform"), IconMove::pop), memoRows);
    // The row stays in the menu but greyed when no memo can be picked, which includes a song with
    // no memos at all.
    fromMemo.enabled = anyMemo;
    rows.append(fromMemo);
    return rows;
}

void DemoBuilderPage::openAddMenu()
{
    const BrandMenuItems rows = addMenuItems();
    if (rows.isEmpty())
        return;
    QWidget *main = nullptr;
    // The first visible top-level widget with "main" in its object name hosts the menu; failing
    // that, the page's own window does.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->objectName().contains(QStringLiteral("main"))) {
            main = top;
            break;
        }
    if (!main)
        main = window();
    // The tile's rectangle in the host's coordinates, so the menu opens at the tile wherever the
    // row is scrolled to.
    const QRectF frame(m_add->mapTo(main, QPoint(0, 0)), m_add->size());
    openBrandMenu(rows, frame, main);
}

bool DemoBuilderPage::renaming() const { return m_name->renaming(); }

void DemoBuilderPage::startRenaming()
{
    assertMainThread();
    if (isGone())
        return;
    m_name->start(m_demo->name);
}

bool DemoBuilderPage::eventFilter(QObject *watched, QEvent *event)
{
    if (m_name && watched == m_name->label() && event->type() == QEvent::MouseButtonRelease) {
        startRenaming();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void DemoBuilderPage::keyPressEvent(QKeyEvent *event)
{
    // Escape goes back one step at a time: with the swap panel open it closes that, and the next
    // press leaves the page. When the demo is gone the key is passed on, as the back pill is
    // hidden.
    if (event->key() == Qt::Key_Escape && !isGone()) {
        if (m_swapping) {
            // The panel's close has Escape while it shows; the back pill has none then.
            if (m_panelLayout->count() > 0)
                setSwapping(std::nullopt);
            return;
        }
        m_back->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void DemoBuilderPage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The scroll viewport and the row do not fill their own backgrounds, so this colour is what
    // shows between the tiles.
    painter.fillRect(rect(), Theme::paper.in(this));
}

} // namespace vellory
