/*
 * Shows one marking question at a time, first on pairs of memos and then on the words heard in
 * single memos, and passes each answer to the shared LabelSession. Signals from the session, the
 * app model and the heard lines lead to refresh(), which prepares the session when the model turns
 * ready and rebuilds the page if the string describing it has changed. Player signals take a
 * shorter way, refreshCards(), which updates clocks, bars and play controls in place. Key presses
 * come through an application-wide event filter, installed at the first show, and go to
 * labelKeyDown; clicks go straight to the session or the player. One session index runs through
 * both kinds of item, so a lyric's own place is that index less the number of pairs.
 */
#include "devtools/eval/label_pairs_root.h"

#include "app/marking_root.h"
#include "app/wording.h"
#include "devtools/eval/label_keys.h"
#include "devtools/eval/label_self_check.h"
#include "devtools/eval/label_session.h"
#include "model/app_model.h"
#include "model/relations/relations_model.h"
#include "songs/songs_model.h"
#include "playback/player.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/controls/equal_digits_label.h"
#include "ui/design/controls/pixel_heading.h"
#include "ui/design/controls/play_button.h"
#include "ui/design/controls/tabular_text.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/kept_colour.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/memo/study_controls.h"
#include "analysis/listening/listener.h"
#include "model/listening/listening_model.h"
#include "model/owned_listener.h"
#include "model/playing/playing_model.h"

#include <QAccessible>
#include <cmath>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace vellory {

namespace {

// The page's ground in the two appearances; paintEvent picks one through markingDark.
const QColor kMarkingPageLight(0xF5, 0xEE, 0xDD), kMarkingPageDark(0x0E, 0x14, 0x30);

// Tells the appearance from the ink itself: whatever the widget resolves to that isn't the light
// ink counts as dark.
bool markingDark(const QWidget *w) { return Theme::ink.in(w) != Theme::ink.light(); }

// Makes a wrapping label. An opacity below 1 is only noted as a property here; applyFadedInk finds
// the label by it and sets the colour, so a faded label must sit somewhere under LabelPairsRoot
// and be made before that call to show faded.
QLabel *markingText(const QString &text, Face face, double points, QWidget *parent, double opacity = 1.0)
{
    auto *label = new QLabel(text, parent);
    label->setFont(appFont(face, points));
    label->setWordWrap(true);
    if (opacity < 1.0)
        label->setProperty("markingOpacity", opacity); // the ink is set by the screen as it shows
    return label;
}

// A key cap: the key's label on the wash in a rounded ink outline, in fixed points.
QFont markingKeyCapFont() { return appFont(Face::instrumentSansSemiBold, 13); }

// The text's width and height, each rounded up, plus 14 across and 4 down: a text 8.3 wide gives a
// cap 23 wide. The widget and the button's picture both take their size from here, so the two
// kinds of cap match.
QSizeF markingKeyCapSize(const QString &text)
{
    const QFontMetricsF metrics(markingKeyCapFont());
    return {std::ceil(tabularAdvance(metrics, text)) + 14, std::ceil(metrics.height()) + 4};
}

// Paints on any painter, a pixmap's included, so the widget whose appearance the colours follow is
// passed separately as `in`. The painter is left with the cap's font, pen and antialiasing; both
// callers use one of their own and draw nothing after.
void paintMarkingKeyCap(QPainter &p, const QRectF &area, const QString &text, const QWidget *in)
{
    p.setRenderHint(QPainter::Antialiasing);
    // The ground is inset by 0.75, half the outline's width of 1.5, so it doesn't reach the outer
    // edge of the area.
    p.fillPath(continuousRoundedRect(area.adjusted(0.75, 0.75, -0.75, -0.75), 5), Tint::shared().washColour().in(in));
    strokeInside(p, area, 5, 1.5, Theme::ink.in(in));
    p.setFont(markingKeyCapFont());
    p.setPen(Theme::ink.in(in));
    // Digits of equal width, so "1", "2" and "3" make caps alike.
    drawTabularIn(p, area, Qt::AlignHCenter, text);
}

// The key cap beside a play control or the footer's way back.
class MarkingKeyCap : public QWidget
{
public:
    MarkingKeyCap(const QString &text, QWidget *parent) : QWidget(parent), m_text(text)
    {
        setAccessibleName(QStringLiteral("Key ") + text);
        // The size is worked out once, from the text given here; nothing measures it again later.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setFixedSize(markingKeyCapSize(text).toSize());
    }
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        paintMarkingKeyCap(p, QRectF(rect()), m_text, this);
    }

private:
    QString m_text;
};

// An answer: its key cap inside the button's face before the words; the chosen answer
// wears the primary face, its cap keeping the ink on the wash.
class MarkingAnswerButton : public BrandButton
{
public:
    // Whether the answer is chosen is settled here for the button's whole life. A new mark changes
    // the state string in rebuildContent, and the buttons are made again with the page.
    MarkingAnswerButton(const QString &title, const QString &key, bool chosen, QWidget *parent)
        : BrandButton(title, chosen ? Style::primary : Style::secondary, false, parent), m_key(key)
    {
        setObjectName(QStringLiteral("labelAnswer"));
        setAccessibleName(title + QStringLiteral(", key ") + key);
        // Needs m_key, which is set by now. While the base class is being built, a change event
        // can't yet reach the override below, so the cap isn't drawn from an empty key.
        drawCap();
    }
    QString key() const { return m_key; }

protected:
    void changeEvent(QEvent *event) override
    {
        BrandButton::changeEvent(event);
        // The cap follows the appearance shown now.
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
            drawCap();
    }

private:
    // Draws the cap into a pixmap at the screen's density: a 24 by 20 cap at ratio 2 becomes 48 by
    // 40 pixels. Its colours are fixed in that picture, which is why changeEvent has to draw it
    // again.
    void drawCap()
    {
        const QSizeF size = markingKeyCapSize(m_key);
        const qreal ratio = std::max<qreal>(devicePixelRatioF(), 1.0);
        QPixmap cap((size * ratio).toSize());
        // Set before the painter opens, so the painting below can go on in the same units as the
        // widget cap.
        cap.setDevicePixelRatio(ratio);
        cap.fill(Qt::transparent);
        QPainter p(&cap);
        paintMarkingKeyCap(p, QRectF(QPointF(0, 0), size), m_key, this);
        // The painter must let go of the pixmap before it is handed on.
        p.end();
        setLeadingPicture(cap);
    }

