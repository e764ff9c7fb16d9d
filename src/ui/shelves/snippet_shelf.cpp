/*
 * Shows a song's snippets and demos as two wrapping rows of cards under a header with the play,
 * export and demo buttons. The shelf keeps no data of its own: refresh reads everything from the
 * model and brings header, messages and cards into line with it. Model signals do not call refresh
 * directly but go through scheduleRefresh, which gathers the changes of one event loop turn. Cards
 * are matched by id and reused, so their widgets last as long as their snippet or demo. Buttons
 * and cards act on the model, and the result comes back through the same signals.
 */
#include "ui/shelves/snippet_shelf.h"

#include "model/app_model.h"
#include "model/relations/relations_model.h"
#include "model/study/demo_actions.h"
#include "model/study/snippet_export.h"
#include "model/study/study_actions.h"
#include "model/takes/takes_model.h"
#include "playback/waveform_overview.h"
#include "songs/songs_model.h"
#include "study/demo_edits.h"
#include "study/demo_player.h"
#include "study/memo_study.h"
#include "ui/demos/building_demo_card.h"
#include "ui/demos/demo_card.h"
#include "ui/demos/demo_drag_out.h"
#include "ui/demos/demo_export_dialog.h"
#include "ui/design/controls/equal_digits_label.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/tokens/kept_colour.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/panels/flow_layout.h"
#include "ui/snippets/shelf_drop_delegate.h"
#include "ui/snippets/snippet_card.h"

#include <QBoxLayout>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

namespace vellory {

namespace {

const QSet<QUuid> &snippetShelfSpecialIDs()
{
    // Songs in this set get no shelf merely for holding a single memo; see showsSnippetShelf.
    static const QSet<QUuid> ids{SongsModel::looseIdeasID(), QUuid(QStringLiteral("00000000-0000-0000-0000-000000000002")),
                                 QUuid(QStringLiteral("00000000-0000-0000-0000-000000000003")),
                                 QUuid(QStringLiteral("00000000-0000-0000-0000-000000000004"))};
    return ids;
}

// QUuid writes its letters in lower case, so they are raised here: the mark is the prefix followed
// by the id in capitals, without braces.
QString snippetShelfMark(const char *prefix, const QUuid &song)
{
    return QString::fromLatin1(prefix) + song.toString(QUuid::WithoutBraces).toUpper();
}

void snippetShelfFilmMark(QWidget *widget, const QString &name) { filmMark(widget, name.toUtf8().constData()); }

QLabel *snippetShelfQuietLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setWordWrap(true);
    label->setFont(appFont(Face::instrumentSansRegular, 13 * interfaceScale()));
    keepColour(label, QPalette::WindowText, Theme::ink, 0.75);
    return label;
}

} // namespace

// For an ordinary song one memo is enough. One of the special ids needs two memos, a snippet or a
// demo; with a single memo and neither of the others it gets no shelf. An ordinary song without
// memos still shows the shelf if it has a snippet or a demo.
bool showsSnippetShelf(const QUuid &songID, AppModel &model)
{
    const int memos = int(model.songs().memosOfSong(songID).size());
    if (!snippetShelfSpecialIDs().contains(songID) && memos > 0)
        return true;
    return memos >= 2 || !model.study().snippetsForSong(songID).isEmpty() || !model.demoActions().demos(songID).isEmpty();
}

