/*
 * Builds one song's settings panel out of labelled rows and keeps those rows matched to the model.
 * Control runs in a loop: a click or a committed name acts on the model, its change signal queues
 * one refresh(), and refresh() pushes the model's state back into the controls. The small controls
 * hold only what they were last given to draw, so their setters return early when nothing differs.
 * The Name field reaches the panel through two callbacks, which the destructor clears before the
 * child widgets go. Buttons whose action closes the panel close it first and then work from
 * copies.
 */
#include "ui/songs/song_settings_panel.h"

#include "model/app_model.h"
#include "model/songspage/songs_page_model.h"
#include "model/finish/finish_model.h"
#include "model/tidy/tidy_model.h"
#include "songs/name_builder.h"
#include "songs/song_naming.h"
#include "songs/songs_model.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/controls/plain_control.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/menus/menu_text.h"
#include "ui/songs/song_colour_picker.h"
#include "ui/tidy/song_rename_card.h"
#include "model/playing/playing_model.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace vellory {

namespace {

// Longer names are cut as they are typed or pasted.
constexpr int kSettingsNameLimit = 200;

// Looks the ink up at each call, so a caller that paints with it follows the widget's present
// appearance. The opacity replaces the ink's own alpha rather than multiplying it.
QColor settingsInk(const QWidget *w, double opacity = 1)
{
    QColor c = Theme::ink.in(w);
    c.setAlphaF(float(opacity));
    return c;
}

// A one-line text in the panel's ink, kept in the current appearance.
class SettingsText : public QLabel
{
public:
    SettingsText(const QString &text, Face face, double points, double opacity, QWidget *parent)
        : QLabel(text, parent), m_opacity(opacity)
    {
        // The point size is multiplied by the scale once, here; callers pass sizes as they are at
        // scale 1.
        setFont(appFont(face, points * interfaceScale()));
    }
    double m_opacity;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // The colour is worked out at paint time because the appearance may have changed since the
        // last paint. The palette is set only when it differs: setting it asks for another
        // repaint, so doing it on every paint would keep the label repainting without end.
        QPalette pal = palette();
        pal.setColor(QPalette::WindowText, settingsInk(this, m_opacity));
        if (pal != palette())
            setPalette(pal);
        QLabel::paintEvent(event);
    }
};

// The Name field set into the panel: an inset fill with an ink edge around the line editor.
class SettingsNameBox : public QWidget
{
public:
    explicit SettingsNameBox(QWidget *parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        const double s = interfaceScale();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        p.fillPath(continuousRoundedRect(box, 6 * s), Theme::card.in(this));
        strokeInside(p, box, 6 * s, 1.5 * s, Theme::ink.in(this));
    }
};

} // namespace

// ---- a naming-style choice -----------------------------------------------------------------

SongStyleChoice::SongStyleChoice(std::optional<NamingScheme> style, QWidget *parent)
    : PlainWholeButton(parent), m_style(style)
{
    // Takes the width of the column it is put in, while the height stays at the size hint's two
    // text lines.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A click must not flip any state in the button itself. The selected mark comes only through
    // present(), after the model has taken the choice.
    setCheckable(false);
    setUpPlainControl(this, {.help = style ? QStringLiteral("Name this song's memos like this")
                                           : QStringLiteral("Name this song's memos the way Settings says"),
                             .ringRadius = 6});
}

QString SongStyleChoice::title() const
{
    return m_style ? vellory::title(*m_style) : QStringLiteral("Use the app's setting");
}

// Called for each choice at every refresh, so an unchanged pair returns before any repaint or
// accessibility update. The example is part of the accessible name, which is why a new example
// alone is enough to go on.
void SongStyleChoice::present(bool selected, const QString &example)
{
    if (selected == m_selected && example == m_example)
        return;
    m_selected = selected;
    m_example = example;
    setAccessibleName(title() + QStringLiteral(", such as ") + example);
    setAccessibleSelected(this, selected);
    update();
}

// Width is the 15-point mark, an 8-point gap and the wider of the two lines. Height is at least 17
// points because the mark starts 2 points down and is 15 high; paintEvent() uses the same numbers,
// so the two must change together.
QSize SongStyleChoice::sizeHint() const
{
    const double s = interfaceScale();
    const QFontMetricsF titleLine(appFont(Face::instrumentSansSemiBold, 13 * s));
    const QFontMetricsF exampleLine(appFont(Face::instrumentSansRegular, 12 * s));
    const double text = titleLine.height() + 1 * s + exampleLine.height();
    const double width = 15 * s + 8 * s + std::max(titleLine.horizontalAdvance(title()), exampleLine.horizontalAdvance(m_example));
    return QSize(int(std::ceil(width)), int(std::ceil(std::max(text, 17 * s))));
}

