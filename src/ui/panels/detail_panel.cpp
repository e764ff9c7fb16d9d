/*
 * Shows the model's current detail in a side panel: a memo, a song, or a widget made by the
 * helpFinish callback. DetailPanel picks and replaces the content in follow, while MemoDetail and
 * SongDetailPanel build their widgets once and refill them in refresh whenever the model signals a
 * change. Typed text goes straight to the notes model, whose signal comes back to refresh;
 * comparisons on both ways stop that circle, and a focused input is left alone. Memos are held by
 * id and looked up at each use, because the library can change while a panel stands.
 */
#include "ui/panels/detail_panel.h"
#include "model/listening/listening_model.h"
#include "model/notes/notes_model.h"
#include "model/songspage/songs_page_model.h"

#include "analysis/stems/chapters.h"
#include "model/app_model.h"
#include "model/parts/parts_model.h"
#include "model/finish/finish_model.h"
#include "model/owned_player.h"
#include "model/song_facts.h"
#include "model/relations/relations_model.h"
#include "model/takes/goodbits_model.h"
#include "playback/player.h"
#include "model/study/study_actions.h"
#include "playback/waveform_overview.h"
#include "songs/songs_model.h"
#include "platform/desktop_settings.h"
#include "ui/design/motion/motion.h"
#include "ui/design/controls/tabular_text.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/controls/plain_control.h"
#include "ui/design/controls/plain_whole_button.h"
#include "ui/design/controls/section_header.h"
#include "ui/design/tokens/kept_colour.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/design/environment/film_mark.h"
#include "ui/finish/finished_control.h"
#include "ui/goodbits/good_bits_section.h"
#include "ui/panels/brand_editor.h"
#include "ui/panels/brand_field.h"
#include "ui/panels/flow_chips.h"
#include "ui/panels/heard_in_memo_section.h"
#include "ui/panels/panel_parts.h"
#include "ui/panels/share_button.h"
#include "ui/panels/sounds_like_section.h"
#include "ui/panels/what_fits_section.h"
#include "ui/playback/waveform_track.h"
#include "ui/songs/song_colour_picker.h"
#include "ui/songs/song_link.h"
#include "model/playing/playing_model.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

namespace vellory {
namespace {

// Stays unrounded so that fonts keep their fraction; layout sizes are rounded where they are used.
double detailScaled(double design) { return design * interfaceScale(); }

QLabel *detailTitle(QWidget *parent)
{
    auto *title = new QLabel(parent);
    // Names are shown as typed: with automatic format detection, a title holding something like
    // "<b>" could be taken for markup.
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    title->setFont(appFont(Face::instrumentSansBold, detailScaled(22)));
    return title;
}

// A column in a scroll area: 18 × s between items, 20 × s around them.
QVBoxLayout *detailColumn(QWidget *panel)
{
    auto *outer = new QVBoxLayout(panel);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea;
    // The inner widget follows the viewport's width, so long titles wrap. With the horizontal
    // scroll bar switched off, anything wider could not be reached.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    const int pad = int(std::lround(detailScaled(20)));
    column->setContentsMargins(pad, pad, pad, pad);
    column->setSpacing(int(std::lround(detailScaled(18))));
    scroll->setWidget(inner);
    // Taking the column in, the scroll area fills it with the window's paper: the ground under
    // the panel (the side panel's, the sheet's) shows through instead.
    inner->setAutoFillBackground(false);
    outer->addWidget(scroll);
    return column;
}

// Two facts share the width equally through their stretch of 1; with `right` null, the left one
// takes the whole row. The row becomes the parent of what it is given.
QWidget *detailFactRow(Fact *left, Fact *right)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(left, 1, Qt::AlignTop);
    if (right)
        layout->addWidget(right, 1, Qt::AlignTop);
    return row;
}

// The returned box becomes the parent of `body`. MemoDetail::refresh relies on this to find the
// Notes section through m_notes->parentWidget().
QWidget *detailTitled(const QString &title, QWidget *body, double spacing)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(int(std::lround(detailScaled(spacing))));
    layout->addWidget(new SectionHeader(title));
    layout->addWidget(body);
    return box;
}

