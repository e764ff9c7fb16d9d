/*
 * Turns speed, pitch and varispeed into readouts and into places from 0 to 1 along a track, and
 * draws and runs the slider that shows them. The slider never changes its own value: a press,
 * drag, arrow key or accessibility action calls a callback, and the knob moves once the caller
 * answers with setValues(). During mouse and key handling the event's modifiers are held in
 * file-wide variables, where studySliderAltHeld() finds them from inside the callback. The ids of
 * the sliders with focus are gathered in one shared set.
 */
#include "ui/memo/study_slider.h"

#include "ui/design/controls/focus_ring.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace vellory {

namespace {

// The true minus sign, not a hyphen; text compared with a readout has to use it too.
const QChar kStudyMinus(0x2212);

QString studyTrimmedTwoDecimals(double rate)
{
    // 1.25 stays "1.25", 0.5 goes from "0.50" to "0.5", and 1 from "1.00" through "1." to "1". The
    // point stops the trimming, so the zero of a 10 would survive.
    QString text = QString::asprintf("%.2f", rate);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

double studyRoundTenth(double value) { return std::round(value * 10) / 10; }

} // namespace

// Goes through float so that a rate reads the same whether it comes as a double or has already
// been stored as a float.
QString speedReadout(double rate) { return studyTrimmedTwoDecimals(double(float(rate))) + QLatin1Char('x'); }

QString pitchReadout(std::optional<MusicalKey> key, double semitones)
{
    // Rounded to a tenth before anything is decided, so 0.04 reads "0", with no sign and no key.
    const double s = studyRoundTenth(double(float(semitones)));
    if (s == 0)
        return QStringLiteral("0");
    const double n = std::round(s);
    const QString number = s == n ? QString::number(qint64(std::abs(n))) : QString::asprintf("%.1f", std::abs(s));
    const QString text = (s > 0 ? QString(QLatin1Char('+')) : QString(kStudyMinus)) + number;
    // A key is named only for whole semitones, as a shift of 2.5 lands between two notes.
    if (!key || s != n)
        return text;
    // In C++ the remainder keeps the sign of the dividend, hence the correction. F is 5: down 5
    // gives 0, C; down 8 gives -3, which becomes 9, A.
    int index = (key->pitchClass + int(n)) % 12;
    if (index < 0)
        index += 12;
    const char *name = key->isMinor ? minorNoteNames[index] : majorNoteNames[index];
    return text + QStringLiteral(" \u00B7 ") + QString::fromLatin1(name)
           + (key->isMinor ? QStringLiteral(" minor") : QStringLiteral(" major"));
}

QString varispeedReadout(double rate)
{
    // Compared as float, so a double that differs from 1 by less than a float can hold counts as
    // normal speed.
    if (float(rate) == 1.0f)
        return QStringLiteral("1x");
    return speedReadout(rate) + QStringLiteral(", ") + (rate > 1 ? QStringLiteral("higher") : QStringLiteral("lower"));
}

std::optional<QString> varispeedTip(double rate)
{
    if (float(rate) == 1.0f)
        return std::nullopt;
    // Twelve semitones to a doubling: 2 gives 12 up, and 0.85 gives about -2.8, shown as "2.8
    // semitones down". The floor of 0.01 keeps zero and negative rates out of the logarithm.
    const double d = 12 * std::log2(std::max(rate, 0.01));
    return QString::asprintf("%.1f", std::abs(d)) + QStringLiteral(" semitones ")
           + (d > 0 ? QStringLiteral("up") : QStringLiteral("down"));
}

// Pins the exact wording, minus sign and middle dot included, and returns false at the first
// mismatch. A deliberate change to a readout needs its example changed here.
bool studySliderReadoutExamplesHold()
{
    const auto minus = QString(kStudyMinus);
    const std::pair<double, const char *> speeds[] = {{1, "1x"}, {0.5, "0.5x"}, {1.25, "1.25x"}, {2, "2x"}, {0.85, "0.85x"}};
    for (const auto &[rate, text] : speeds)
        if (speedReadout(rate) != QLatin1String(text))
            return false;
    const std::pair<double, QString> plain[] = {{2, QStringLiteral("+2")}, {-3, minus + QStringLiteral("3")}, {2.5, QStringLiteral("+2.5")}};
    for (const auto &[shift, text] : plain)
        if (pitchReadout(std::nullopt, shift) != text)
            return false;
    const MusicalKey fMinor{5, true};
    const std::pair<double, QString> keyed[] = {{2, QStringLiteral("+2 \u00B7 G minor")},
                                                {-5, minus + QStringLiteral("5 \u00B7 C minor")},
                                                {0.5, QStringLiteral("+0.5")}};
    for (const auto &[shift, text] : keyed)
        if (pitchReadout(fMinor, shift) != text)
            return false;
    const std::pair<double, const char *> varis[] = {{0.85, "0.85x, lower"}, {2, "2x, higher"}, {0.5, "0.5x, lower"}};
    for (const auto &[rate, text] : varis)
        if (varispeedReadout(rate) != QLatin1String(text))
            return false;
    const std::pair<double, const char *> tips[] = {{0.85, "2.8 semitones down"}, {2, "12.0 semitones up"}};
    for (const auto &[rate, text] : tips) {
        const auto tip = varispeedTip(rate);
        if (!tip || *tip != QLatin1String(text))
            return false;
    }
    return true;
}

// Logarithmic, so halving and doubling lie equally far from normal: 0.5 is at 0, 1 at 0.5 and 2 at
// 1. Rates beyond these stay at the ends.
double ratePlace(double rate) { return std::clamp((std::log2(std::max(rate, 0.01)) + 1) * 0.5, 0.0, 1.0); }

double rateFromPlace(double place)
{
    // Written as a negated test so that a place that is not a number also ends here.
    if (!(place > 0))
        return 0.5;
    // The inverse of ratePlace(), then snapped to steps of 0.05: place 0.75 gives 1.414, which
    // becomes 1.4. The knob therefore settles at the snapped rate's place, not quite under the
    // pointer.
    const double rate = std::pow(2.0, 2 * std::min(place, 1.0) - 1);
    return std::clamp(std::round(rate / 0.05) * 0.05, 0.5, 2.0);
}

// Linear over two octaves: place 0.6 is 2.4 semitones, kept when `fine` and otherwise rounded to
// 2. Places outside 0 to 1 are held at -12 and 12.
double semitonesFromPlace(double place, bool fine)
{
    double s = 0;
    if (!(place > 0))
        s = -12;
    else if (place > 1)
        s = 12;
    else
        s = 24 * place - 12;
    return fine ? std::round(s * 10) / 10 : std::round(s);
}

double pitchPlace(double semitones) { return std::clamp((semitones + 12) / 24, 0.0, 1.0); }

// A slider's id enters when its track gains focus, and leaves when focus goes or the slider is
// destroyed.
QSet<QUuid> &focusedSliderIDs()
{
    static QSet<QUuid> ids;
    return ids;
}

// ---- the painted parts ------------------------------------------------------------------------

namespace {

class StudySliderText : public QWidget
{
public:
    // `width`: the design width of its frame.
    StudySliderText(bool title, double width, QWidget *parent) : QWidget(parent), m_title(title), m_width(width)
    {
        // The title lets the mouse through. The readout must not, as a widget that gets no mouse
        // events would not show the tooltip setValues() gives it.
        setAttribute(Qt::WA_TransparentForMouseEvents, m_title);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    void setText(const QString &text)
    {
        m_text = text;
        // A title's width depends on its text, so the layout has to ask again.
        updateGeometry();
        update();
    }
    // The frame at the scale of the moment; a title wider than its frame (Varispeed at some
    // sizes) widens it, so that every title reads whole.
    QSize sizeHint() const override
    {
        const double s = interfaceScale();
        int width = int(std::lround(m_width * s));
        if (m_title)
            width = std::max(width, int(std::ceil(QFontMetricsF(titleFont()).horizontalAdvance(m_text.toUpper()))));
        return QSize(width, int(std::lround(22 * s)));
    }
    QSize minimumSizeHint() const override { return sizeHint(); }
    // What it shows of its text now.
    QString shownText() const { return QFontMetrics(shownFont()).elidedText(shownWords(), Qt::ElideRight, width()); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QColor ink = palette().color(QPalette::WindowText);
        if (m_title)
            ink.setAlphaF(0.6);
        painter.setFont(shownFont());
        painter.setPen(ink);
        const Qt::Alignment align = (m_title ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
        painter.drawText(rect(), int(align) | Qt::TextSingleLine, shownText());
    }

private:
    static QFont titleFont()
    {
        const double s = interfaceScale();
        QFont font = appFont(Face::instrumentSansBold, 12 * s);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6 * s);
        return font;
    }
    QString shownWords() const { return m_title ? m_text.toUpper() : m_text; }
    QFont shownFont() const
    {
        if (m_title)
            return titleFont();
        // The readout shrinks down to 0.8 of its size before it would not fit.
        const double s = interfaceScale();
        QFont font = appFont(Face::instrumentSansSemiBold, 12 * s);
        // Tries 1, 0.95, 0.9, 0.85 and 0.8. The tiny margin is there because repeated subtraction
        // may land just under 0.8 and skip the last try. If 0.8 is still too wide, shownText()
        // cuts the text with an ellipsis.
        for (double f = 1.0; f >= 0.8 - 1e-9; f -= 0.05) {
            font.setPointSizeF(12 * s * f);
            if (QFontMetricsF(font).horizontalAdvance(m_text) <= width())
                break;
        }
        return font;
    }

    bool m_title;
    double m_width;
    QString m_text;
};

// The modifiers of the input event the slider is handling (Alt gives tenths on Pitch).
Qt::KeyboardModifiers studySliderEventModifiers = Qt::NoModifier;
// Tells whether the modifiers above are current; they are not cleared when an event ends, so read
// them only while this is true.
bool studySliderInEvent = false;

// Lives for the length of one handler and clears the flag however the handler is left. Scopes must
// not be nested: the end of the inner one would clear the flag for the outer.
struct StudySliderEventScope
{
    explicit StudySliderEventScope(Qt::KeyboardModifiers modifiers)
    {
        studySliderEventModifiers = modifiers;
        studySliderInEvent = true;
    }
    ~StudySliderEventScope() { studySliderInEvent = false; }
};

} // namespace

bool studySliderAltHeld()
{
    // The event's own modifiers win while one is handled. Outside one, as for a step from a screen
    // reader, the keyboard's state is used.
    const Qt::KeyboardModifiers modifiers =
        studySliderInEvent ? studySliderEventModifiers : QGuiApplication::keyboardModifiers();
    return modifiers & Qt::AltModifier;
}

class StudySliderTrack : public QWidget
{
public:
    StudySliderTrack(StudySlider *owner) : QWidget(owner), m_owner(owner)
    {
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // A slider takes the arrow keys, never Space: with it focused after a drag, Space still
        // plays and pauses, to hear the change.
        FocusRing::attach(this, 8, [this] { return hasFocus(); });
        setToolTip(owner->title() + QStringLiteral(": drag, or use the arrow keys. Double click to reset."));
        setAccessibleName(owner->title());
    }