// Lets a layout squeeze the choice far below its full text width, since paintEvent() shortens a
// long example. The height is not given up, so both lines still fit.
QSize SongStyleChoice::minimumSizeHint() const
{
    return QSize(int(std::ceil(60 * interfaceScale())), sizeHint().height());
}

void SongStyleChoice::paintEvent(QPaintEvent *)
{
    const double s = interfaceScale();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = Theme::ink.in(this);
    // Set 2 points down to sit beside the title line rather than at the very top edge.
    const QRectF mark(0, 2 * s, 15 * s, 15 * s);
    if (m_selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(Tint::shared().accentColour().in(this));
        // The dot is inset 3 points on each side, so at scale 1 it is 9 across inside the 15-point
        // mark, leaving a gap to the ring.
        p.drawEllipse(mark.adjusted(3 * s, 3 * s, -3 * s, -3 * s));
    }
    p.setPen(QPen(ink, 1.5 * s));
    p.setBrush(Qt::NoBrush);
    // The inset is half of the 1.5-point pen: a stroke is centred on its path, so this keeps the
    // ring's outer edge within the mark instead of clipped at the widget's left side.
    p.drawEllipse(mark.adjusted(0.75 * s, 0.75 * s, -0.75 * s, -0.75 * s));
    const double left = mark.right() + 8 * s;
    const QFont titleFont = appFont(Face::instrumentSansSemiBold, 13 * s);
    const QFont exampleFont = appFont(Face::instrumentSansRegular, 12 * s);
    const QFontMetricsF titleLine(titleFont);
    const QFontMetricsF exampleLine(exampleFont);
    p.setFont(titleFont);
    p.setPen(ink);
    p.drawText(QRectF(left, 0, width() - left, titleLine.height()), Qt::AlignLeft | Qt::AlignTop, title());
    p.setFont(exampleFont);
    p.setPen(settingsInk(this, 0.65));
    // Cutting the middle keeps both the start and the end of the example name readable when the
    // panel is too narrow for it.
    p.drawText(QRectF(left, titleLine.height() + 1 * s, width() - left, exampleLine.height()), Qt::AlignLeft | Qt::AlignTop,
               exampleLine.elidedText(m_example, Qt::ElideMiddle, width() - left));
}

// ---- the finished toggle ---------------------------------------------------------------------

SongFinishedToggle::SongFinishedToggle(QWidget *parent) : PlainWholeButton(parent)
{
    // The fixed horizontal policy has no grow flag, which is what makes SongSettingsPanel::row()
    // place the toggle at the start of its row instead of stretching it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Finished"));
    setUpPlainControl(this, {.ringRadius = 6});
}

QString SongFinishedToggle::line() const
{
    return m_finished ? QStringLiteral("Finished.") : QStringLiteral("Mark as finished");
}

// Only shows a state; it changes nothing in the model and calls nobody back, so refresh() may call
// it freely. The two lines of text differ in width, so the layout is told to ask for the size hint
// again.
void SongFinishedToggle::setFinished(bool finished)
{
    if (finished == m_finished)
        return;
    m_finished = finished;
    setAccessibleSelected(this, finished);
    updateGeometry();
    update();
}

QSize SongFinishedToggle::sizeHint() const
{
    const double s = interfaceScale();
    const QFontMetricsF text(appFont(Face::instrumentSansSemiBold, 14 * s));
    // The box, the gap and the current line of text, with one spare unit so that rounding does not
    // clip the last letter.
    return QSize(int(std::ceil(18 * s + 8 * s + text.horizontalAdvance(line()) + 1)),
                 int(std::ceil(std::max(18 * s, text.height()))));
}