    QString m_key;
};

// A title on at most two lines, the second shortened at its end, always given the height
// of the lines it takes.
class MarkingTitle : public QWidget
{
public:
    // The height follows from the width, so the policy is fixed in height and says it depends on
    // width; heightForWidth gives the number.
    MarkingTitle(const QString &text, QWidget *parent) : QWidget(parent), m_text(text)
    {
        setAccessibleName(text);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    QString text() const { return m_text; }
    // The lines shown at `width`: at most two, the last shortened when more would follow.
    QStringList lines(double width) const
    {
        // Breaks the text with a QTextLayout and copies out each line's characters. The same call
        // serves measuring and painting, so the height reserved and the lines drawn agree at a
        // given width.
        QStringList shown;
        const QFont font = appFont(Face::instrumentSansBold, 22);
        QTextLayout layout(m_text, font);
        layout.beginLayout();
        int lineCount = 0;
        while (true) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            // A line has no extent until its width is set, so this comes before its start and
            // length are read. The floor of 1 covers a widget that has no width yet.
            line.setLineWidth(std::max(width, 1.0));
            // On the second line everything left is taken, not just what fits, and then shortened.
            // A title that would need four lines shows its first as broken and lines two to four
            // as one line ending in an ellipsis; if the rest fits, it stays whole.
            if (++lineCount == kMarkingTitleLines) {
                const QString rest = m_text.mid(line.textStart()).trimmed();
                shown.append(QFontMetricsF(font).elidedText(rest, Qt::ElideRight, std::max(width, 1.0)));
                break;
            }
            shown.append(m_text.mid(line.textStart(), line.textLength()).trimmed());
        }
        layout.endLayout();
        return shown;
    }
    bool hasHeightForWidth() const override { return true; }
    // Line spacing times the number of lines, rounded up: two lines of 26.4 give 53. At least one
    // line is counted, so the height never falls to zero.
    int heightForWidth(int width) const override
    {
        const QFontMetricsF metrics(appFont(Face::instrumentSansBold, 22));
        return int(std::ceil(metrics.lineSpacing() * std::max<qsizetype>(lines(width).size(), 1)));
    }
    // Asks for the width of the title on one line, but no more than 400. A title 900 wide asks for
    // 400 and the height its lines take there.
    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(appFont(Face::instrumentSansBold, 22));
        const int width = int(std::ceil(metrics.horizontalAdvance(m_text)));
        return {std::min(width, 400), heightForWidth(std::min(width, 400))};
    }
    // At 40 wide a title of some length breaks, so this usually asks for the height of two lines.
    QSize minimumSizeHint() const override { return {40, heightForWidth(40)}; }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        // Never squeezed: the lines it needs at its width are its height.
        const int height = heightForWidth(width());
        // Fixing the height brings another resize at the same width. That one finds the height
        // already set and stops, so the two don't chase each other.
        if (minimumHeight() != height)
            setFixedHeight(height);
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QFont font = appFont(Face::instrumentSansBold, 22);
        p.setFont(font);
        p.setPen(Theme::ink.in(this));
        const QFontMetricsF metrics(font);
        double y = 0;
        for (const QString &line : lines(width())) {
            p.drawText(QRectF(0, y, width(), metrics.lineSpacing()), Qt::AlignLeft | Qt::AlignTop, line);
            y += metrics.lineSpacing();
        }
    }

private:
    static constexpr int kMarkingTitleLines = 2;
    QString m_text;
};

// The small spinning indicator of the getting-ready page.
class MarkingSpinner : public QWidget
{
public:
    explicit MarkingSpinner(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("labelSpinner"));
        setFixedSize(16, 16);
        setAccessibleName(QStringLiteral("Getting the pairs ready"));
        // 1000 / 8 is 125 ms a step, so the darkest spoke goes round once a second.
        m_turn.setInterval(1000 / kMarkingSpinnerSpokes);
        QObject::connect(&m_turn, &QTimer::timeout, this, [this] {
            m_step = (m_step + 1) % kMarkingSpinnerSpokes;
            update();
        });
    }
    int step() const { return m_step; }