    QSize sizeHint() const override
    {
        const double s = interfaceScale();
        return QSize(int(std::lround(160 * s)), int(std::lround(22 * s)));
    }
    // The knob centre's travel: the width less the knob's 16 points, 144 in a track of 160. Never
    // below 1, because dragTo() divides by it.
    double usable() const { return std::max(double(width()), 16 * interfaceScale() + 1) - 16 * interfaceScale(); }
    // Half a knob in from each end. Place 0.5 in a 160 track gives 80, exactly on the centre mark.
    double knobX() const { return m_owner->m_values.place * usable() + 8 * interfaceScale(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const double s = interfaceScale();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double w = std::max(double(width()), 16 * s + 1);
        const double y0 = (height() - 22 * s) / 2;
        const QRectF groove(0, y0 + 7 * s, w, 8 * s);
        painter.fillPath(continuousRoundedRect(groove, 4 * s), Theme::card.in(this));
        strokeInside(painter, groove, 4 * s, 1.5 * s, Theme::ink.in(this));
        const double knob = knobX();
        const double mark = w / 2;
        const QColor accent = Tint::shared().accentColour().in(this);
        // Runs from the centre mark, where all three sliders have their normal value, to the knob
        // on either side, so its length shows how far the sound was moved. The mark and then the
        // knob are painted over it.
        painter.fillRect(QRectF(std::min(knob, mark), y0 + 8.5 * s, std::abs(knob - mark), 5 * s), accent);
        painter.fillRect(QRectF(mark - 1 * s, y0 + 3 * s, 2 * s, 16 * s), Theme::ink.in(this));
        const QRectF circle(knob - 8 * s, y0 + 3 * s, 16 * s, 16 * s);
        painter.setPen(Qt::NoPen);
        painter.setBrush(hasFocus() ? accent : Theme::buttonFill.in(this));
        painter.drawEllipse(circle);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Theme::ink.in(this), 2 * s));
        painter.drawEllipse(circle.adjusted(1 * s, 1 * s, -1 * s, -1 * s));
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return QWidget::mousePressEvent(event);
        // Drops a double click whose release never arrived, so that this press cannot end in a
        // reset.
        m_doubled = false;
        dragTo(event);
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (event->buttons() & Qt::LeftButton)
            dragTo(event);
    }
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        dragTo(event);
        // The reset waits for the release. Done here, a small move before letting go would drag
        // the value off again; this way the reset has the last word.
        m_doubled = true;
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton || !m_doubled)
            return;
        m_doubled = false;
        // Runs a copy, which stays whole even if the callback leads to the slider being deleted.
        if (auto reset = m_owner->m_reset)
            reset();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        int n = 0;
        if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Down)
            n = -1;
        else if (event->key() == Qt::Key_Right || event->key() == Qt::Key_Up)
            n = 1;
        if (n == 0)
            return QWidget::keyPressEvent(event);
        // Must outlive stepBy(), since the Pitch callback asks for Alt while it runs.
        StudySliderEventScope scope(event->modifiers());
        m_owner->stepBy(n);
        event->accept();
    }
    void focusInEvent(QFocusEvent *event) override
    {
        focusedSliderIDs().insert(m_owner->m_id);
        QWidget::focusInEvent(event);
        update();
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        focusedSliderIDs().remove(m_owner->m_id);
        QWidget::focusOutEvent(event);
        update();
    }