// Shows `text` unless the user is typing in it, so a redraw never moves the caret.
void detailShowText(QPlainTextEdit *editor, const QString &text)
{
    // Equal text is skipped as well, since setPlainText would throw away the undo history and emit
    // textChanged for nothing.
    if (!editor->hasFocus() && editor->toPlainText() != text)
        editor->setPlainText(text);
}

Fact *detailFindFact(const QList<Fact *> &facts, const QString &label)
{
    // The comma and space after the label make the match exact: "Key" does not find a fact whose
    // name begins "Keys, ". A label that no fact carries gives null.
    for (Fact *fact : facts)
        if (fact->accessibleName().startsWith(label + QStringLiteral(", ")))
            return fact;
    return nullptr;
}

} // namespace

// ---- the host ----------------------------------------------------------------------------

DetailPanel::DetailPanel(AppModel &model, PanelTexts texts, std::function<QWidget *(const QUuid &)> helpFinish,
                         QWidget *parent)
    : QWidget(parent), m_model(model), m_texts(std::move(texts)), m_helpFinish(std::move(helpFinish)),
      m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("DetailPanel"));
    m_column->setContentsMargins(0, 0, 0, 0);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // The shortcut works while focus is in the panel or in one of its children. A text input being
    // edited claims Esc first, to restore its text.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] { m_model.setDetail(std::nullopt); });
    connect(&model, &AppModel::changed, this, &DetailPanel::follow);
    // A panel reads every size as it is made: at a new interface size it is made again.
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this, [this] {
        // Forgetting what was built makes follow see a difference and build the same detail again.
        // With nothing shown yet, both values are empty and follow returns at once.
        m_built.reset();
        follow();
    });
    follow();
}

void DetailPanel::follow()
{
    // While the panel leaves after the detail emptied, it goes on showing what it showed.
    if (m_model.detail())
        m_last = m_model.detail();
    // The same detail is left standing once it has content. If it has none, the next change tries
    // again, so a memo missing from the library gets its panel when it turns up. With nothing ever
    // shown there is nothing to do.
    if (m_last == m_built && (m_content || !m_last))
        return;
    m_built = m_last;
    if (m_content) {
        m_content->hide();
        // The change may have been set off by a control inside the old content, so it is hidden
        // now and deleted once control is back in the event loop. An immediate delete could
        // destroy a widget whose signal is still running.
        m_content->deleteLater();
        m_content = nullptr;
    }
    if (!m_last)
        return;
    switch (m_last->kind) {
    case Detail::Kind::memo:
        // A memo the library doesn't hold leaves m_content null, which is what lets a later follow
        // try again.
        if (m_model.songs().memos().contains(m_last->memoID))
            m_content = new MemoDetail(m_model, m_last->memoID, m_texts);
        break;
    case Detail::Kind::song: m_content = new SongDetailPanel(m_model, m_last->songID, m_texts); break;
    // The callback may be unset, and calling an empty std::function would throw. No callback
    // leaves the panel without content.
    case Detail::Kind::helpFinish: m_content = m_helpFinish ? m_helpFinish(m_last->songID) : nullptr; break;
    }
    if (m_content) {
        m_column->addWidget(m_content);
        m_content->show(); // with the panel at once, not a turn later as its layout would
    }
}

// ---- a memo -----------------------------------------------------------------------------

QString MemoDetail::keyText(const std::optional<QString> &key) { return key ? *key : QStringLiteral("Not sure"); }

QString MemoDetail::tempoText(const std::optional<int> &bpm)
{
    // 120 reads "120 bpm"; a missing tempo reads "Not sure".
    return bpm ? QStringLiteral("%1 bpm").arg(*bpm) : QStringLiteral("Not sure");
}

