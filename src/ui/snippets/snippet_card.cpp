/*
 * Shows one snippet as a card to play, pick, rename, delete, drag out or drop another card on.
 * Mouse, keyboard and accessibility input write the picked and renaming state to the study or call
 * its actions; refresh() and paintEvent() read that state back, so the card follows the model and
 * not the input. Nothing here listens to the model for changes, so the owner has to call
 * setSnippet() or refresh() after them. Painting and hit testing share the same rectangle
 * functions, which keeps the play button's picture and its clickable area together.
 */
#include "ui/snippets/snippet_card.h"

#include "export/stretch_render.h"
#include "model/app_model.h"
#include "model/study/demo_actions.h"
#include "model/study/snippet_export.h"
#include "model/study/study_actions.h"
#include "playback/waveform_overview.h"
#include "songs/songs_model.h"
#include "study/marks_rules.h"
#include "study/memo_study.h"
#include "ui/design/art/hard_shadow.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/interaction/picked_out.h"
#include "ui/design/interaction/pointer_hover.h"
#include "ui/design/interaction/stood_over.h"
#include "ui/design/controls/tabular_text.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/song_colours.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/export/memo_drag.h"
#include "ui/memo/memo_marks_menus.h"
#include "ui/menus/brand_menu_controller.h"
#include "ui/snippets/mini_wave.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <cmath>

namespace vellory {

namespace {

// Points before the interface scale. From top to bottom a card is 8 of padding, 30 of waveform, a
// gap of 6, a row of 34 and 8 of padding, 86 in all; the shadow adds 3 to the right and below.
constexpr double kSnippetCardWidth = 190;
constexpr double kSnippetCardPad = 8;
constexpr double kSnippetCardWave = 30;
constexpr double kSnippetCardRow = 34;
constexpr double kSnippetCardShadow = 3;
constexpr double kSnippetCardPlay = 24;

// Gives screen readers the card as a button. The casts of widget() rely on snippetCardAccessible()
// creating this for snippet cards alone.
class SnippetCardAccessible : public QAccessibleWidget
{
public:
    explicit SnippetCardAccessible(SnippetCard *card) : QAccessibleWidget(card, QAccessible::Button) {}
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<SnippetCard *>(widget())->accessibleLabel();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return static_cast<SnippetCard *>(widget())->accessibleActions(); }
    void doAction(const QString &name) override { static_cast<SnippetCard *>(widget())->runAccessibleAction(name); }
};

// Qt offers a factory each class name up an object's inheritance chain, so null for other names
// lets the search go on. The string has to match the class's meta-object name, namespace included;
// if the class is renamed without it, the card loses its label and actions with no compile error.
QAccessibleInterface *snippetCardAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("vellory::SnippetCard") && object && object->isWidgetType())
        return new SnippetCardAccessible(static_cast<SnippetCard *>(object));
    return nullptr;
}

} // namespace

// Under ten seconds a fraction keeps one decimal, from there whole seconds are shown, and from a
// minute on a clock: 4.3 gives "4.3s", 12.4 gives "12s", 75.6 rounds to 76 and gives "1:16", and
// 3725 gives "1:02:05".
QString snippetLengthText(double seconds)
{
    // NaN and infinity have no integer value, so they must not reach the casts below.
    if (!std::isfinite(seconds))
        return QStringLiteral("0s");
    const double r = std::round(seconds);
    if (seconds >= 60) {
        const auto n = qint64(r);
        if (n < 3600)
            return QString::asprintf("%lld:%02lld", n / 60, n % 60);
        return QString::asprintf("%lld:%02lld:%02lld", n / 3600, (n % 3600) / 60, n % 60);
    }
    if (seconds < 10 && seconds != r)
        return QString::asprintf("%.1fs", seconds);
    return QString::number(qint64(r)) + QLatin1Char('s');
}

// ---- the name field ------------------------------------------------------------------------