private:
    void dragTo(QMouseEvent *event)
    {
        StudySliderEventScope scope(event->modifiers());
        // The inverse of knobX(), left unclamped: x of 0 in a 160 track gives about -0.06. The
        // conversions from a place take care of values beyond the ends.
        const double place = (event->position().x() - 8 * interfaceScale()) / usable();
        if (auto move = m_owner->m_move)
            move(place);
    }

    StudySlider *m_owner;
    bool m_doubled = false;
};

namespace {

class StudySliderAccessible : public QAccessibleWidget
{
public:
    explicit StudySliderAccessible(StudySlider *slider) : QAccessibleWidget(slider, QAccessible::Slider) {}
    // Hides title, track and readout from assistive tools, which then meet a single slider with a
    // name and a value.
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        auto *slider = static_cast<StudySlider *>(widget());
        if (t == QAccessible::Name)
            return slider->title();
        if (t == QAccessible::Value)
            return slider->accessibleValue();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return {increaseAction(), decreaseAction()}; }
    void doAction(const QString &name) override
    {
        auto *slider = static_cast<StudySlider *>(widget());
        if (name == increaseAction())
            slider->stepBy(1);
        else if (name == decreaseAction())
            slider->stepBy(-1);
    }
};

QAccessibleInterface *studySliderAccessible(const QString &className, QObject *object)
{
    // Qt offers the factory class names as text, so this one has to match the class with its
    // namespace; after a rename the slider would lose its role without an error. Null leaves the
    // object to others.
    if (className == QLatin1String("vellory::StudySlider") && object && object->isWidgetType())
        return new StudySliderAccessible(static_cast<StudySlider *>(object));
    return nullptr;
}

} // namespace