MemoDetail::MemoDetail(AppModel &model, const QString &memoID, PanelTexts texts, QWidget *parent)
    : QWidget(parent), m_model(model), m_memoID(memoID), m_texts(std::move(texts))
{
    setObjectName(QStringLiteral("MemoDetail"));
    // The widgets are made once, in display order, and mostly empty; refresh at the end fills
    // them. Two parts are left out here because they depend on the memo: the chips and the
    // chapters, which refresh inserts and removes.
    m_column = detailColumn(this);
    m_column->addWidget(new PanelHeader(model, QStringLiteral("Memo")));

    auto *titleBlock = new QWidget;
    auto *titleColumn = new QVBoxLayout(titleBlock);
    titleColumn->setContentsMargins(0, 0, 0, 0);
    titleColumn->setSpacing(int(std::lround(detailScaled(4))));
    m_title = detailTitle(titleBlock);
    titleColumn->addWidget(m_title);
    SongLink::Look look;
    look.size = detailScaled(13);
    look.weight = BodyWeight::medium;
    look.opacity = 0.65;
    look.loose = QStringLiteral("Loose ideas");
    look.place = QStringLiteral("panel");
    titleColumn->addWidget(new SongLink(model, memoID, look), 0, Qt::AlignLeft);
    m_column->addWidget(titleBlock);

    m_wave = new WaveformTrack(64);
    m_wave->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_wave, &WaveformTrack::togglePlay, this, [this] { m_model.playing().togglePlay(); });
    connect(m_wave, &WaveformTrack::seekToFraction, this, [this](double f) { m_model.playing().seekPlaying(f); });
    connect(m_wave, &WaveformTrack::playMemoFrom, this, [this](double seconds) {
        // The memo is looked up when the signal comes, not kept from construction, so its current
        // data is played. If it has left the library, nothing happens.
        if (const auto it = m_model.songs().memos().constFind(m_memoID); it != m_model.songs().memos().constEnd())
            m_model.playing().play(*it, seconds);
    });
    connect(m_wave, &WaveformTrack::skipBy, this, [this](double by) {
        PlayerSeam &player = m_model.player();
        const auto memo = m_model.playing().playingMemo();
        // The limit comes from the memo that is playing. With a duration of 60, skipping 15 from
        // 55 stops at 60, and skipping back 15 from 5 stops at 0. An unknown duration puts no
        // upper limit on the seek.
        const double limit = memo && memo->duration ? *memo->duration : std::numeric_limits<double>::infinity();
        player.seek(std::clamp(player.currentTime() + by, 0.0, limit));
    });
    // A diamond plays its good bit; its menu says it is not one.
    const auto goodBitAt = [this](int index) -> std::optional<std::pair<Memo, GoodBit>> {
        const auto it = m_model.songs().memos().constFind(m_memoID);
        if (it == m_model.songs().memos().constEnd())
            return std::nullopt;
        // The bits are read afresh and the index checked against them, since the list may have
        // changed after the diamonds were drawn. The result holds copies, so playing or removing a
        // bit doesn't depend on the library's entry staying in place.
        const std::vector<GoodBit> bits = m_model.goodBitsModel().goodBits(*it);
        if (index < 0 || index >= int(bits.size()))
            return std::nullopt;
        return std::pair{*it, bits[size_t(index)]};
    };
    // The lookup is captured by value because it is a local of the constructor, and this slot runs
    // long after the constructor has returned.
    connect(m_wave, &WaveformTrack::playGoodBit, this, [this, goodBitAt](int index) {
        if (const auto found = goodBitAt(index))
            m_model.playing().play(found->first, found->second.start);
    });
    connect(m_wave, &WaveformTrack::dismissGoodBit, this, [this, goodBitAt](int index) {
        if (const auto found = goodBitAt(index))
            m_model.relations().removeMoment(found->second, found->first);
    });
    m_column->addWidget(m_wave);

    // The order matters: refresh fills these by index, 0 to 3, and the two rows below pair them
    // the same way.
    for (const QString &label : {QStringLiteral("Date"), QStringLiteral("Duration"), QStringLiteral("Key"),
                                 QStringLiteral("Tempo")})
        m_facts.append(new Fact(label, QString(), label == QLatin1String("Duration")));
    m_column->addWidget(detailFactRow(m_facts[0], m_facts[1]));
    m_column->addWidget(detailFactRow(m_facts[2], m_facts[3]));
    // Keeps the place for the chips, straight after the two fact rows. Header, title, waveform and
    // two rows make it 5. It stays right because nothing is later inserted above it; the chapters
    // go in further down.
    m_chipsAt = m_column->count();
    m_whatFits = new WhatFitsSection(model, memoID, m_texts);
    m_column->addWidget(m_whatFits);
    m_column->addWidget(new SoundsLikeSection(model, memoID, m_texts));
    m_goodBits = new GoodBitsSection;
    connect(m_goodBits, &GoodBitsSection::playFrom, this, [this](double seconds) {
        if (const auto it = m_model.songs().memos().constFind(m_memoID); it != m_model.songs().memos().constEnd())
            m_model.goodBitsModel().playFrom(*it, seconds);
    });
    connect(m_goodBits, &GoodBitsSection::jumpToGoodBit, this, [this] {
        if (const auto it = m_model.songs().memos().constFind(m_memoID); it != m_model.songs().memos().constEnd())
            m_model.goodBitsModel().playGoodBit(*it);
    });
    m_column->addWidget(m_goodBits);
    m_heard = new HeardInMemoSection(model, memoID, m_texts);
    m_column->addWidget(m_heard);

    m_notes = new BrandEditor(QStringLiteral("Notes. What's this one for?"), 130, false);
    connect(m_notes->editor(), &QPlainTextEdit::textChanged, this, [this] {
        // refresh also sets this text, and that emits textChanged. Comparing with the model keeps
        // such an update from being written back and starting another round.
        if (m_notes->editor()->toPlainText() != m_model.notes().memoNotes(m_memoID))
            m_model.notes().setMemoNotes(m_notes->editor()->toPlainText(), m_memoID);
    });
    m_column->addWidget(detailTitled(QStringLiteral("Notes"), m_notes, 6));
    // The list is empty if the memo has already gone; refresh hands the button the memo again
    // whenever it finds it.
    QList<Memo> shared;
    if (const auto it = model.songs().memos().constFind(memoID); it != model.songs().memos().constEnd())
        shared.append(*it);
    m_share = new ShareButton(model, shared);
    m_column->addWidget(m_share, 0, Qt::AlignLeft);
    // Takes up the spare height, so that in a tall panel the sections stay together at the top.
    m_column->addStretch(1);
    connect(&model, &AppModel::changed, this, &MemoDetail::refresh);
    // Notes tell only their own area: this panel is where they show.
    connect(&model.notes(), &NotesModel::changed, this, &MemoDetail::refresh);
    connect(&model, &AppModel::loadedMemoChanged, this, &MemoDetail::refresh);
    connect(&model.waveforms(), &WaveformOverviews::waveformsChanged, this, &MemoDetail::refresh);
    connect(&model.study().chapterSetting(), &ChapterSetting::onChanged, this, &MemoDetail::refresh);
    // The loading shimmer stands still once the desktop asks for less motion.
    connect(&DesktopSettings::shared(), &DesktopSettings::changed, this, &MemoDetail::refresh);
    // This has to come last, since refresh writes to the title, facts, notes and share button made
    // above.
    refresh();
}