protected:
    // The timer runs only while the spinner is on show, so a hidden one costs no repaints.
    void showEvent(QShowEvent *) override { m_turn.start(); }
    void hideEvent(QHideEvent *) override { m_turn.stop(); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(width() / 2.0, height() / 2.0);
        const QColor ink = Theme::ink.in(this);
        for (int i = 0; i < kMarkingSpinnerSpokes; ++i) {
            // The spoke at the step is darkest; those behind it fade.
            const int behind = (m_step - i + kMarkingSpinnerSpokes) % kMarkingSpinnerSpokes;
            QColor spoke = ink;
            // Goes from full ink at the step to a quarter of it seven spokes behind. At step 2,
            // spoke 5 is (2 - 5 + 8) % 8 = 5 behind and gets 1 - 0.75 * 5 / 7, about 0.46. Adding
            // the 8 keeps the remainder from turning negative.
            spoke.setAlphaF(float(1.0 - 0.75 * behind / double(kMarkingSpinnerSpokes - 1)));
            p.setPen(QPen(spoke, 1.6, Qt::SolidLine, Qt::RoundCap));
            // Saved and restored around each spoke, so every turn is counted from upright and the
            // angles don't add up.
            p.save();
            p.rotate(360.0 * i / kMarkingSpinnerSpokes);
            // Reaches 7 from the centre, and the round cap adds 0.8, which just stays inside the
            // 16-point square.
            p.drawLine(QPointF(0, -3.5), QPointF(0, -7));
            p.restore();
        }
    }

private:
    static constexpr int kMarkingSpinnerSpokes = 8;
    QTimer m_turn;
    int m_step = 0;
};

// The card's bar: how far the memo has played, where the item's spot lies; a press plays
// from where it is let go. Drawn only, so screen readers pass it by.
class LabelMemoBar : public QWidget
{
public:
    LabelMemoBar(std::function<void(double x, double width)> pressed, QWidget *parent)
        : QWidget(parent), m_pressed(std::move(pressed))
    {
        setFixedHeight(10);
        setAccessibleName(QString());
        setFocusPolicy(Qt::NoFocus);
    }
    // Takes its three times in seconds and repaints. With this name it hides QWidget::show() for
    // anyone calling through a LabelMemoBar pointer.
    void show(double position, double duration, double start)
    {
        m_position = position;
        m_duration = duration;
        m_start = start;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double w = width(), h = height();
        // An unknown length comes in as 0 and counts as nothing played; a position past the end is
        // held at the full bar.
        const double fraction = m_duration > 0 ? std::min(m_position / m_duration, 1.0) : 0.0;
        p.setPen(Qt::NoPen);
        p.setBrush(Tint::shared().washColour().in(this));
        p.drawRoundedRect(QRectF(0, 0, w, h), h / 2, h / 2);
        p.setBrush(Tint::shared().accentColour().in(this));
        // In a bar 400 wide, 30 s of 120 s fills 100. One second would fill 3.3 and is raised to
        // 8, so even a memo at its start shows a rounded stub.
        p.drawRoundedRect(QRectF(0, 0, std::max(fraction * w, 8.0), h), h / 2, h / 2);
        // The mark for the spot is left out when the memo plays from the start or its length isn't
        // known. A spot at 30 s of 120 s stands at a quarter of the width.
        if (m_duration > 0 && m_start > 0)
            p.fillRect(QRectF(w * std::min(m_start / m_duration, 1.0), 0, 2, h), Theme::ink.in(this));
    }
    // The x is passed on as it comes. A press let go beyond the bar gives one below 0 or above the
    // width, so the callback has to turn it into a time that makes sense.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && m_pressed)
            m_pressed(event->position().x(), width());
    }

private:
    std::function<void(double, double)> m_pressed;
    double m_position = 0, m_duration = 0, m_start = 0;
};

// One memo of the item: its title and date, the play control that plays it from its spot,
// and the clock.
class LabelMemoCard : public QWidget
{
public:
    // Builds the card from the memo as it is now. If the memo is gone, the title kept with the
    // item stands in, a notice takes the place of the date, the button for the very start is left
    // out and the length is 0.
    LabelMemoCard(AppModel *model, QString id, QString savedTitle, std::optional<double> moment, QString key,
                  QWidget *parent)
        : QWidget(parent), m_model(model), m_id(std::move(id)), m_moment(moment)
    {
        setObjectName(QStringLiteral("labelMemoCard"));
        const auto found = model->songs().memos().constFind(m_id);
        const bool here = found != model->songs().memos().cend();
        const QString title = here ? found->title : savedTitle;
        auto *column = new QVBoxLayout(this);
        // Right and bottom are 22 plus the 5 that paintEvent leaves for the shadow, so the
        // contents sit evenly within the drawn card.
        column->setContentsMargins(22, 22, 27, 27);
        column->setSpacing(14);
        column->addWidget(new MarkingTitle(title, this));
        // `here` is tested first, since `found` points at nothing when the memo is gone.
        if (here && found->originalTitle != found->title)
            column->addWidget(markingText(found->originalTitle, Face::instrumentSansRegular, 14, this, 0.7));
        column->addWidget(markingText(here ? dateTimeText(found->date) + QStringLiteral(", ") + clockText(found->duration)
                                           : QStringLiteral("This memo isn't in the copy any more."),
                                      Face::instrumentSansRegular, 14, this, 0.7));
        column->addStretch();
        auto *row = new QHBoxLayout;
        row->setSpacing(14);
        // The same function the header gives for playing from the spot, so a second press on the
        // memo already loaded pauses or resumes it.
        m_play = new PlayButton(false, title, 56, [this] { playFromSpot(m_id, m_moment, *m_model); }, this);
        row->addWidget(m_play);
        auto *keyRow = new QHBoxLayout;
        keyRow->setSpacing(8);
        keyRow->addWidget(new MarkingKeyCap(key, this));
        // Asked from the same rule playFromSpot starts by, so the words beside the control tell
        // the truth: a moment of 30 s reads as 29.5 s before formatting, and one of 1.5 s as the
        // start.
        const double start = labelSpot(m_moment);
        keyRow->addWidget(markingText(start > 0 ? QStringLiteral("Plays from ") + clockText(start)
                                                : QStringLiteral("Plays from the start"),
                                      Face::instrumentSansMedium, 14, this));
        auto *keys = new QVBoxLayout;
        keys->setSpacing(4);
        keys->addLayout(keyRow);
        // With a start of 0 this button would do what the play control does already, and without
        // the memo there would be nothing to hand to the player.
        if (start > 0 && here) {
            auto *fromStart = new QPushButton(QStringLiteral("From the very start"), this);
            fromStart->setFlat(true);
            QFont f = appFont(Face::instrumentSansRegular, 13);
            f.setUnderline(true);
            fromStart->setFont(f);
            fromStart->setObjectName(QStringLiteral("fromTheVeryStart"));
            keepColour(fromStart, QPalette::ButtonText, Theme::ink, 0.75);
            // Holds its own copy of the memo, since the iterator is good only while the card is
            // being built. Unlike the play control it starts over at 0 on each click, and does
            // nothing while the model has no folder.
            connect(fromStart, &QPushButton::clicked, this, [this, memo = *found] {
                if (m_model->folder())
                    m_model->playing().play(memo, 0);
            });
            keys->addWidget(fromStart);
        }
        row->addLayout(keys);
        row->addStretch();
        // The clock's digits are of equal width, so it stands still as the time runs.
        m_clock = new EqualDigitsLabel(this);
        m_clock->setFont(appFont(Face::instrumentSansSemiBold, 14));
        row->addWidget(m_clock);
        column->addLayout(row);
        // An unknown length becomes 0, which the bar draws as nothing played and no mark.
        m_duration = here ? found->duration.value_or(0.0) : 0.0;
        // The memo is looked up again at each press, as it may have gone since the card was built.
        // Nothing plays unless it is still there, labelBarTime gives a time and the model has a
        // folder.
        m_bar = new LabelMemoBar(
            [this](double x, double width) {
                const auto memo = m_model->songs().memos().constFind(m_id);
                const std::optional<double> at = labelBarTime(x, width, m_duration);
                if (memo != m_model->songs().memos().cend() && at && m_model->folder())
                    m_model->playing().play(*memo, *at);
            },
            this);
        column->addWidget(m_bar);
        setAccessibleName(title);
        // Comes last because it writes to the play control, the clock and the bar, which must all
        // exist.
        refresh();
    }