// The snippet area: the cards in a wrapping row; a snippet dropped on its free space goes last.
class SnippetShelf::Area : public QWidget
{
public:
    Area(AppModel &model, const QUuid &songID, SnippetShelf *shelf)
        : QWidget(shelf), m_shelf(shelf), m_drop(model, songID, std::nullopt, [shelf, this](bool on) {
              shelf->m_endTargeted = on;
              update();
          })
    {
        setAcceptDrops(true);
        setAccessibleName(QStringLiteral("Snippets"));
        m_flow = new FlowLayout(10 * interfaceScale(), this);
        m_flow->setContentsMargins(0, 0, 0, 0);
    }
    FlowLayout *flow() const { return m_flow; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The insertion mark stands in the gap before the card a snippet would go in front of.
        const double s = interfaceScale();
        QPainter p(this);
        // The area draws the mark because the gap lies outside the card's own rectangle. The bar
        // covers 6 to 3 × s left of the card, within the 10 × s that the flow layout leaves
        // between cards.
        for (SnippetCard *card : m_shelf->cards())
            if (card->targeted())
                p.fillRect(QRectF(card->x() - 6 * s, card->y(), 3 * s, card->cardRect().height()),
                           Tint::shared().accentColour().in(this));
    }
    void dragEnterEvent(QDragEnterEvent *event) override { m_drop.dragEnter(event); }
    void dragMoveEvent(QDragMoveEvent *event) override { m_drop.dragMove(event); }
    void dragLeaveEvent(QDragLeaveEvent *) override { m_drop.dragLeave(); }
    void dropEvent(QDropEvent *event) override { m_drop.drop(event); }

private:
    SnippetShelf *m_shelf;
    ShelfDropDelegate m_drop;
    FlowLayout *m_flow = nullptr;
};

// Hands out a reference to the one chooser of the process, so assigning to it replaces the dialog
// for every shelf. A replacement returns a folder, or nullopt for a cancelled choice, which
// askExportFolder takes as "do nothing".
std::function<std::optional<QString>(QWidget *, const QString &)> &SnippetShelf::folderChooser()
{
    static std::function<std::optional<QString>(QWidget *, const QString &)> chooser =
        [](QWidget *parent, const QString &message) -> std::optional<QString> {
        QFileDialog dialog(parent, message, QStandardPaths::writableLocation(QStandardPaths::MusicLocation));
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Export"));
        // An accepted dialog with no file selected counts as cancelled, so constFirst is not
        // called on an empty list.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().constFirst();
    };
    return chooser;
}