QPlainTextEdit *MemoDetail::notesEditor() const { return m_notes->editor(); }

void MemoDetail::followPlayer()
{
    // The played part moves with the real player's time.
    auto *owned = dynamic_cast<OwnedPlayer *>(&m_model.player());
    Player *player = owned ? &owned->real() : nullptr;
    // refresh calls this each time it finds its memo. Without the early return the same player
    // would be connected again and again, and one tick would redraw the waveform several times.
    if (player == m_player)
        return;
    if (m_player)
        disconnect(m_player, nullptr, this, nullptr);
    m_player = player;
    if (player) {
        // Only the waveform moves with the time; the rest of the panel stays as drawn.
        const auto moveWaveform = [this] {
            if (const auto it = m_model.songs().memos().constFind(m_memoID); it != m_model.songs().memos().constEnd())
                refreshWaveform(*it);
        };
        connect(player, &Player::isPlayingChanged, this, moveWaveform);
        connect(player, &Player::currentTimeChanged, this, moveWaveform);
    }
}

void MemoDetail::refreshWaveform(const Memo &memo)
{
    if (!m_waveAsked) {
        // The waveform is asked for once in the panel's life. The flag is set before the call, so
        // a signal that leads back here during loading doesn't ask a second time.
        m_waveAsked = true;
        m_model.loadWaveform(memo, false);
    }
    WaveformTrackState track;
    track.title = memo.title;
    track.duration = memo.duration;
    // Until the values are there, the track is drawn without them. waveformsChanged brings refresh
    // back here when the overviews change.
    if (const auto found = m_model.waveforms().waveforms().constFind(memo.id);
        found != m_model.waveforms().waveforms().constEnd())
        track.values = *found;
    if (m_model.study().chapterSetting().on())
        for (const Chapter &chapter : m_model.listening().chapters(memo))
            track.chapters.push_back({chapter.start, chapter.label});
    std::vector<double> starts;
    for (const GoodBit &bit : m_model.goodBitsModel().goodBits(memo)) {
        track.goodBits.emplace_back(bit.start, bit.end);
        starts.push_back(bit.start);
    }
    track.hideMarkers = m_model.defaults().boolValue(QStringLiteral("hideMarkers"));
    track.reduceMotion = reduceMotion();
    const PlayerSeam &player = m_model.player();
    // While another memo is loaded in the player, this one counts as stopped at 0, even though the
    // player is running.
    track.isCurrent = player.currentID() == memo.id;
    track.isPlaying = track.isCurrent && player.playing();
    track.time = track.isCurrent ? player.currentTime() : 0;
    m_wave->setState(track);
    // This runs on each time change during playback, so the section is given its starts just when
    // they differ. With no good bits it is hidden.
    if (starts != m_goodBits->starts())
        m_goodBits->setStarts(starts);
    m_goodBits->setVisible(!starts.empty());
}