    // Brings the card in line with the player without rebuilding it. When the player holds this
    // memo, playing or paused, the clock and bar show its position; otherwise they rest at the
    // spot where play would begin. The accent is set again each time, so it follows a changed
    // tint.
    void refresh()
    {
        const PlayerSeam &player = m_model->player();
        const bool loaded = player.currentID() == m_id;
        m_play->setPlaying(loaded && player.playing());
        const double position = loaded ? player.currentTime() : labelSpot(m_moment);
        m_clock->setText(clockText(position));
        m_bar->show(position, m_duration, labelSpot(m_moment));
        QPalette p = m_clock->palette();
        p.setColor(QPalette::WindowText, Tint::shared().accentColour().in(this));
        m_clock->setPalette(p);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Leaves 5 points at the right and bottom, where the same shape, moved by 5 and 5, is
        // painted first as the shadow.
        const QRectF card = QRectF(rect()).adjusted(0, 0, -5, -5);
        const double radius = 14 * InterfaceScale::shared().value();
        p.fillPath(continuousRoundedRect(card.translated(5, 5), radius), Theme::shadowInk.in(this));
        p.fillPath(continuousRoundedRect(card, radius), Theme::card.in(this));
        strokeInside(p, card, radius, 2, Theme::ink.in(this));
    }

private:
    // Not owned and used without a null check, so the model must be there before a card is made
    // and outlive it.
    AppModel *m_model;
    QString m_id;
    std::optional<double> m_moment;
    PlayButton *m_play = nullptr;
    QLabel *m_clock = nullptr;
    LabelMemoBar *m_bar = nullptr;
    double m_duration = 0;
};

// One choice in the row. `mark` is what the session is given and what the present mark is compared
// with. `key` is only drawn on the cap: the press itself is dealt with in labelKeyDown, so a key
// changed here must be changed there too.
struct MarkingAnswer
{
    const char *title, *key, *mark;
};

// Takes exactly three answers; an array of another size won't compile. An item with no mark yet
// has an empty `chosen`, which equals no mark, so all three buttons wear the secondary face.
QWidget *markingAnswerRow(AppModel *model, const MarkingAnswer (&answers)[3], const std::optional<QString> &chosen,
                   QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setSpacing(16);
    layout->addStretch();
    for (const MarkingAnswer &a : answers) {
        const QString mark = QString::fromLatin1(a.mark);
        auto *button = new MarkingAnswerButton(QString::fromUtf8(a.title), QString::fromUtf8(a.key), chosen == mark, row);
        // The mark is captured by value, as the loop's own string is gone by the time of a click.
        QObject::connect(button, &QAbstractButton::clicked, row,
                         [model, mark] { LabelSession::shared().answer(mark, *model); });
        layout->addWidget(button);
    }
    layout->addStretch();
    return row;
}

// The cap shows the left arrow, in step with the key that eventFilter turns into LabelArrow::left.
// `extra` is the sentence that differs between pages and goes before the shared one.
QWidget *markingFooter(const QString &extra, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setSpacing(8);
    layout->addStretch();
    layout->addWidget(new MarkingKeyCap(QString(QChar(0x2190)), row));
    layout->addWidget(markingText(QStringLiteral("Back."), Face::instrumentSansRegular, 14, row));
    QLabel *faded =
        markingText(extra + QStringLiteral(" Every answer is saved as you go."), Face::instrumentSansRegular, 14, row, 0.7);
    // Turned off again after markingText turned it on, so the sentence stays on one line between
    // the two stretches.
    faded->setWordWrap(false);
    layout->addWidget(faded);
    layout->addStretch();
    return row;
}

} // namespace