void SongFinishedToggle::paintEvent(QPaintEvent *)
{
    const double s = interfaceScale();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = Theme::ink.in(this);
    const QRectF box(0, (height() - 18 * s) / 2, 18 * s, 18 * s);
    p.fillPath(continuousRoundedRect(box, 4 * s), m_finished ? Tint::shared().accentColour().in(this) : Theme::card.in(this));
    strokeInside(p, box, 4 * s, 1.5 * s, ink);
    if (m_finished) {
        // The tick, heavy, in the page colour.
        QPen tick(Theme::paper.in(this), 2.2 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(tick);
        p.setBrush(Qt::NoBrush);
        const QPointF c = box.center();
        QPainterPath path;
        // The points are offsets from the box's centre. At scale 1 with an 18-high toggle the
        // centre is (9, 9), so the tick runs (5, 9.2), (7.8, 12), (13.2, 5.8).
        path.moveTo(c + QPointF(-4 * s, 0.2 * s));
        path.lineTo(c + QPointF(-1.2 * s, 3 * s));
        path.lineTo(c + QPointF(4.2 * s, -3.2 * s));
        p.drawPath(path);
    }
    p.setFont(appFont(Face::instrumentSansSemiBold, 14 * s));
    p.setPen(ink);
    p.drawText(QRectF(box.right() + 8 * s, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, line());
}

// ---- the Name field --------------------------------------------------------------------------

void SongNameField::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // The song's name first, so the commit that the focus change runs renames nothing.
        if (currentName)
            setText(currentName());
        // Leads straight into focusOutEvent() and so into commit; with the text already put back,
        // the typed name is dropped.
        clearFocus();
        event->accept();
        return;
    }
    // Return commits but leaves the focus in the field. The later loss of focus commits once more,
    // which renames nothing if the text has not been edited since. Without a commit callback the
    // key goes on to the line edit.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && commit) {
        commit();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void SongNameField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // The callback is empty once the panel's destructor has cleared it, so a focus loss during
    // teardown stops here.
    if (commit)
        commit();
}

// ---- the panel -------------------------------------------------------------------------------