// Builds the fixed parts once, connects them and ends with a direct refresh, so the shelf is
// filled before it is first seen. What depends on the song's data, such as which parts are visible
// and what the demo button says, is left to refresh.
SnippetShelf::SnippetShelf(AppModel &model, const QUuid &songID, QWidget *parent)
    : QWidget(parent), m_model(&model), m_songID(songID)
{
    const double s = interfaceScale();
    setAccessibleName(QStringLiteral("Snippets"));
    snippetShelfFilmMark(this, snippetShelfMark("snippets:section:", songID));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(int(2 * s), int(18 * s), 0, int(4 * s));
    column->setSpacing(int(10 * s));

    auto *header = new QHBoxLayout;
    header->setSpacing(int(10 * s));
    m_title = new QLabel(QStringLiteral("Snippets"), this);
    m_title->setFont(appFont(Face::instrumentSansBold, 18 * s));
    markAsHeading(m_title);
    m_count = new EqualDigitsLabel(this);
    m_count->setFont(appFont(Face::instrumentSansSemiBold, 13 * s));
    keepAccentColour(m_count, QPalette::WindowText);
    m_playAll = new BrandButton(QStringLiteral("Play all"), BrandButton::Style::secondary, true, this);
    m_playAll->setToolTip(QStringLiteral("Play the snippets one after another, in this order"));
    snippetShelfFilmMark(m_playAll, snippetShelfMark("snippets:playall:", songID));
    m_export = new BrandButton(QStringLiteral("Export snippets"), BrandButton::Style::secondary, true, this);
    m_export->setToolTip(QStringLiteral("Save each snippet as a WAV, and one WAV of them all joined in order"));
    snippetShelfFilmMark(m_export, snippetShelfMark("snippets:export:", songID));
    m_demo = new BrandButton(QStringLiteral("Build a demo"), BrandButton::Style::secondary, true, this);
    snippetShelfFilmMark(m_demo, snippetShelfMark("demos:build:", songID));
    header->addWidget(m_title);
    header->addWidget(m_count);
    header->addSpacing(int(8 * s));
    header->addStretch(1);
    header->addWidget(m_playAll);
    header->addWidget(m_export);
    header->addWidget(m_demo);
    column->addLayout(header);

    // Tip, message and progress card sit in the column from the start, and refresh shows each of
    // them when there is something to say.
    m_tip = snippetShelfQuietLabel(this);
    m_tip->setText(QString::fromUtf8(DemoActions::kTwoOrMore));
    filmMark(m_tip, "demos:tip");
    column->addWidget(m_tip);
    m_message = snippetShelfQuietLabel(this);
    filmMark(m_message, "demos:message");
    column->addWidget(m_message);
    m_progress = new BuildingDemoCard(this);
    filmMark(m_progress, "demos:building");
    column->addWidget(m_progress, 0, Qt::AlignLeft);

    m_area = new Area(model, songID, this);
    snippetShelfFilmMark(m_area, snippetShelfMark("snippets:shelf:", songID));
    column->addWidget(m_area);
    m_demoArea = new QWidget(this);
    snippetShelfFilmMark(m_demoArea, snippetShelfMark("demos:section:", songID));
    // refresh casts this area's layout back to FlowLayout, so the two must change together.
    auto *demoFlow = new FlowLayout(10 * s, m_demoArea);
    demoFlow->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_demoArea);
    column->addStretch(1);

    // The model may go before the shelf does, so the handlers hold it weakly and test it on each
    // call. The snippets are read at the click, which gives Play all the order of that moment.
    QPointer<AppModel> weak(&model);
    const QUuid song = songID;
    connect(m_playAll, &QAbstractButton::clicked, this, [weak, song] {
        if (weak)
            weak->demoActions().playAllSnippets(weak->study().snippetsForSong(song));
    });
    connect(m_export, &QAbstractButton::clicked, this, [this] { askExportFolder(); });
    connect(m_demo, &QAbstractButton::clicked, this, [this, weak, song] {
        if (!weak)
            return;
        // One button does two jobs, and m_demoFinds, set by the last refresh, says which: find
        // takes for an empty shelf, build a demo otherwise.
        if (m_demoFinds)
            weak->demoActions().findDemoTakes(song);
        else
            weak->demoActions().buildDemo(song);
    });
    connect(m_progress, &BuildingDemoCard::cancelled, this, [weak, song] {
        if (weak)
            weak->demoActions().builds().cancel(song);
    });

    // Everything the shelf shows is observed; changes are read once per turn of the loop.
    const auto later = [this] { scheduleRefresh(); };
    connect(&model, &AppModel::changed, this, later);
    connect(&model, &AppModel::loadedMemoChanged, this, later);
    MemoStudy &study = model.study().study();
    connect(&study, &MemoStudy::pickedSnippetChanged, this, later);
    connect(&study, &MemoStudy::playingSnippetChanged, this, later);
    connect(&study, &MemoStudy::renamingSnippetChanged, this, later);
    connect(&model.study().marks(), &MemoMarks::fileChanged, this, later);
    DemoBuilds &builds = model.demoActions().builds();
    connect(&builds, &DemoBuilds::progressChanged, this, later);
    connect(&builds, &DemoBuilds::messageChanged, this, later);
    connect(&builds, &DemoBuilds::findingChanged, this, later);
    connect(&model.waveforms(), &WaveformOverviews::waveformsChanged, this, later);
    connect(&model.demoActions().player(), &DemoPlayer::isPlayingChanged, this, later);
    refresh();
}

SnippetShelf::~SnippetShelf()
{
    // Called here as well as in hideEvent, because once this destructor is done a hide during the
    // base class's teardown no longer reaches the override.
    leaveScreen();
    // A child field can still change the study as it goes (its focus leaving): nothing of that
    // may reach this shelf once it is being taken apart.
    if (m_model) {
        disconnect(m_model.data(), nullptr, this, nullptr);
        disconnect(&m_model->study().study(), nullptr, this, nullptr);
    }
}