Fact *MemoDetail::fact(const QString &label) const { return detailFindFact(m_facts, label); }

QList<QAbstractButton *> MemoDetail::chapterRows() const
{
    // Without chapters there is no section, and the list is empty. The pointers hold until refresh
    // next replaces the section.
    return m_chapters ? m_chapters->findChildren<QAbstractButton *>() : QList<QAbstractButton *>{};
}

void MemoDetail::refresh()
{
    // A memo gone from the library leaves the panel as it was last filled, instead of blanking it.
    const auto found = m_model.songs().memos().constFind(m_memoID);
    if (found == m_model.songs().memos().constEnd())
        return;
    // Working on a copy keeps the memo whole even if the library's map changes during the calls
    // below.
    const Memo memo = *found;
    followPlayer();
    refreshWaveform(memo);
    m_share->setMemos({memo});
    m_title->setText(memo.title);
    // The text functions may be unset, and calling an empty std::function would throw; the fact is
    // then blank.
    m_facts[0]->setValue(m_texts.dateTime ? m_texts.dateTime(memo.date) : QString());
    m_facts[1]->setValue(m_texts.clock ? m_texts.clock(memo.duration) : QString());
    const std::optional<AnalysisResult> analysis = m_model.listening().analysis(memo);
    // A recording that cannot be decoded has no key or tempo to be unsure of: it is damaged.
    const bool damaged = m_model.listening().isDamaged(memo.id);
    // Both a memo without an analysis and an analysis without a key read "Not sure". Damage is
    // tested first and hides either value.
    m_facts[2]->setValue(damaged ? QStringLiteral("Damaged") : keyText(analysis ? analysis->key : std::nullopt));
    m_facts[3]->setValue(damaged ? QStringLiteral("Damaged") : tempoText(analysis ? analysis->bpm : std::nullopt));
    // Nothing of a damaged recording can be heard, so nothing can sound like it.
    if (m_whatFits)
        m_whatFits->setVisible(!damaged);

    // The chips come and go with the labels and parts, leaving no gap when there are none.
    const QStringList sound = damaged ? QStringList() : m_model.listening().labels(memo),
                      parts = m_model.songParts().parts(memo);
    // The bar keeps the two lists apart in the comparison. A text that moves from sound to parts
    // gives "|", "A" instead of "A", "|", so the chips are rebuilt.
    const QStringList chipTexts = sound + QStringList{QStringLiteral("|")} + parts;
    if (chipTexts != m_chipTexts) {
        m_chipTexts = chipTexts;
        // Deleting the chips also takes them out of the column. With both lists empty no new ones
        // are made, since even an empty widget would add the column's spacing.
        delete m_chips;
        m_chips = nullptr;
        if (!sound.isEmpty() || !parts.isEmpty()) {
            m_chips = new FlowChips(sound, parts);
            m_column->insertWidget(m_chipsAt, m_chips);
        }
    }

    // With the chapters switch off, neither the section nor the waveform's marks show.
    const QList<Chapter> chapters =
        m_model.study().chapterSetting().on() ? m_model.listening().chapters(memo) : QList<Chapter>{};
    QList<double> starts;
    for (const Chapter &chapter : chapters)
        starts.append(chapter.start);
    // Rebuilding on each refresh would throw away the row that has the keyboard focus or is being
    // pressed, so the rows stand while the chapters' starts are the same.
    if (starts != m_chapterStarts || (!m_chapters && !chapters.isEmpty())) {
        m_chapterStarts = starts;
        delete m_chapters;
        m_chapters = nullptr;
        if (!chapters.isEmpty()) {
            auto *rows = new QWidget;
            auto *list = new QVBoxLayout(rows);
            list->setContentsMargins(0, 0, 0, 0);
            list->setSpacing(int(std::lround(detailScaled(6))));
            for (const Chapter &chapter : chapters) {
                auto *row = new PlainWholeButton;
                row->setCursor(Qt::PointingHandCursor);
                const QString at = m_texts.clock ? m_texts.clock(chapter.start) : QString();
                row->setAccessibleName(chapterAccessibilityLabel(chapter.label, chapter.start));
                auto *line = new QHBoxLayout(row);
                line->setContentsMargins(0, int(detailScaled(4)), 0, int(detailScaled(4)));
                line->setSpacing(int(std::lround(detailScaled(12))));
                // Digits of one width against the box's trailing edge: the rows' times line up.
                auto *time = new TabularText(at, appFont(Face::instrumentSansSemiBold, detailScaled(13)),
                                             [](const QWidget *w) { return Tint::shared().accentColour().in(w); },
                                             Qt::AlignRight);
                time->setObjectName(QStringLiteral("chapterStart"));
                time->setFixedWidth(int(std::lround(detailScaled(56))));
                auto *label = new QLabel(chapter.label);
                label->setTextFormat(Qt::PlainText);
                label->setFont(appFont(Face::instrumentSansMedium, detailScaled(13)));
                line->addWidget(time);
                line->addWidget(label, 1);
                // Captured by value, because `chapter` refers to a local list that is gone by the
                // time the row is clicked.
                const double start = chapter.start;
                setUpPlainControl(row, {.help = QStringLiteral("Play from here"), .ringRadius = 6, .action = [this, start] {
                                            const auto it = m_model.songs().memos().constFind(m_memoID);
                                            if (it != m_model.songs().memos().constEnd())
                                                m_model.playing().play(*it, start);
                                        }});
                list->addWidget(row);
            }
            m_chapters = detailTitled(QStringLiteral("Chapters"), rows, 6);
            // The column holds the titled box, not the editor inside it, so the box is what must
            // be looked up. Searching for m_notes itself would give -1, and insertWidget would
            // then put the chapters at the very end, after the stretch.
            m_column->insertWidget(m_column->indexOf(m_notes->parentWidget()), m_chapters);
        }
    }
    detailShowText(m_notes->editor(), m_model.notes().memoNotes(m_memoID));
}