// Builds the fixed header and the empty stack, then connects, then refreshes. m_session is the
// shared session, the same one the answer buttons reach through LabelSession::shared().
LabelPairsRoot::LabelPairsRoot(AppModel *model, QWidget *parent)
    : QWidget(parent), m_model(model), m_session(LabelSession::shared())
{
    setObjectName(QStringLiteral("labelPairsRoot"));
    setMinimumSize(980, 608);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(40, 44, 40, 14);
    header->setSpacing(16);
    m_title = new PixelHeading(QStringLiteral("Same idea?"), 30, this);
    header->addWidget(m_title);
    header->addStretch();
    m_repoNotice = new QLabel(QStringLiteral("Not reaching the repo. Marks are still saved in the app."), this);
    m_repoNotice->setFont(appFont(Face::instrumentSansSemiBold, 13));
    m_repoNotice->setStyleSheet(QStringLiteral("color: #E5484D"));
    header->addWidget(m_repoNotice);
    m_progress = new EqualDigitsLabel(this);
    m_progress->setFont(appFont(Face::instrumentSansSemiBold, 20));
    header->addWidget(m_progress);
    column->addLayout(header);
    m_content = new QStackedWidget(this);
    column->addWidget(m_content, 1);

    // The loop works because these signals have the same type; one with other parameters can't
    // join the list and needs a connect of its own.
    for (auto signal : {&LabelSession::pairsChanged, &LabelSession::lyricsChanged, &LabelSession::indexChanged,
                        &LabelSession::problemChanged, &LabelSession::outFailedChanged})
        connect(&m_session, signal, this, &LabelPairsRoot::refresh);
    // Without a model nothing is connected here and readyToPrepare stays false. With one, the
    // links to the player and the heard lines are made only if a real Player or an OwnedListener
    // is behind it; otherwise the cards move on with refresh() alone.
    if (m_model) {
        connect(m_model, &AppModel::changed, this, &LabelPairsRoot::refresh);
        // The cards' clocks and bars run with the player, not only at a pause or a load.
        if (Player *player = studyRealPlayer(*m_model))
            for (auto signal : {&Player::currentTimeChanged, &Player::isPlayingChanged, &Player::currentIDChanged})
                connect(player, signal, this, &LabelPairsRoot::refreshCards);
        // The page is drawn anew when its memos or a lyric's heard lines change.
        connect(&m_model->songs(), &SongsModel::memosChanged, this, &LabelPairsRoot::refresh);
        if (auto *owned = dynamic_cast<OwnedListener *>(&m_model->listener()))
            connect(&owned->real(), &Listener::keptChanged, this, [this](Listener::Kind kind) {
                // The listener reports other kinds of result too, and those change nothing the
                // page is drawn from.
                if (kind == Listener::Kind::lyrics)
                    refresh();
            });
    }
    // Last, because it writes to the header's labels and the stack. It also covers a model that is
    // ready already and may send no further signal.
    refresh();
}

// LabelMemoCard has no Q_OBJECT, so the cards are found by object name and then cast. If the name
// set in the card's constructor changes without this one, the clocks and bars stop following the
// player.
void LabelPairsRoot::refreshCards()
{
    for (QWidget *child : findChildren<QWidget *>(QStringLiteral("labelMemoCard")))
        if (auto *card = dynamic_cast<LabelMemoCard *>(child))
            card->refresh();
}

// Joins everything the page shows of its memos into one string for rebuildContent to compare.
// Needs a model and an item at the present index, so it isn't called on the spinner, problem or
// finished pages.
QString LabelPairsRoot::shownStamp() const
{
    // What the item's page is drawn from: its memos as they are now, and a lyric's heard lines.
    QStringList ids;
    if (m_session.onPairs()) {
        const PairsKeyFile::Pair &pair = m_session.pairs()->pairs[m_session.index()];
        ids << pair.a << pair.b;
    } else if (m_session.lyrics()) {
        // The index counts on from the pairs: with 40 pairs, index 43 is the lyric at place 3.
        ids << m_session.lyrics()->memos[m_session.index() - m_session.pairCount()].id;
    }
    QString stamp;
    for (const QString &id : ids) {
        if (const auto memo = m_model->songs().memos().constFind(id); memo != m_model->songs().memos().cend())
            stamp += QStringLiteral("|%1|%2|%3|%4")
                         .arg(memo->title, memo->originalTitle, memo->date.toString(Qt::ISODateWithMs))
                         .arg(memo->duration.value_or(-1));
        else
            stamp += QStringLiteral("|gone");
        // Heard words matter on lyric pages alone. Their start and confidence are included as well
        // as the text, because the page plays from the one and fades by the other.
        if (!m_session.onPairs())
            for (const HeardLine &line : m_model->listener().lyrics().value(id))
                for (const HeardWord &word : line.words)
                    stamp += QStringLiteral("|%1 %2 %3").arg(word.text).arg(word.start).arg(word.confidence);
    }
    return stamp;
}

// The listener must be idle as well as the connections ready. refresh() acts on the moment this
// turns from false to true, not on its being true.
bool LabelPairsRoot::readyToPrepare() const
{
    return m_model && m_model->relations().connectionsReady() && !m_model->listening().listenerBusy();
}