SnippetNameField::SnippetNameField(AppModel &model, const Snippet &snippet, QWidget *parent)
    : QLineEdit(parent), m_model(model), m_id(snippet.id)
{
    // Frame and background are left out because the card's paintEvent() draws both behind the
    // field.
    setFrame(false);
    setPlaceholderText(QStringLiteral("Name"));
    setAccessibleName(QStringLiteral("Name"));
    filmMark(this, "snippetcard:field");
    const double s = interfaceScale();
    setFont(appFont(Face::instrumentSansSemiBold, 13 * s));
    setTextMargins(int(4 * s), int(1 * s), int(4 * s), int(1 * s));
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::transparent);
    p.setColor(QPalette::Text, Theme::ink.in(parent));
    setPalette(p);
    setAutoFillBackground(false);
    setText(snippet.name);
    // setText() does not emit textEdited, so cutting the text here cannot call this handler again.
    // It does move the cursor to the end.
    connect(this, &QLineEdit::textEdited, this, [this](const QString &typed) {
        if (characterCount(typed) > 60)
            setText(firstCharacters(typed, 60));
    });
    connect(this, &QLineEdit::returnPressed, this, [this] { commit(); });
}

void SnippetNameField::keyPressEvent(QKeyEvent *event)
{
    // Return ends here: passed on, the card would take it as its own Return and ask for the
    // rename again, leaving this finished field up.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        commit();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// Leaving the field keeps what was typed. After Return or Escape the rename is already marked
// done, so the focus lost when the field is hidden changes nothing.
void SnippetNameField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    commit();
}

void SnippetNameField::commit()
{
    if (m_done)
        return;
    // Set before the study is told: ending the rename can lead to the field being hidden, which
    // takes its focus and comes back into commit().
    m_done = true;
    // Read before the rename is ended, while the field is sure to be in use. The text is passed on
    // as typed, even when empty.
    const QString typed = text();
    m_model.study().study().setRenamingSnippet(std::nullopt);
    m_model.study().renameSnippet(m_id, typed);
}

void SnippetNameField::cancel()
{
    if (m_done)
        return;
    // Marks the rename done without a name, so the focus-out that follows cannot save the
    // abandoned text.
    m_done = true;
    m_model.study().study().setRenamingSnippet(std::nullopt);
}

// ---- the card ------------------------------------------------------------------------------

SnippetCard::SnippetCard(AppModel &model, const Snippet &snippet, const QUuid &songID, QWidget *parent)
    : QWidget(parent), m_model(model), m_snippet(snippet), m_songID(songID),
      m_drop(model, songID, snippet.id, [this](bool on) {
          // The drop delegate was given this snippet's ID as its `before`, so a card dropped here
          // lands in front of this one. The flag is for painting and asking, the signal for the
          // owner.
          m_targeted = on;
          Q_EMIT targetedChanged(on);
          update();
      })
{
    // The factory serves the whole process, so the first card installs it for those that follow.
    static bool factory = false;
    if (!factory) {
        factory = true;
        QAccessible::installFactory(snippetCardAccessible);
    }
    RowClick::watchPresses();
    // Without this Qt would not deliver the drag events that are forwarded to m_drop.
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    PointerHover::attach(this, true, [this](bool on) {
        m_hovering = on;
        update();
    });
    setFixedSize(sizeHint());
    updateTexts();
    // The card is not yet visible at this point, so loading the levels waits for showEvent().
    refresh();
}

// The card with its shadow, rounded up so that a fractional scale does not cut the edge: 193 × 89
// at scale 1, and 241.25 × 111.25 becomes 242 × 112 at 1.25.
QSize SnippetCard::sizeHint() const
{
    const double s = interfaceScale();
    return QSize(int(std::ceil((kSnippetCardWidth + kSnippetCardShadow) * s)),
                 int(std::ceil((2 * kSnippetCardPad + kSnippetCardWave + 6 + kSnippetCardRow + kSnippetCardShadow) * s)));
}

// The card's face without the shadow, 190 × 86 at scale 1. Content is laid out against this and
// not against the widget's size.
QRectF SnippetCard::cardRect() const
{
    const double s = interfaceScale();
    return QRectF(0, 0, kSnippetCardWidth * s, (2 * kSnippetCardPad + kSnippetCardWave + 6 + kSnippetCardRow) * s);
}

QRectF SnippetCard::waveRect() const
{
    const double s = interfaceScale();
    return QRectF(kSnippetCardPad * s, kSnippetCardPad * s, (kSnippetCardWidth - 2 * kSnippetCardPad) * s,
                  kSnippetCardWave * s);
}