QWidget *SnippetShelf::snippetArea() const { return m_area; }

// Several signals in one turn of the loop lead to one refresh. The shelf is the timer's context
// object, so a refresh still queued when the shelf is deleted is dropped with it.
void SnippetShelf::scheduleRefresh()
{
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the refresh, so that a change which the refresh itself causes, such as
        // clearing a message, can queue another round.
        m_refreshQueued = false;
        refresh();
    });
}

// The hash has no order, so the order comes from m_order. refresh keeps the two in step: each id
// in m_order has its card in m_cards.
QList<SnippetCard *> SnippetShelf::cards() const
{
    QList<SnippetCard *> out;
    for (const QUuid &id : m_order)
        out.append(m_cards.value(id));
    return out;
}

QList<DemoCard *> SnippetShelf::demoCards() const
{
    QList<DemoCard *> out;
    for (const QUuid &id : m_demoOrder)
        out.append(m_demoCards.value(id));
    return out;
}

// Brings all parts of the shelf into line with the model. It may run at any time and any number of
// times; unchanged lists keep their widgets and their layout. The work goes from the list of ids
// through header and messages to the cards, then the demos, and last the height, which depends on
// all of them.
void SnippetShelf::refresh()
{
    if (!m_model)
        return;
    AppModel &model = *m_model;
    const QList<Snippet> snippets = model.study().snippetsForSong(m_songID);
    const QList<Demo> demos = model.demoActions().demos(m_songID);
    DemoBuilds &builds = model.demoActions().builds();
    const int n = int(snippets.size());
    const bool busy = builds.isBusy(m_songID);
    const bool finding = builds.finding().contains(m_songID);

    QList<QUuid> ids;
    for (const Snippet &snippet : snippets)
        ids.append(snippet.id);
    // The first refresh has no earlier list to compare with, so opening a shelf leaves a waiting
    // message alone. The lists are compared in order, so a reordering counts as a change too. This
    // comes before the message is read below, so one cleared here is not shown again.
    if (m_shownIDs && *m_shownIDs != ids)
        shownChanged(ids);
    m_shownIDs = ids;

    // Header.
    m_count->setVisible(n >= 1);
    m_count->setText(QString::number(n));
    m_playAll->setVisible(n >= 1);
    m_export->setVisible(n >= 1);
    m_demoFinds = n == 0;
    QString demoLabel;
    // Busy comes first, whatever the number of snippets. An idle empty shelf offers to find takes
    // if the song has no best take picks yet, and otherwise says that they are found.
    if (busy)
        demoLabel = finding ? QStringLiteral("Finding…") : QStringLiteral("Building…");
    else if (n >= 1)
        demoLabel = QStringLiteral("Build a demo");
    else
        demoLabel = model.relations().takesModel().bestTakePicksOfSong(m_songID).isEmpty() ? QStringLiteral("Find my best takes")
                                                                             : QStringLiteral("Best takes found");
    m_demo->setText(demoLabel);
    // Two or more snippets can be joined and none means finding takes, but a single one allows
    // neither, so the button rests at exactly one and the tip below explains why.
    m_demo->setEnabled(!busy && n != 1);
    m_demo->setToolTip(n == 0   ? QStringLiteral("Pick the best take of each part and put them here as snippets")
                       : n == 1 ? QString::fromUtf8(DemoActions::kTwoOrMore)
                                : QStringLiteral("Join these snippets, in this order, into a demo"));
    m_tip->setVisible(n == 1);
    const auto message = builds.message().constFind(m_songID);
    m_message->setVisible(message != builds.message().cend());
    if (message != builds.message().cend())
        m_message->setText(*message);
    const auto progress = builds.progress().constFind(m_songID);
    m_progress->setVisible(progress != builds.progress().cend());
    if (progress != builds.progress().cend()) {
        m_progress->setFinding(finding);
        m_progress->setProgress(*progress);
    }

    // Cards, in shelf order; a card stays the same widget while its snippet stays.
    QHash<QUuid, SnippetCard *> kept;
    for (const Snippet &snippet : snippets) {
        // take() moves the card out of the old hash, so what remains there after the loop are the
        // cards whose snippets are gone. With cards A, B, C and snippets A, C, D, card B is left
        // to delete and D gets a new card.
        SnippetCard *card = m_cards.take(snippet.id);
        if (!card)
            card = new SnippetCard(model, snippet, m_songID, m_area);
        else
            card->setSnippet(snippet);
        kept.insert(snippet.id, card);
    }
    for (SnippetCard *gone : std::as_const(m_cards))
        delete gone;
    m_cards = kept;
    if (m_order != ids) {
        FlowLayout *flow = m_area->flow();
        // Deleting a layout item does not delete its widget, so the cards live on and are added
        // again in the new order. With the order unchanged the layout is not touched.
        while (flow->count() > 0)
            delete flow->takeAt(0);
        for (const QUuid &id : ids)
            flow->addWidget(m_cards.value(id));
        m_order = ids;
    }
    // Every card is refreshed, not just those with a changed snippet, since the picked, playing or
    // renaming snippet can change while the list stays the same.
    for (SnippetCard *card : std::as_const(m_cards))
        card->refresh();
    m_area->setVisible(n >= 1);

    // Demos.
    QHash<QUuid, DemoCard *> keptDemos;
    QList<QUuid> demoIDs;
    const DemoPlayer &player = model.demoActions().player();
    QPointer<AppModel> weak(&model);
    for (const Demo &demo : demos) {
        demoIDs.append(demo.id);
        DemoCard *card = m_demoCards.take(demo.id);
        if (!card) {
            card = new DemoCard(demo, m_demoArea);
            const QUuid id = demo.id;
            const QUuid song = m_songID;
            // The card is the context object of its handlers, so they end with it. Those that use
            // card->demo() see the version last given by setDemo; those that need just the id,
            // which stays the same for a card, captured it by value.
            connect(card, &DemoCard::playToggled, card, [weak, card] {
                if (weak)
                    weak->demoActions().player().togglePlay(card->demo());
            });
            connect(card, &DemoCard::opened, card, [weak, id] {
                if (weak)
                    weak->openDemo(id);
            });
            connect(card, &DemoCard::renamed, card, [weak, id](const QString &draft) {
                if (weak)
                    weak->demoActions().edits().renameDemo(id, draft);
            });
            connect(card, &DemoCard::deleteAsked, card, [weak, id] {
                if (weak)
                    weak->demoActions().edits().deleteDemo(id);
            });
            connect(card, &DemoCard::exportAsked, card, [weak, card, song] {
                if (!weak)
                    return;
                QFileDialog *dialog = makeDemoExportDialog(card->demo().name, card->window());
                dialog->setAttribute(Qt::WA_DeleteOnClose);
                // The dialog is opened without blocking, and the card may be deleted or given new
                // data while it is up. So the demo is copied now, and the handler hangs on the
                // model instead of the card.
                const Demo shown = card->demo();
                QObject::connect(dialog, &QFileDialog::fileSelected, weak.data(), [weak, shown, song](const QString &folder) {
                    if (weak)
                        weak->demoActions().exportDemo(shown, song, folder);
                });
                dialog->open();
            });
            connect(card, &DemoCard::dragStarted, card, [weak, card] {
                if (weak)
                    if (auto file = weak->demoActions().beginDemoDrag(card->demo()))
                        startDemoDrag(card, file, card->demo().name);
            });
        } else {
            card->setDemo(demo);
        }
        // Playing state is not part of the demo's data, so it is set on each refresh, for new and
        // kept cards alike: on for the player's current demo, and just while the player runs.
        card->setPlaying(player.isPlaying() && player.current() == demo.id);
        keptDemos.insert(demo.id, card);
    }
    for (DemoCard *gone : std::as_const(m_demoCards))
        delete gone;
    m_demoCards = keptDemos;
    if (m_demoOrder != demoIDs) {
        auto *flow = static_cast<FlowLayout *>(m_demoArea->layout());
        while (flow->count() > 0)
            delete flow->takeAt(0);
        for (const QUuid &id : demoIDs)
            flow->addWidget(m_demoCards.value(id));
        m_demoOrder = demoIDs;
    }
    m_demoArea->setVisible(!demos.isEmpty());
    // The extra 6 × s sets the demos off from the snippets above; with no snippets there is
    // nothing to set them off from.
    m_demoArea->setContentsMargins(0, n >= 1 ? int(6 * interfaceScale()) : 0, 0, 0);

    // Before the first layout the width may be 0, and 600 stands in for it. The parent is asked
    // for a new layout when the height differs from the last one, so refreshes that change no
    // height cost no relayout.
    const int height = heightForWidth(width() > 0 ? width() : 600);
    if (height != m_lastHeight) {
        m_lastHeight = height;
        updateGeometry();
    }
}