// The pair question also heads the page while there are no pairs yet. Past the pairs, finished is
// asked first, and what remains is a lyric.
QString LabelPairsRoot::titleText() const
{
    if (!m_session.pairs() || m_session.onPairs())
        return QStringLiteral("Same idea?");
    return m_session.finished() ? QStringLiteral("Finished") : QStringLiteral("Are these the words?");
}

// Each part counts from one by itself. With 40 pairs, index 0 reads "1 of 40", and index 43 reads
// 4 of the number of lyrics. An empty text makes refresh() hide the label.
QString LabelPairsRoot::progressText() const
{
    if (!m_session.pairs() || m_session.finished())
        return QString();
    if (m_session.onPairs())
        return QStringLiteral("%1 of %2").arg(m_session.index() + 1).arg(m_session.pairCount());
    return QStringLiteral("%1 of %2").arg(m_session.index() - m_session.pairCount() + 1).arg(m_session.lyricCount());
}

// A widget can be shown many times, so both steps below are guarded to happen once.
void LabelPairsRoot::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_keysInstalled) {
        // Before any shortcut: the filter sees every key press of the application first.
        qApp->installEventFilter(this);
        m_keysInstalled = true;
    }
    // The launch is queued, so this show event ends before it begins. The model may be gone by
    // then, hence the guarded pointer; if this widget is gone, Qt drops the call.
    if (!m_launched && m_model) {
        m_launched = true;
        QPointer<AppModel> model(m_model);
        QMetaObject::invokeMethod(this, [model] {
            if (model)
                model->launch();
        }, Qt::QueuedConnection);
    }
}

void LabelPairsRoot::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), markingDark(this) ? kMarkingPageDark : kMarkingPageLight);
}

// Installed on the application, so it sees events bound for any object. A press that isn't taken
// goes on its way and may come through again as Qt offers it to the next receiver.
bool LabelPairsRoot::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return QObject::eventFilter(watched, event);
    // While the screen is hidden or has no model, the keys belong to the rest of the application.
    if (!m_model || !isVisible())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    LabelKeyPress press;
    press.arrow = key->key() == Qt::Key_Left ? LabelArrow::left
                  : key->key() == Qt::Key_Right ? LabelArrow::right
                                                : LabelArrow::none;
    // In lower case, so "Y" typed with Shift or Caps Lock answers like "y".
    press.text = key->text().toLower();
    press.commandHeld = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    press.autoRepeat = key->isAutoRepeat();
    // Qt asks with this event before it runs a shortcut; accepting it makes the key arrive as an
    // ordinary press. Each key without Ctrl, Alt or Meta is claimed, not just the marking keys,
    // once there are pairs and no problem. Ctrl+Q is let through, so quitting still works.
    if (event->type() == QEvent::ShortcutOverride) {
        // Taken keys must reach the marking keys as presses, not as shortcuts.
        if (press.commandHeld || !m_session.pairs() || m_session.problem())
            return false;
        event->accept();
        return true;
    }
    // True swallows the press, so a focused button doesn't act on Space as well.
    return labelKeyDown(press, m_session, *m_model);
}

// Brings the whole screen up to date and may be called at any time. Preparing happens on the turn
// from not ready to ready: a second call while still ready skips it, and a fall and a new rise
// prepare again.
void LabelPairsRoot::refresh()
{
    const bool ready = readyToPrepare();
    const bool turnedReady = ready && !m_wasReady;
    m_wasReady = ready; // before preparing: the preparation's own changes come back here
    if (turnedReady) {
        m_session.prepare(*m_model);
        // The self check needs what the preparation made, so it is run only when that succeeded.
        if (m_session.prepared())
            runLabelSelfCheck(*m_model, m_session);
    }
    m_title->setText(titleText());
    m_title->setColour(Tint::shared().accentColour().in(this));
    m_repoNotice->setVisible(m_session.outFailed());
    const QString progress = progressText();
    m_progress->setVisible(!progress.isEmpty());
    m_progress->setText(progress);
    m_progress->setAccessibleName(progress);
    // The order matters: the page must exist before its faded labels can be inked and its cards
    // filled from the player.
    rebuildContent();
    applyFadedInk();
    refreshCards();
}

// Labels without the property give an invalid value and keep their palette. Setting a label's
// palette sends the change event to the label, not to this widget, so changeEvent isn't set off
// again.
void LabelPairsRoot::applyFadedInk()
{
    // Faded texts in the ink of the appearance shown now.
    for (QLabel *label : findChildren<QLabel *>())
        if (const QVariant opacity = label->property("markingOpacity"); opacity.isValid()) {
            QColor ink = Theme::ink.in(this);
            ink.setAlphaF(opacity.toDouble());
            QPalette p = label->palette();
            p.setColor(QPalette::WindowText, ink);
            label->setPalette(p);
        }
}

void LabelPairsRoot::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyFadedInk();
}