// The button is centred in the lower row: the row starts at 8 + 30 + 6 = 44, and half of the 10
// points left over puts the button's top at 49 and its middle at 61.
QRectF SnippetCard::playRect() const
{
    const double s = interfaceScale();
    const double rowTop = (kSnippetCardPad + kSnippetCardWave + 6) * s;
    return QRectF(kSnippetCardPad * s, rowTop + (kSnippetCardRow - kSnippetCardPlay) / 2 * s, kSnippetCardPlay * s,
                  kSnippetCardPlay * s);
}

// Takes a newer state of the same snippet. The ID must not change, because m_drop keeps the one it
// was built with.
void SnippetCard::setSnippet(const Snippet &snippet)
{
    if (snippet == m_snippet)
        return;
    const bool memoChanged = snippet.memoID != m_snippet.memoID;
    m_snippet = snippet;
    // The levels belong to the memo, so another memo has to be asked for again; a mere change of
    // name, colour or range does not.
    if (memoChanged)
        m_askedLevels = false;
    updateTexts();
    refresh();
}

// A copy of the memo, or nothing once the songs no longer hold it. Callers have to cope with that:
// painting falls back to the flat line and dragging out does nothing.
std::optional<Memo> SnippetCard::memo() const
{
    const auto it = m_model.songs().memos().constFind(m_snippet.memoID);
    if (it == m_model.songs().memos().cend())
        return std::nullopt;
    return *it;
}

bool SnippetCard::picked() const { return m_model.study().study().pickedSnippet() == m_snippet.id; }

// The study's playing snippet alone is not enough: the player must also be running and on this
// snippet's memo, so a paused player shows the play triangle again.
bool SnippetCard::playing() const
{
    const PlayerSeam &player = m_model.player();
    return m_model.study().study().playingSnippet() == m_snippet.id && player.playing()
           && player.currentID() == m_snippet.memoID;
}

bool SnippetCard::renaming() const { return m_model.study().study().renamingSnippet() == m_snippet.id; }

QString SnippetCard::lengthText() const { return snippetLengthText(m_snippet.end - m_snippet.start); }

QColor SnippetCard::cardColour() const
{
    return m_snippet.colour ? songColour(*m_snippet.colour) : Tint::shared().accentColour().in(this);
}

QString SnippetCard::accessibleLabel() const
{
    QString label = QStringLiteral("Snippet ") + m_snippet.name + QStringLiteral(", ") + lengthText();
    if (m_snippet.part)
        label += QStringLiteral(", ") + *m_snippet.part;
    return label;
}

// These strings are also the keys runAccessibleAction() compares with, so both have to change
// together.
QStringList SnippetCard::accessibleActions() const
{
    return {QStringLiteral("Play"), QStringLiteral("Rename"), QStringLiteral("Delete")};
}

void SnippetCard::runAccessibleAction(const QString &name)
{
    if (name == QLatin1String("Play"))
        play();
    else if (name == QLatin1String("Rename"))
        m_model.study().study().setRenamingSnippet(m_snippet.id);
    else if (name == QLatin1String("Delete"))
        m_model.study().deleteSnippet(m_snippet.id);
}

// Texts derived from the snippet are stored in the widget, so this has to run after m_snippet is
// replaced. A missing note and an empty one both give the hint about renaming and dragging.
void SnippetCard::updateTexts()
{
    const QString song = m_songID.toString(QUuid::WithoutBraces).toUpper();
    const QString id = m_snippet.id.toString(QUuid::WithoutBraces).toUpper();
    filmMark(this, (QStringLiteral("snippetcard:") + song + u':' + id).toUtf8().constData());
    setAccessibleName(accessibleLabel());
    setToolTip(m_snippet.note && !m_snippet.note->isEmpty()
                   ? *m_snippet.note
                   : QStringLiteral("Double click to rename. Drag it along the shelf, or out as a WAV."));
}