StudySlider::StudySlider(const QString &title, const QString &mark, std::function<void(double)> move,
                         std::function<void(int)> step, std::function<void()> reset, QWidget *parent)
    : QWidget(parent), m_title(title), m_move(std::move(move)), m_step(std::move(step)), m_reset(std::move(reset))
{
    // Runs once, when the first slider is made, and serves those made later too.
    static const bool accessible = [] {
        QAccessible::installFactory(studySliderAccessible);
        return true;
    }();
    Q_UNUSED(accessible);
    setObjectName(QStringLiteral("StudySlider"));
    setAccessibleName(title);
    const double s = interfaceScale();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(int(std::lround(8 * s)));
    auto *label = new StudySliderText(true, 78, this);
    label->setText(title);
    m_label = label;
    m_track = new StudySliderTrack(this);
    filmMark(m_track, mark.toUtf8().constData());
    m_readout = new StudySliderText(false, 124, this);
    row->addWidget(m_label);
    // Only the track stretches; title and readout keep their own widths, so the tracks of stacked
    // sliders line up while the titles fit.
    row->addWidget(m_track, 1);
    row->addWidget(m_readout);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The gaps follow the scale; the parts measure themselves.
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this,
            [row] { row->setSpacing(int(std::lround(8 * interfaceScale()))); });
}