// Describes the page wanted as a string and rebuilds only when that differs from the one shown.
// The model can signal often, and a rebuild each time would throw away the scroll position and the
// button under the pointer. An item's string holds its index, its mark and its stamp, as in "item
// 3 same|...", so answering it again also redraws it.
void LabelPairsRoot::rebuildContent()
{
    QString state;
    if (m_session.problem())
        state = QStringLiteral("problem");
    else if (!m_session.pairs())
        state = QStringLiteral("ready");
    else if (m_session.finished())
        state = QStringLiteral("finished");
    else
        state = QStringLiteral("item %1 %2").arg(m_session.index()).arg(m_session.currentMark().value_or(QString())) +
                (m_model ? shownStamp() : QString());
    if (state == m_shownFor && m_page)
        return;
    m_shownFor = state;
    QWidget *page = nullptr;
    // These branches go through the cases in the same order as the state string above. Keep the
    // two in step, or a page gets remembered under the wrong state.
    if (m_session.problem())
        page = messagePage(QStringLiteral("Something's missing."), *m_session.problem());
    else if (!m_session.pairs()) {
        page = new QWidget(m_content);
        auto *layout = new QVBoxLayout(page);
        layout->setSpacing(14);
        layout->addStretch();
        layout->addWidget(new MarkingSpinner(page), 0, Qt::AlignHCenter);
        QLabel *text = markingText(QStringLiteral("Getting the pairs ready…"), Face::instrumentSansSemiBold, 18, page, 0.7);
        text->setAlignment(Qt::AlignCenter);
        layout->addWidget(text);
        layout->addStretch();
    } else if (m_session.finished())
        page = messagePage(QStringLiteral("All done. Thank you."),
                           QStringLiteral("Every mark is saved. Quit with Ctrl+Q and say the marking is done."));
    else if (m_session.onPairs())
        page = pairPage();
    else if (m_session.lyrics())
        page = lyricPage();
    else
        page = new QWidget(m_content);
    if (m_page) {
        // Takes the old page out of the stack but doesn't delete it.
        m_content->removeWidget(m_page);
        // Deleted later, not at once: a click on one of this page's own buttons can lead here
        // through the session's signals, and that button must live until its click has returned.
        m_page->deleteLater();
    }
    m_page = page;
    m_content->addWidget(page);
    m_content->setCurrentWidget(page);
}

// Shared by the problem and finished pages. The width limit of 560 makes a long detail wrap in the
// middle of the page and not run across the window.
QWidget *LabelPairsRoot::messagePage(const QString &title, const QString &detail)
{
    auto *page = new QWidget(m_content);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(40, 40, 40, 40);
    layout->setSpacing(14);
    layout->addStretch();
    auto *heading = new PixelHeading(title, 40, page);
    heading->setColour(Tint::shared().accentColour().in(this));
    layout->addWidget(heading, 0, Qt::AlignHCenter);
    QLabel *text = markingText(detail, Face::instrumentSansRegular, 18, page);
    text->setAlignment(Qt::AlignCenter);
    text->setMaximumWidth(560);
    layout->addWidget(text, 0, Qt::AlignHCenter);
    layout->addStretch();
    return page;
}

// Call only while the session is on a pair, as the index is used unchecked. The first memo gets
// the F card on the left, the second the J card.
QWidget *LabelPairsRoot::pairPage()
{
    const PairsKeyFile::Pair pair = m_session.pairs()->pairs[m_session.index()];
    auto *page = new QWidget(m_content);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(40, 0, 40, 28);
    layout->setSpacing(22);
    auto *cards = new QHBoxLayout;
    cards->setSpacing(22);
    for (auto *card : {new LabelMemoCard(m_model, pair.a, pair.titleA, pair.momentA, QStringLiteral("F"), page),
                       new LabelMemoCard(m_model, pair.b, pair.titleB, pair.momentB, QStringLiteral("J"), page)}) {
        card->setMaximumHeight(300);
        cards->addWidget(card);
    }
    layout->addLayout(cards);
    static const MarkingAnswer answers[3] = {
        {"Same idea", "Y", "same"}, {"Not the same", "N", "different"}, {"Not sure", "S", "unsure"}};
    // The item's mark goes in as the chosen answer, so stepping back to a pair shows what was said
    // before.
    layout->addWidget(markingAnswerRow(m_model, answers, pair.mark, page));
    layout->addWidget(markingFooter(QStringLiteral("Space pauses."), page));
    return page;
}

namespace {
// The ground and border of a card, without its shadow, behind what the app heard.
class MarkingHeardPanel : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double radius = 14 * InterfaceScale::shared().value();
        p.fillPath(continuousRoundedRect(QRectF(rect()), radius), Theme::card.in(this));
        strokeInside(p, QRectF(rect()), radius, 2, Theme::ink.in(this));
    }
};
} // namespace