// Brings the name field and the waveform request in line with the model. It can be called at any
// time: an open field is not built twice, and levels already asked for are not requested again.
void SnippetCard::refresh()
{
    // The name field lives exactly as long as the snippet is being renamed here: on a shelf out
    // of sight or under the memo screen the rename is another view's, and a field opened there
    // would take its keys.
    if (renaming() && !m_field && inSightForTyping(this)) {
        m_field = new SnippetNameField(m_model, m_snippet, this);
        placeField();
        // Shown before it takes the focus, and focused before its text is picked out, so that
        // typing goes straight into the field.
        m_field->show();
        m_field->setFocus(Qt::OtherFocusReason);
        // The whole name picked out, as every rename opens: typing replaces it.
        pickOutWholeText(m_field);
    } else if (!renaming() && m_field) {
        m_field->hide();
        // Deleted later because this may run inside the field's own commit() or cancel(), which
        // still uses its members afterwards.
        m_field->deleteLater();
        m_field = nullptr;
    }
    // Hidden cards do not load levels. The flag stays off while the memo is missing or its levels
    // are already there, so a later refresh can still ask.
    if (!m_askedLevels && isVisible()) {
        if (const std::optional<Memo> m = memo(); m && !m_model.waveforms().waveforms().contains(m->id)) {
            // Set before the call, so that a refresh during the load does not start a second one.
            m_askedLevels = true;
            m_model.loadWaveform(*m, true);
        }
    }
    update();
}

// Catches up on what refresh() puts off while the card is out of sight.
void SnippetCard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refresh();
}

// Puts the field where the name is painted. At scale 1 it runs from 8 + 24 + 8 = 40 to 190 - 8 =
// 182, and its bottom edge lies 2 points below the middle of the play button, leaving the length
// line free.
void SnippetCard::placeField()
{
    if (!m_field)
        return;
    const double s = interfaceScale();
    const QRectF play = playRect();
    const double x = play.right() + 8 * s;
    const double h = QFontMetricsF(m_field->font()).height() + 2 * s;
    m_field->setGeometry(QRectF(x, play.center().y() - h + 2 * s, cardRect().right() - kSnippetCardPad * s - x, h).toRect());
}