// ---- a song -----------------------------------------------------------------------------

QString SongDetailPanel::oneWordVibe(const QString &typed)
{
    // Cuts at the first space: "dark bouncy" gives "dark", and " dark" gives an empty word because
    // the space stands at 0. Text without a space is returned whole.
    const qsizetype space = typed.indexOf(QLatin1Char(' '));
    return space < 0 ? typed : typed.left(space);
}

// ---- a song's facts ---------------------------------------------------------------------

SongFactsSection::SongFactsSection(PanelTexts texts, QWidget *parent) : QWidget(parent), m_texts(std::move(texts))
{
    setAccessibleName(QStringLiteral("Song facts"));
    filmMark(this, "songinfo:facts");
    // setFacts fills these seven by position, so their order here must match its indices. The
    // first six stand in pairs; the last has a line of its own for what may be a long list of
    // places.
    for (const QString &label : {QStringLiteral("Memos"), QStringLiteral("Total length"), QStringLiteral("First"),
                                 QStringLiteral("Last"), QStringLiteral("Keys"), QStringLiteral("Tempo"),
                                 QStringLiteral("Where its memos live")})
        m_facts.append(new Fact(label, QString(), label == QLatin1String("Memos")));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(std::lround(detailScaled(12))));
    column->addWidget(detailFactRow(m_facts[0], m_facts[1]));
    column->addWidget(detailFactRow(m_facts[2], m_facts[3]));
    column->addWidget(detailFactRow(m_facts[4], m_facts[5]));
    column->addWidget(m_facts[6]);
}