// Call only past the pairs and before the end. The lines come from the listener when it has them,
// each one a button that plays from its time; otherwise the lines kept with the item are shown as
// plain text.
QWidget *LabelPairsRoot::lyricPage()
{
    const LyricsKeyFile::Entry entry = m_session.lyrics()->memos[m_session.index() - m_session.pairCount()];
    auto *page = new QWidget(m_content);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(40, 0, 40, 28);
    layout->setSpacing(20);
    auto *row = new QHBoxLayout;
    row->setSpacing(22);
    // The cap says Space here, as there is a single memo and no pair to tell apart; `from` serves
    // as the moment its spot is worked out from.
    auto *card = new LabelMemoCard(m_model, entry.id, entry.title, entry.from, QStringLiteral("Space"), page);
    card->setFixedWidth(400);
    card->setMaximumHeight(300);
    row->addWidget(card, 0, Qt::AlignTop);
    auto *heard = new QVBoxLayout;
    heard->setSpacing(8);
    heard->addWidget(markingText(QStringLiteral("What the app heard"), Face::instrumentSansSemiBold, 14, page, 0.7));
    // The lines scroll inside a card's ground and border, without its shadow.
    auto *panel = new MarkingHeardPanel(page);
    auto *scroll = new QScrollArea(panel);
    scroll->setObjectName(QStringLiteral("heardLines"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *linesHolder = new QWidget;
    auto *lineColumn = new QVBoxLayout(linesHolder);
    lineColumn->setContentsMargins(18, 18, 18, 18);
    lineColumn->setSpacing(6);
    // Takes ownership of the holder and also turns its background filling on, so switching that
    // off has to come after this call.
    scroll->setWidget(linesHolder);
    // Taken in, the lines would fill their ground with the page colour.
    linesHolder->setAutoFillBackground(false);
    auto *panelLayout = new QVBoxLayout(panel);
    // Inside the 2-point border, the scroll bar clear of the rounded corners.
    panelLayout->setContentsMargins(2, 8, 4, 8);
    panelLayout->addWidget(scroll);
    // An unknown memo gives an empty list, which leads to the kept lines below.
    const QList<HeardLine> lines = m_model->listener().lyrics().value(entry.id);
    if (lines.isEmpty()) {
        for (const QString &line : entry.lines)
            lineColumn->addWidget(markingText(line, Face::instrumentSansRegular, 17, linesHolder));
    } else {
        for (const HeardLine &line : lines) {
            // Words heard with less than 0.6 confidence are drawn faint.
            QColor faint = Theme::ink.in(this);
            faint.setAlphaF(0.45);
            QString words;
            // Puts each word in a span of its own: one at 0.6 stays in full ink, one at 0.59 turns
            // faint. The heard text is escaped, so a "<" in it is shown and not read as markup.
            for (const HeardWord &w : line.words)
                words += (w.confidence >= 0.6 ? QStringLiteral("<span>")
                                              : QStringLiteral("<span style=\"color:") + faint.name(QColor::HexArgb) +
                                                    QStringLiteral("\">")) +
                         w.text.toHtmlEscaped() + QStringLiteral("</span> ");
            // A line starts where its first word does; one without words counts as starting at 0.
            const double start = line.words.isEmpty() ? 0.0 : line.words.first().start;
            auto *button = new QPushButton(linesHolder);
            button->setFlat(true);
            button->setToolTip(QStringLiteral("Play from here"));
            // Removing the tags changes the string in place, so it is done on a copy and the label
            // below still gets its spans.
            button->setAccessibleName(clockText(start) + QLatin1Char(' ') + QString(words).remove(QRegularExpression(QStringLiteral("<[^>]*>"))));
            // The time in the accent at the trailing edge of its own column, on the words' first baseline.
            const QFont timeFont = appFont(Face::instrumentSansSemiBold, 13);
            const QFont wordsFont = appFont(Face::instrumentSansRegular, 17);
            auto *time = new TabularText(clockText(start), timeFont,
                                         [](const QWidget *w) { return Tint::shared().accentColour().in(w); },
                                         Qt::AlignRight, button);
            time->setObjectName(QStringLiteral("heardLineTime"));
            // The same width on every row, so the words line up beneath each other whatever the
            // time.
            time->setFixedWidth(44);
            // The time and the words lie on top of the button; letting the mouse through makes a
            // click on either reach it.
            time->setAttribute(Qt::WA_TransparentForMouseEvents);
            auto *timeColumn = new QVBoxLayout;
            // The smaller time is moved down by the difference of the two ascents: with 16.5 and
            // 12.6 that is 3.9, rounded to 4.
            timeColumn->setContentsMargins(
                0, int(std::lround(QFontMetricsF(wordsFont).ascent() - QFontMetricsF(timeFont).ascent())), 0, 0);
            timeColumn->addWidget(time);
            timeColumn->addStretch();
            auto *text = new QLabel(words, button);
            text->setObjectName(QStringLiteral("heardLineWords"));
            text->setFont(wordsFont);
            text->setTextFormat(Qt::RichText);
            text->setWordWrap(true);
            text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            text->setAttribute(Qt::WA_TransparentForMouseEvents);
            auto *inside = new QHBoxLayout(button);
            inside->setContentsMargins(0, 0, 0, 0);
            inside->setSpacing(10);
            inside->addLayout(timeColumn);
            inside->addWidget(text, 1);
            // Words that wrap make the row taller.
            QSizePolicy rowPolicy = button->sizePolicy();
            rowPolicy.setHeightForWidth(true);
            button->setSizePolicy(rowPolicy);
            // The button has no text of its own to take its height from, so the label's height
            // plus 4 is set as the least.
            button->setMinimumHeight(text->sizeHint().height() + 4);
            QPointer<AppModel> model(m_model);
            const QString id = entry.id;
            // Keeps the id and looks the memo up at the click, as it may have changed or gone.
            // Play begins 0.2 s before the first word so its onset isn't cut: 12.4 gives 12.2, and
            // 0.1 is held at 0.
            connect(button, &QPushButton::clicked, this, [model, id, start] {
                if (!model)
                    return;
                const auto memo = model->songs().memos().constFind(id);
                if (memo != model->songs().memos().cend() && model->folder())
                    model->playing().play(*memo, std::max(start - 0.2, 0.0));
            });
            lineColumn->addWidget(button);
        }
    }
    // Takes up the spare height, so a few lines stay together at the top.
    lineColumn->addStretch();
    heard->addWidget(panel, 1);
    row->addLayout(heard, 1);
    layout->addLayout(row);
    static const MarkingAnswer answers[3] = {{"Right", "1", "right"}, {"Close", "2", "close"}, {"Wrong", "3", "wrong"}};
    layout->addWidget(markingAnswerRow(m_model, answers, entry.mark, page));
    layout->addWidget(markingFooter(QStringLiteral("Click a line to play from it."), page));
    return page;
}

// Hands over a maker and builds nothing yet; the screen comes into being when the maker is called,
// and belongs to the parent it is given.
void installMarkingMode()
{
    setMarkingRootMaker([](AppModel *model, QWidget *parent) { return new LabelPairsRoot(model, parent); });
}

} // namespace vellory