QString StudySlider::shownTitle() const { return static_cast<StudySliderText *>(m_label)->shownText(); }

// A slider destroyed while focused may get no focus-out event, and its id would stay in the set.
StudySlider::~StudySlider() { focusedSliderIDs().remove(m_id); }

void StudySlider::setValues(const Values &values)
{
    // Compared before the old values go. A knob that moves while the words stay the same is not
    // announced to a screen reader.
    const bool textChanged = values.readout != m_values.readout || values.tip != m_values.tip;
    m_values = values;
    // Clamped here so that knobX() stays within the track whatever the caller passes.
    m_values.place = std::clamp(values.place, 0.0, 1.0);
    static_cast<StudySliderText *>(m_readout)->setText(m_values.readout);
    m_readout->setToolTip(m_values.tip.value_or(QString()));
    if (textChanged && QAccessible::isActive()) {
        QAccessibleValueChangeEvent change(this, accessibleValue());
        QAccessible::updateAccessibility(&change);
    }
    m_track->update();
}

QString StudySlider::accessibleValue() const
{
    // Reads, for instance, "0.85x, lower, 2.8 semitones down".
    return m_values.tip ? m_values.readout + QStringLiteral(", ") + *m_values.tip : m_values.readout;
}

double StudySlider::knobX() const { return static_cast<StudySliderTrack *>(m_track)->knobX(); }
double StudySlider::usableWidth() const { return static_cast<StudySliderTrack *>(m_track)->usable(); }

// The common way in for arrow keys and accessibility actions.
void StudySlider::stepBy(int n)
{
    if (auto step = m_step)
        step(n);
}

QSize StudySlider::sizeHint() const
{
    const double s = interfaceScale();
    // Title, gap, track, gap and readout, 378 by 22 at scale 1. The numbers repeat those given to
    // the parts, so change them together.
    return {int(std::lround((78 + 8 + 160 + 8 + 124) * s)), int(std::lround(22 * s))};
}

} // namespace vellory