Fact *SongFactsSection::fact(const QString &label) const { return detailFindFact(m_facts, label); }

void SongFactsSection::setFacts(const SongFacts &facts)
{
    m_facts[0]->setValue(QString::number(facts.count));
    // A total of 0 means no length to tell, so words take its place. The same words appear if no
    // duration formatter was given.
    m_facts[1]->setValue(facts.total > 0 && m_texts.durationWords ? m_texts.durationWords(facts.total)
                                                                  : QStringLiteral("Not known yet"));
    // A missing date is read as having no memos; an unset date formatter gives the same text.
    const auto day = [this](const std::optional<QDateTime> &date) {
        return date && m_texts.dateTime ? m_texts.dateTime(*date) : QStringLiteral("No memos yet");
    };
    m_facts[2]->setValue(day(facts.first));
    m_facts[3]->setValue(day(facts.last));
    // Exactly one key makes the label singular. None at all keeps "Keys", with the value "Not
    // sure".
    m_facts[4]->setLabel(facts.keys.size() == 1 ? QStringLiteral("Key") : QStringLiteral("Keys"));
    m_facts[4]->setValue(facts.keys.isEmpty() ? QStringLiteral("Not sure") : facts.keys.join(QStringLiteral(", ")));
    // The tempos arrive as finished text, so nothing is formatted here; without them the fact
    // reads "Not sure".
    m_facts[5]->setValue(facts.tempos.value_or(QStringLiteral("Not sure")));
    m_facts[6]->setValue(facts.places.isEmpty() ? QStringLiteral("No memos yet")
                                                : facts.places.join(QStringLiteral(", ")));
}

// ---- a song -----------------------------------------------------------------------------