void SnippetCard::paintEvent(QPaintEvent *)
{
    const double s = interfaceScale();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = cardRect();
    const double radius = 8 * s;
    const QColor ink = Theme::ink.in(this);
    const QColor accent = Tint::shared().accentColour().in(this);
    const QColor colour = cardColour();
    // The layers go from back to front: shadow, face, colour strip, then the outline, which covers
    // the edges of the fill.
    paintHardShadow(p, this, card, kSnippetCardShadow * s, radius, picked());
    p.fillPath(continuousRoundedRect(card, radius),
               (m_hovering || picked()) ? Tint::shared().washColour().in(this) : Theme::card.in(this));
    // The colour strip along the leading edge: rounded outside, square inside.
    {
        // The strip starts 1.5 points in, the width of the outline, and is 4 wide. Intersecting it
        // with the rounded inner shape rounds its outer corners and leaves its right side
        // straight.
        const QRectF strip(card.left() + 1.5 * s, card.top() + 1.5 * s, 4 * s, card.height() - 3 * s);
        QPainterPath clip = continuousRoundedRect(card.adjusted(1.5 * s, 1.5 * s, -1.5 * s, -1.5 * s), radius);
        QPainterPath bar;
        bar.addRect(strip);
        p.fillPath(clip.intersected(bar), colour);
    }
    strokeInside(p, card, radius, 1.5 * s, ink);

    // The waveform of the stretch.
    const std::optional<Memo> m = memo();
    // Gives the reference below something lasting to bind to when there are no levels, so that
    // neither case copies a vector.
    static const std::vector<float> none;
    const auto levels = m ? m_model.waveforms().waveforms().constFind(m->id) : m_model.waveforms().waveforms().cend();
    const std::vector<float> &shown = levels != m_model.waveforms().waveforms().cend() ? *levels : none;
    // An unknown duration becomes 0, which miniWaveShape() answers with the flat line even if
    // levels exist.
    const double duration = m ? m->duration.value_or(0) : 0;
    // An end before the start is raised to the start, so the stretch never runs backwards.
    paintMiniWave(p, waveRect(), shown, duration, m_snippet.start, std::max(m_snippet.start, m_snippet.end), colour, ink, s);

    // The play button.
    const QRectF play = playRect();
    filmMarkPainted(this,
                    QStringLiteral("snippetcard:play:") + m_songID.toString(QUuid::WithoutBraces).toUpper() + u':'
                        + m_snippet.id.toString(QUuid::WithoutBraces).toUpper(),
                    play);
    p.setBrush(accent);
    p.setPen(Qt::NoPen);
    p.drawEllipse(play);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ink, 1.5 * s));
    // A pen is centred on its path, so moving in by half of its 1.5 width keeps the ring within
    // the button.
    p.drawEllipse(play.adjusted(0.75 * s, 0.75 * s, -0.75 * s, -0.75 * s));
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::paper.in(this));
    const QPointF c = play.center();
    if (playing()) {
        // Two bars of 2.3 with a gap of 1.8, mirrored about the middle: -3.2 to -0.9 and 0.9 to
        // 3.2.
        p.drawRect(QRectF(c.x() - 3.2 * s, c.y() - 3.8 * s, 2.3 * s, 7.6 * s));
        p.drawRect(QRectF(c.x() + 0.9 * s, c.y() - 3.8 * s, 2.3 * s, 7.6 * s));
    } else {
        QPainterPath tri;
        // The triangle reaches 2.6 to the left and 4.4 to the right, because its weight lies
        // towards the flat side; centred by its box it would look shifted to the left.
        tri.moveTo(c.x() - 2.6 * s, c.y() - 4.2 * s);
        tri.lineTo(c.x() + 4.4 * s, c.y());
        tri.lineTo(c.x() - 2.6 * s, c.y() + 4.2 * s);
        tri.closeSubpath();
        p.drawPath(tri);
    }

    // Name above the length and part.
    const double x = play.right() + 8 * s;
    const double right = card.right() - kSnippetCardPad * s;
    const QFont nameFont = appFont(Face::instrumentSansSemiBold, 13 * s);
    const QFont lengthFont = appFont(Face::instrumentSansSemiBold, 11 * s);
    const QFontMetricsF nm(nameFont), lm(lengthFont);
    // The second line counts as at least 14 high, the height of the part's capsule, even when
    // there is no part. Names therefore sit at the same height on cards with and without one.
    const double block = nm.height() + 1 * s + std::max(lm.height(), 14 * s);
    const double top = play.center().y() - block / 2;
    // The field's own background is transparent, so a name painted under it would show through the
    // text being typed.
    if (!m_field) {
        p.setFont(nameFont);
        p.setPen(ink);
        p.drawText(QPointF(x, top + nm.ascent()), nm.elidedText(m_snippet.name, Qt::ElideRight, right - x));
    } else {
        const QRectF field = QRectF(m_field->geometry());
        p.fillPath(continuousRoundedRect(field, 4 * s), Theme::buttonFill.in(this));
        strokeInside(p, field, 4 * s, 1.5 * s, ink);
    }
    const double infoTop = top + nm.height() + 1 * s;
    const double infoMid = infoTop + std::max(lm.height(), 14 * s) / 2;
    p.setFont(lengthFont);
    p.setPen(accent);
    const QString length = lengthText();
    // Text is placed by its baseline: half the line height up from the middle gives the top, and
    // the ascent leads down to the baseline.
    drawTabular(p, QPointF(x, infoMid - lm.height() / 2 + lm.ascent()), length);
    if (m_snippet.part) {
        const QFont partFont = appFont(Face::instrumentSansSemiBold, 10 * s);
        const QFontMetricsF pm(partFont);
        // Measured with the tabular advance because the length is drawn with tabular digits; the
        // plain width could put the capsule too near or too far.
        const double px = x + tabularAdvance(lm, length) + 6 * s;
        // The 10 points taken off are the capsule's padding, 5 on each side, so the capsule still
        // ends within the card's padding. The floor of 0 covers a length that leaves no room.
        const QString part = pm.elidedText(*m_snippet.part, Qt::ElideRight, std::max(0.0, right - px - 10 * s));
        const QRectF capsule(px, infoMid - 7 * s, pm.horizontalAdvance(part) + 10 * s, 14 * s);
        p.setPen(QPen(ink, 1 * s));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(capsule.adjusted(0.5 * s, 0.5 * s, -0.5 * s, -0.5 * s), 7 * s, 7 * s);
        p.setFont(partFont);
        p.setPen(ink);
        p.drawText(capsule, Qt::AlignCenter, part);
    }
}

// Goes through the same action that plays a list of snippets, with this one as its sole entry.
void SnippetCard::play() { m_model.demoActions().playAllSnippets({m_snippet}); }