SongSettingsPanel::SongSettingsPanel(AppModel &model, const QUuid &songID, QWidget *parent)
    : QWidget(parent), m_model(model), m_songID(songID)
{
    const double s = interfaceScale();
    setAttribute(Qt::WA_StyledBackground, false);
    setFixedWidth(int(std::round(400 * s)));
    // The panel itself holds the focus when it opens, so the Name field follows renames until
    // it is clicked, and a click elsewhere in the panel takes the focus off it (committing).
    setFocusPolicy(Qt::ClickFocus);
    setFocus(Qt::OtherFocusReason);
    auto *column = new QVBoxLayout(this);
    const int pad = int(std::round(18 * s));
    column->setContentsMargins(pad, pad, pad, pad);
    column->setSpacing(int(std::round(14 * s)));

    auto *heading = new SettingsText(QStringLiteral("Song settings"), Face::instrumentSansBold, 17, 1, this);
    markAsHeading(heading);
    column->addWidget(heading);

    // Name.
    auto *box = new SettingsNameBox(this);
    auto *boxLine = new QHBoxLayout(box);
    boxLine->setContentsMargins(int(std::round(8 * s)), int(std::round(5 * s)), int(std::round(8 * s)), int(std::round(5 * s)));
    m_name = new SongNameField(box);
    m_name->setFrame(false);
    m_name->setPlaceholderText(QStringLiteral("Name"));
    m_name->setAccessibleName(QStringLiteral("Name"));
    m_name->setMaxLength(kSettingsNameLimit);
    m_name->setFont(appFont(Face::instrumentSansSemiBold, 14 * s));
    m_name->setAttribute(Qt::WA_MacShowFocusRect, false);
    // Asks the model at each call rather than keeping a copy, so Esc restores the present name
    // even if the song was renamed while the field had focus.
    m_name->currentName = [this] { return m_model.songs().songName(m_songID); };
    boxLine->addWidget(m_name);
    m_name->commit = [this] { commitName(); };
    column->addWidget(row(QStringLiteral("Name"), box, "songsettings:row:Name"));

    // Colour.
    m_colours = new SongColourPicker(model.songsPage(), model.songs(), songID, this);
    column->addWidget(row(QStringLiteral("Colour"), m_colours, "songsettings:row:Colour"));

    // Naming style.
    auto *styles = new QWidget(this);
    auto *styleColumn = new QVBoxLayout(styles);
    styleColumn->setContentsMargins(0, 0, 0, 0);
    styleColumn->setSpacing(int(std::round(6 * s)));
    // The empty option comes first and stands for following the app's setting; the schemes come
    // after it in their own order, which m_choices keeps.
    QList<std::optional<NamingScheme>> options{std::nullopt};
    for (NamingScheme scheme : allNamingSchemes())
        options.append(scheme);
    for (const std::optional<NamingScheme> &option : options) {
        auto *choice = new SongStyleChoice(option, styles);
        // Handed on even when already selected; the model then does nothing.
        connect(choice, &QAbstractButton::clicked, this, [this, option] { m_model.songsPage().setNamingStyle(option, m_songID); });
        styleColumn->addWidget(choice);
        m_choices.append(choice);
    }
    // The text for one memo is only a starting value: refresh() sets the real count, or hides the
    // button when there is nothing to rename.
    m_apply = new BrandButton(SongRenameCard::applyLine(1), BrandButton::Style::primary, true, styles);
    m_apply->setToolTip(QStringLiteral("Rename this song's memos in this style, inside Vellory only. Ctrl+Z puts every name back."));
    filmMark(m_apply, "songnaming:apply");
    connect(m_apply, &QAbstractButton::clicked, this, [this] { m_model.tidyModel().applySongStyle(m_songID); });
    styleColumn->addSpacing(int(std::round(4 * s)));
    styleColumn->addWidget(m_apply, 0, Qt::AlignLeft);
    column->addWidget(row(QStringLiteral("Naming style"), styles, "songsettings:row:Naming style"));

    // Finished.
    m_finished = new SongFinishedToggle(this);
    connect(m_finished, &QAbstractButton::clicked, this, [this] {
        // The direction is decided by the model's state at the moment of the click, not by what
        // the toggle last drew.
        if (m_model.finish().isFinished(m_songID))
            m_model.finish().markNotFinished(m_songID);
        else
            m_model.finish().markFinished(m_songID);
        // Shows the new mark at once instead of waiting for a queued refresh.
        refresh();
    });
    column->addWidget(row(QStringLiteral("Finished"), m_finished, "songsettings:row:Finished"));

    // Export and break up.
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(int(std::round(10 * s)));
    m_export = new BrandButton(QStringLiteral("Export song"), BrandButton::Style::secondary, true, this);
    filmMark(m_export, "songsettings:row:Export song");
    m_breakUp = new BrandButton(QStringLiteral("Break up song"), BrandButton::Style::danger, true, this);
    m_breakUp->setToolTip(QStringLiteral("Its memos go back to Loose ideas. Ctrl+Z undoes it."));
    filmMark(m_breakUp, "songsettings:row:Break up song");
    // Closing the panel takes this panel away: the actions hold copies of what they need.
    connect(m_export, &QAbstractButton::clicked, this, [m = &m_model, id = m_songID] {
        SongNaming::shared().setPanelSong(std::nullopt);
        m->playing().askExport(id);
    });
    connect(m_breakUp, &QAbstractButton::clicked, this, [m = &m_model, id = m_songID] {
        SongNaming::shared().setPanelSong(std::nullopt);
        // Loose ideas is not broken up: for that ID the button only leaves the song page.
        if (id == SongsModel::looseIdeasID())
            m->backFromSongPage();
        else
            m->songsPage().breakUpSong(id);
    });
    buttons->addWidget(m_export);
    buttons->addWidget(m_breakUp);
    buttons->addStretch(1);
    column->addSpacing(int(std::round(2 * s)));
    column->addLayout(buttons);

    // Both signals go through refreshSoon(), so a burst of changes costs one refresh.
    connect(&model, &AppModel::changed, this, &SongSettingsPanel::refreshSoon);
    connect(&SongNaming::shared(), &SongNaming::stylesChanged, this, &SongSettingsPanel::refreshSoon);
    // Fills in the name, styles, counts and enabled states, which the controls made above do not
    // have yet.
    refresh();
}

// Puts a title column beside the given control and returns the holder, ready to be added to the
// panel's column. The control is reparented to the holder, which owns it from then on.
QWidget *SongSettingsPanel::row(const QString &title, QWidget *content, const char *mark)
{
    const double s = interfaceScale();
    auto *holder = new QWidget(this);
    filmMark(holder, mark);
    auto *line = new QHBoxLayout(holder);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(int(std::round(12 * s)));
    auto *label = new SettingsText(title.toUpper(), Face::instrumentSansBold, 12, 0.6, holder);
    // Starts from the font the label already has, so that only the letter spacing changes and the
    // scaled face and size stay.
    QFont font = label->font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6 * s);
    label->setFont(font);
    // The same width in every row lines the controls up. At scale 1 the panel's 400, less two
    // 18-point margins, the 92 here and the 12-point gap, leaves 260 for the control.
    label->setFixedWidth(int(std::round(92 * s)));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A title wider than its column goes on to a second line rather than being cut.
    label->setWordWrap(true);
    line->addWidget(label, 0, Qt::AlignLeft | Qt::AlignTop);
    content->setParent(holder);
    // Content that can grow takes the rest of the width; a fixed control sits at its start.
    const bool grows = content->sizePolicy().horizontalPolicy() & QSizePolicy::GrowFlag;
    // With no horizontal alignment the layout stretches the content across its cell; with
    // AlignLeft it keeps the width of its size hint.
    line->addWidget(content, 1, grows ? Qt::AlignTop : Qt::AlignLeft | Qt::AlignTop);
    return holder;
}