// Decides whether the song's message outlives a change of the shelf. Every message goes except the
// one about found takes, which stays while the shelf holds exactly the snippets recorded with it.
// With A, B and C recorded, any order of the three keeps it; deleting C or adding D clears it.
// Callers must have checked m_model.
void SnippetShelf::shownChanged(const QList<QUuid> &ids)
{
    DemoBuilds &builds = m_model->demoActions().builds();
    const auto message = builds.message().constFind(m_songID);
    if (message == builds.message().cend())
        return;
    const QSet<QUuid> shown(ids.cbegin(), ids.cend());
    // contains() is needed beside the comparison: value() gives an empty set for a song with no
    // entry, which would equal an empty shelf.
    const bool foundStays = *message == QString::fromUtf8(DemoActions::kFoundTakes) && builds.foundShelf.contains(m_songID)
                            && builds.foundShelf.value(m_songID) == shown;
    if (!foundStays)
        builds.setMessage(m_songID, std::nullopt);
}

// Clears the found-takes message once the user has left this song; other messages stay. If the
// song's page is still showing, as when the shelf is merely hidden or rebuilt there, the message
// is kept for it. A second call finds nothing to clear, so hideEvent and the destructor can both
// run it.
void SnippetShelf::leaveScreen()
{
    if (!m_model)
        return;
    if (m_model->showingSongPage() && m_model->songs().selectedSongID() == m_songID)
        return;
    DemoBuilds &builds = m_model->demoActions().builds();
    if (builds.message().value(m_songID) == QString::fromUtf8(DemoActions::kFoundTakes))
        builds.setMessage(m_songID, std::nullopt);
}

void SnippetShelf::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    leaveScreen();
}

int SnippetShelf::heightForWidth(int width) const
{
    // With no snippet area shown nothing inside wraps, and the layout's plain height holds.
    if (!layout())
        return 0;
    return layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : layout()->totalSizeHint().height();
}

// Uses the same fallback width as refresh, so the hint and the height remembered there agree
// before the first layout.
QSize SnippetShelf::sizeHint() const
{
    const int w = width() > 0 ? width() : 600;
    return QSize(w, heightForWidth(w));
}

void SnippetShelf::askExportFolder()
{
    if (!m_model)
        return;
    const QString message = snippetExportMessage(m_model->songs().songName(m_songID));
    const std::optional<QString> folder = folderChooser()(window(), message);
    // The default chooser runs its own event loop, during which the model can go away, so m_model
    // is tested again after the choice.
    if (!folder || !m_model)
        return;
    exportSnippets(*m_model, m_songID, *folder);
}

} // namespace vellory