void SnippetCard::click(int count)
{
    // Clicks on the card leave the picked snippet alone while its name is being edited.
    if (renaming())
        return;
    m_model.study().study().setPickedSnippet(m_snippet.id);
    if (count >= 2)
        m_model.study().study().setRenamingSnippet(m_snippet.id);
}

// Starts the drag out of the app or along the shelf. mouseMoveEvent() calls this for each move
// past the threshold, so m_dragPress remembers the press that was already dealt with.
void SnippetCard::dragOut()
{
    if (RowClick::pressClaimed() || m_dragPress == RowClick::pressCount() || renaming())
        return;
    const std::optional<Memo> m = memo();
    if (!m)
        return;
    // Noted before the length check, so a stretch that cannot be dragged is turned down once per
    // press and not again at each move. A missing memo returns earlier and is looked up again at
    // the next move.
    m_dragPress = RowClick::pressCount();
    if (!stretchDraggable(m_snippet.start, m_snippet.end))
        return;
    // The snippet's ID and name travel with the audio stretch, so the same drag can also reorder
    // the shelf.
    beginStretchDrag(this, m_model.study().makeStretchDrag(*m, m_snippet.start, m_snippet.end), m_snippet.id, m_snippet.name);
}

void SnippetCard::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Decided at the press and kept until the release, so moving off the button does not turn the
    // press into a card drag.
    m_pressOnPlay = playRect().contains(event->position());
    if (m_pressOnPlay) {
        // The play button's own press: the card neither picks nor drags for it.
        RowClick::claimPress();
        m_playPressAt = event->position();
        return;
    }
    m_press.pressed(event);
}

// Qt sends the second press of a double click here instead of to mousePressEvent(), so the play
// button has to be tested again. Two quick clicks on it therefore call play() twice and do not
// open a rename.
void SnippetCard::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressOnPlay = playRect().contains(event->position());
    if (m_pressOnPlay) {
        RowClick::claimPress();
        m_playPressAt = event->position();
        return;
    }
    m_press.doublePressed(event);
}

void SnippetCard::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressOnPlay || !m_press.active() || !(event->buttons() & Qt::LeftButton))
        return;
    // Global positions, so the distance holds even if the card moves under the pointer. Six units
    // along either axis start a drag: (4, 5) is still a click, (6, 0) is not.
    const QPointF moved = event->globalPosition() - m_press.startedAt();
    if (std::abs(moved.x()) >= 6 || std::abs(moved.y()) >= 6)
        dragOut();
}

void SnippetCard::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_pressOnPlay) {
        m_pressOnPlay = false;
        // The button asks how far the pointer moved since the press, not whether it is still
        // inside. A slip of 5 units over its edge still plays; 6 or more cancels.
        const QPointF moved = event->position() - m_playPressAt;
        if (std::abs(moved.x()) < 6 && std::abs(moved.y()) < 6)
            play();
        return;
    }
    m_press.released(event, [this](int count) { click(count); });
}

void SnippetCard::contextMenuEvent(QContextMenuEvent *event)
{
    BrandMenuItems items = snippetMenuItems(m_snippet, m_model, m_songID);
    if (!items.isEmpty())
        BrandMenuController::open(items, window(), std::nullopt, QPointF(event->globalPos()));
    // Accepted even without a menu, so the request does not go on to the parent widget.
    event->accept();
}

void SnippetCard::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Space:
        play();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Picks the snippet and asks for the rename; the field itself opens in the next refresh().
        // Return typed in an open field does not get here, because SnippetNameField keeps it.
        m_model.study().study().setPickedSnippet(m_snippet.id);
        m_model.study().study().setRenamingSnippet(m_snippet.id);
        return;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        m_model.study().deleteSnippet(m_snippet.id);
        return;
    default:
        // Other keys, such as those for moving the focus, keep their usual handling.
        QWidget::keyPressEvent(event);
    }
}

// These pass the events on untouched; m_drop accepts or ignores them, and its callback updates the
// card's highlight.
void SnippetCard::dragEnterEvent(QDragEnterEvent *event) { m_drop.dragEnter(event); }
void SnippetCard::dragMoveEvent(QDragMoveEvent *event) { m_drop.dragMove(event); }
void SnippetCard::dragLeaveEvent(QDragLeaveEvent *) { m_drop.dragLeave(); }
void SnippetCard::dropEvent(QDropEvent *event) { m_drop.drop(event); }

} // namespace vellory