// Any number of calls before the event loop turns lead to one refresh. The flag is cleared before
// refresh() runs, so a change raised during it can queue another. The timer is tied to the panel
// and does not fire once the panel is destroyed.
void SongSettingsPanel::refreshSoon()
{
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_refreshQueued = false;
        refresh();
    });
}

QString SongSettingsPanel::exampleFor(NamingScheme scheme)
{
    if (const std::optional<QString> own = m_model.tidyModel().songStyleExample(m_songID, scheme))
        return *own;
    // With no example from the song's own memos, the song's real name is combined with fixed
    // sample details, so the styles can still be compared.
    NameInput input;
    input.song = m_model.songs().songName(m_songID);
    input.title = QStringLiteral("New Recording 3");
    input.part = QStringLiteral("Chorus");
    input.key = MusicalKey::fromName(QStringLiteral("F minor"));
    input.bpm = 92;
    input.number = 3;
    return TidyNamer::name(input, scheme);
}

void SongSettingsPanel::refresh()
{
    const QString name = m_model.songs().songName(m_songID);
    // While the field has focus the typed text stays.
    if (!m_name->hasFocus() && m_name->text() != name)
        m_name->setText(name);

    // An empty value means the song has no style of its own, and it equals only the first choice's
    // empty option. That choice still needs an example, so it shows one in the app's current
    // scheme.
    const std::optional<NamingScheme> own = SongNaming::shared().style(m_songID);
    for (SongStyleChoice *choice : m_choices)
        choice->present(choice->style() == own, exampleFor(choice->style().value_or(currentNamingScheme(m_model.defaults()))));

    // Counts the names that applying the style would concern. At zero the button is hidden and its
    // text left alone, so applyLine() is not asked for a line about no memos.
    const int pending = int(m_model.tidyModel().namesInSongStyle(m_songID, std::nullopt).size());
    if (pending > 0)
        m_apply->setText(SongRenameCard::applyLine(pending));
    m_apply->setVisible(pending > 0);

    m_finished->setFinished(m_model.finish().isFinished(m_songID));

    const bool hasMemos = !m_model.songs().memosOfSong(m_songID).isEmpty();
    m_export->setEnabled(hasMemos);
    m_export->setToolTip(hasMemos ? QStringLiteral("Save this song's memos as files")
                                  : QStringLiteral("Nothing in this song to export yet"));
}

SongSettingsPanel::~SongSettingsPanel()
{
    // A name being typed is kept now: the focus leaving the field as the children go would
    // otherwise reach a panel that is already half gone.
    if (m_name->hasFocus())
        commitName();
    // The child widgets are deleted by QWidget's destructor, after this class's members are gone.
    // Both callbacks hold a pointer to the panel, so they are emptied while it is still whole.
    m_name->commit = nullptr;
    m_name->currentName = nullptr;
}

// Typing "  Blue  " renames the song to "Blue". An empty or blank text, or the name the song
// already has, renames nothing, so repeated commits do no harm.
void SongSettingsPanel::commitName()
{
    const QString typed = pastedMenuText(m_name->text()).trimmed();
    if (!typed.isEmpty() && typed != m_model.songs().songName(m_songID))
        m_model.songs().renameSong(m_songID, typed);
    // Runs whether or not a rename happened: a blank field gets the song's name back, and after a
    // rename the field shows the name as the model holds it.
    m_name->setText(m_model.songs().songName(m_songID));
}

void SongSettingsPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The panel paints its whole background itself, in the colour of the present appearance, since
    // styled backgrounds are turned off in the constructor.
    p.fillRect(rect(), Theme::panel.in(this));
}

} // namespace vellory