SongDetailPanel::SongDetailPanel(AppModel &model, const QUuid &songID, PanelTexts texts, QWidget *parent)
    : QWidget(parent), m_model(model), m_songID(songID), m_texts(std::move(texts))
{
    setObjectName(QStringLiteral("SongDetailPanel"));
    QVBoxLayout *column = detailColumn(this);
    column->addWidget(new PanelHeader(model, QStringLiteral("Song")));
    auto *nameBlock = new QWidget;
    auto *names = new QVBoxLayout(nameBlock);
    names->setContentsMargins(0, 0, 0, 0);
    names->setSpacing(int(std::lround(detailScaled(6))));
    m_name = detailTitle(nameBlock);
    m_count = new QLabel;
    m_count->setFont(appFont(Face::instrumentSansSemiBold, detailScaled(13)));
    names->addWidget(m_name);
    names->addWidget(m_count);
    column->addWidget(nameBlock);

    m_facts = new SongFactsSection(m_texts);
    column->addWidget(m_facts);
    // The three callbacks hold the model by pointer and the id by value, so they don't reach into
    // this panel. The model must outlive the control that keeps them.
    AppModel *finishing = &model;
    const QUuid id = songID;
    m_finished = new FinishedControl({[finishing, id] { return finishing->finish().isFinished(id); },
                                      [finishing, id] { finishing->finish().markFinished(id); },
                                      [finishing, id] { finishing->finish().markNotFinished(id); }});
    column->addWidget(m_finished, 0, Qt::AlignLeft);

    m_vibe = new BrandField(QStringLiteral("dark, bouncy, sad"));
    m_vibe->line()->setAccessibleName(QStringLiteral("Vibe"));
    // textEdited comes from typing and from the field's Esc, but not from setText. Correcting the
    // text below therefore doesn't call this again, and a vibe set by refresh isn't saved back.
    connect(m_vibe->line(), &QLineEdit::textEdited, this, [this](const QString &typed) {
        const QString word = oneWordVibe(typed);
        // Typing a space after "dark" gives "dark ", which is put back to "dark", so the space
        // seems not to take. Unchanged text is not set again, as setText would move the cursor to
        // the end.
        if (word != typed)
            m_vibe->line()->setText(word);
        m_model.notes().setSongVibe(word, m_songID);
    });
    column->addWidget(detailTitled(QStringLiteral("Vibe"), m_vibe, 6));
    column->addWidget(detailTitled(QStringLiteral("Colour"), new SongColourPicker(model.songsPage(), model.songs(), songID), 8));
    // Return starts a new line in the lyrics, where lines are the point; in the notes further down
    // it ends editing.
    m_lyrics = new BrandEditor(QStringLiteral("Lyrics go here."), 240, true);
    connect(m_lyrics->editor(), &QPlainTextEdit::textChanged, this, [this] {
        // As with a memo's notes, text that refresh put in equals the model's and is not written
        // back.
        if (m_lyrics->editor()->toPlainText() != m_model.notes().songNotes(m_songID).lyrics)
            m_model.notes().setSongLyrics(m_lyrics->editor()->toPlainText(), m_songID);
    });
    column->addWidget(detailTitled(QStringLiteral("Lyrics"), m_lyrics, 6));
    m_notes = new BrandEditor(QStringLiteral("Notes for this song."), 120, false);
    connect(m_notes->editor(), &QPlainTextEdit::textChanged, this, [this] {
        if (m_notes->editor()->toPlainText() != m_model.notes().songNotes(m_songID).notes)
            m_model.notes().setSongNotes(m_notes->editor()->toPlainText(), m_songID);
    });
    column->addWidget(detailTitled(QStringLiteral("Notes"), m_notes, 6));
    auto *buttons = new QWidget;
    auto *buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(int(std::lround(detailScaled(10))));
    auto *exportButton = new BrandButton(QStringLiteral("Export"), BrandButton::Style::secondary, true);
    exportButton->setToolTip(QStringLiteral("Copy this song into a folder"));
    connect(exportButton, &QAbstractButton::clicked, this, [this] { m_model.playing().askExport(m_songID); });
    m_export = exportButton;
    // Starts with nothing to share; the refresh at the end of the constructor hands over the
    // song's memos.
    m_share = new ShareButton(model, {});
    buttonRow->addWidget(exportButton, 0, Qt::AlignVCenter);
    buttonRow->addWidget(m_share, 0, Qt::AlignVCenter);
    buttonRow->addStretch(1);
    column->addWidget(buttons);
    column->addStretch(1);
    // Both signals are needed: the library's changes alter the count and the facts, while the
    // vibe, lyrics and notes come from the notes model.
    connect(&model, &AppModel::changed, this, &SongDetailPanel::refresh);
    connect(&model.notes(), &NotesModel::changed, this, &SongDetailPanel::refresh);
    refresh();
}

Fact *SongDetailPanel::fact(const QString &label) const { return m_facts->fact(label); }
QLineEdit *SongDetailPanel::vibeField() const { return m_vibe->line(); }
QPlainTextEdit *SongDetailPanel::lyricsEditor() const { return m_lyrics->editor(); }
QPlainTextEdit *SongDetailPanel::notesEditor() const { return m_notes->editor(); }

void SongDetailPanel::refresh()
{
    // The count, the facts, the export button and the share button all draw on this one list, so
    // they agree with each other.
    const QList<Memo> memos = m_model.songs().counted(m_model.songs().memosOfSong(m_songID));
    m_name->setText(m_model.songs().songName(m_songID));
    // 1 gives "1 memo"; 0 and 2 give "0 memos" and "2 memos".
    m_count->setText(QStringLiteral("%1 %2").arg(memos.size()).arg(memos.size() == 1 ? "memo" : "memos"));
    m_facts->setFacts(songFactsOf(m_model, memos));
    m_finished->refresh();
    const SongNotes notes = m_model.notes().songNotes(m_songID);
    // Follows the rule of detailShowText, written out because the vibe is a line edit: a focused
    // field keeps what is being typed, and equal text is left alone.
    if (!m_vibe->line()->hasFocus() && m_vibe->line()->text() != notes.vibe)
        m_vibe->line()->setText(notes.vibe);
    detailShowText(m_lyrics->editor(), notes.lyrics);
    detailShowText(m_notes->editor(), notes.notes);
    // A song with no counted memos has nothing to copy into a folder, so Export is greyed until
    // one arrives.
    m_export->setEnabled(!memos.isEmpty());
    m_share->setMemos(memos);
}

} // namespace vellory
