/*
 * Builds the memo screen's navy box: a row of tab buttons over one list of chapters, notes or
 * snippets. State lives in the model's study and marks; clicks, renames and edits write there, and
 * MemoTabs::refresh brings the widgets into line. The box replaces its list when the tab, the memo
 * or its chapters change; the list makes its rows again only when its signature differs, and
 * otherwise restyles them. A row being edited is built with an InkField in place of its text, so
 * opening a field is a rebuild too. A visible box reports its content height to the study.
 */
#include "ui/memo/memo_tabs.h"

#include "model/arrivals/arrivals_model.h"

#include "ui/design/controls/tabular_text.h"

#include "model/app_model.h"
#include "model/study/demo_actions.h"
#include "model/study/study_actions.h"
#include "study/marks_rules.h"
#include "ui/design/controls/equal_digits_label.h"
#include "ui/design/controls/elided_label.h"
#include "ui/design/controls/focus_ring.h"
#include "ui/design/controls/plain_whole_button.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/interaction/pointer_shape.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/song_colours.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/memo/ink_field.h"
#include "ui/memo/memo_marks_menus.h"
#include "ui/memo/memo_screen_colours.h"
#include "ui/menus/menu_entry.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>

namespace vellory {

namespace {

// Rounded to whole pixels at the scale of the moment: 7 at a scale of 1.25 is 8.75 and becomes 9.
// The result does not follow a later scale change, which is why the list builds its rows again
// then.
int memoTabPx(double design) { return int(std::lround(design * interfaceScale())); }

QColor memoTabCream(double opacity)
{
    QColor c = memoScreenCream();
    c.setAlphaF(opacity);
    return c;
}

// Takes and returns the label's own type, so an ElidedLabel goes through without a cast. Plain
// text format keeps typed names and notes from being read as markup, such as a note with angle
// brackets. Mouse events pass through to the row beneath, which handles clicks, hover and menu.
template <class Label = QLabel>
Label *memoTabLabel(Label *label, Face face, double size, double opacity)
{
    label->setFont(appFont(face, size * interfaceScale()));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, memoTabCream(opacity));
    label->setPalette(palette);
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QLabel *memoTabLabel(const QString &text, Face face, double size, double opacity, QWidget *parent)
{
    return memoTabLabel(new QLabel(text, parent), face, size, opacity);
}

// A time, its digits of one width so the rows' times line up.
TabularText *memoTabTime(const QString &text, double size, double opacity, QWidget *parent,
                         Qt::Alignment alignment = Qt::AlignLeft)
{
    auto *time = new TabularText(text, appFont(Face::instrumentSansSemiBold, size * interfaceScale()),
                                 [opacity](const QWidget *) { return memoTabCream(opacity); }, alignment, parent);
    time->setAttribute(Qt::WA_TransparentForMouseEvents);
    return time;
}

// A row's name on one line: cut with an ellipsis where the row has too little room, so the row
// stays as wide as the box and what follows the name stays in sight.
ElidedLabel *memoTabRowName(const QString &text, double size, double opacity, QWidget *parent)
{
    return memoTabLabel(new ElidedLabel(text, Qt::ElideRight, parent), Face::instrumentSansSemiBold, size, opacity);
}

void memoTabSetOpacity(QLabel *label, double opacity)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, memoTabCream(opacity));
    label->setPalette(palette);
}

// A small painted piece of a row (colour dot, colour bar).
class MemoTabPaint : public QWidget
{
public:
    using Paint = std::function<void(QPainter &, const QRectF &)>;
    MemoTabPaint(QSize size, Paint paint, QWidget *parent) : QWidget(parent), m_paint(std::move(paint))
    {
        setFixedSize(size);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        m_paint(painter, rect());
    }

private:
    Paint m_paint;
};

// A round icon button of a row: the pencil and trash of a note, the play disc of a snippet.
class MemoTabIconButton : public PlainWholeButton
{
public:
    // The size is in design units and scaled here, once; `label` serves as both tool tip and
    // accessible name until the caller sets another. Strong focus lets the button be reached by
    // Tab as well as by click, apart from the row around it.
    MemoTabIconButton(const QString &symbol, double size, bool disc, const QString &label, std::function<void()> run,
                      QWidget *parent)
        : PlainWholeButton(parent), m_symbol(symbol), m_disc(disc)
    {
        setFixedSize(memoTabPx(size), memoTabPx(size));
        setToolTip(label);
        setAccessibleName(label);
        setFocusPolicy(Qt::StrongFocus);
        handPointer(this);
        focusRingModifier(this, size / 2);
        connect(this, &QAbstractButton::clicked, this, [run] { run(); });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const double s = interfaceScale();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF r = rect();
        const QPointF c = r.center();
        QColor ink = memoScreenCream();
        if (m_disc) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(memoScreenCream());
            painter.drawEllipse(r);
            ink = memoScreenNavy();
        }
        painter.setPen(QPen(ink, 1.6 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        if (m_symbol == QLatin1String("play.fill")) {
            const double h = 9 * s;
            QPainterPath tri;
            // The triangle reaches 0.35 of its height to the left and 0.55 to the right of the
            // middle. Its centroid then lies just 0.05 left of centre, so it looks centred in the
            // disc, where centring its outline would put the weight 0.15 to the left.
            tri.moveTo(c.x() - h * 0.35, c.y() - h / 2);
            tri.lineTo(c.x() + h * 0.55, c.y());
            tri.lineTo(c.x() - h * 0.35, c.y() + h / 2);
            tri.closeSubpath();
            painter.fillPath(tri, ink);
        } else if (m_symbol == QLatin1String("pencil")) {
            const double h = 5 * s;
            painter.drawLine(QPointF(c.x() - h, c.y() + h), QPointF(c.x() + h, c.y() - h));
            painter.drawLine(QPointF(c.x() - h, c.y() + h), QPointF(c.x() - h + 2 * s, c.y() + h));
        } else {
            const double h = 4.5 * s;
            painter.drawRect(QRectF(c.x() - h * 0.8, c.y() - h * 0.6, h * 1.6, h * 1.8));
            painter.drawLine(QPointF(c.x() - h * 1.1, c.y() - h), QPointF(c.x() + h * 1.1, c.y() - h));
        }
    }

private:
    QString m_symbol;
    bool m_disc;
};

// Presents a whole row to assistive technology as one button without children, so the icon buttons
// inside are not announced on their own. Further commands are reached through the row's named
// actions; what a button inside does is offered here when `actions` lists it.
class MemoTabRowAccessible : public QAccessibleWidget
{
public:
    explicit MemoTabRowAccessible(MemoTabRow *row) : QAccessibleWidget(row, QAccessible::Button) {}
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QStringList actionNames() const override
    {
        QStringList names{pressAction()};
        for (const auto &[name, run] : static_cast<MemoTabRow *>(widget())->actions)
            names << name;
        return names;
    }
    void doAction(const QString &name) override
    {
        auto *row = static_cast<MemoTabRow *>(widget());
        if (name == pressAction()) {
            // Runs a copy of the callback: the press can change the study and so rebuild the list
            // while it runs.
            if (auto press = row->onPress)
                press();
            return;
        }
        for (const auto &[named, run] : row->actions)
            if (named == name) {
                auto act = run;
                act();
                return;
            }
    }
};

// Qt asks the factory by class name, so the string must match the namespace and class exactly;
// after a rename the rows would fall back to a plain interface without a word. Null leaves the
// object to the other factories.
QAccessibleInterface *memoTabRowAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("vellory::MemoTabRow") && object && object->isWidgetType())
        return new MemoTabRowAccessible(static_cast<MemoTabRow *>(object));
    return nullptr;
}

// A tab's name in the row over the box, underlined while chosen.
class MemoTabButton : public PlainWholeButton
{
public:
    MemoTabButton(MemoStudy::Tab tab, bool current, std::function<void()> choose, QWidget *parent)
        : PlainWholeButton(parent), m_name(memoTabName(tab)), m_current(current)
    {
        setFocusPolicy(Qt::StrongFocus);
        handPointer(this);
        focusRingModifier(this, 4);
        setAccessibleName(m_name);
        setAccessibleSelected(this, current);
        filmMark(this, (QStringLiteral("memotab:") + m_name).toUtf8().constData());
        connect(this, &QAbstractButton::clicked, this, [choose] { choose(); });
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    // Measured at the scale of the moment: the name in capitals, whole.
    QSize sizeHint() const override
    {
        // Has to use the same font and the same capitals as paintEvent, or the name would be cut;
        // fractions are rounded up, with one pixel to spare.
        const QFontMetricsF metrics(font12());
        return QSize(int(std::ceil(metrics.horizontalAdvance(m_name.toUpper()))) + 1, memoTabPx(18));
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const double s = interfaceScale();
        QPainter painter(this);
        painter.setFont(font12());
        painter.setPen(memoTabCream(m_current ? 1 : 0.5));
        painter.drawText(QRectF(0, 0, width(), height() - 3 * s), Qt::AlignLeft | Qt::AlignVCenter, m_name.toUpper());
        if (m_current)
            painter.fillRect(QRectF(0, height() - 2 * s, width(), 2 * s), memoScreenCream());
    }

private:
    QFont font12() const
    {
        QFont font = appFont(Face::instrumentSansBold, 12 * interfaceScale());
        font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6 * interfaceScale());
        return font;
    }
    QString m_name;
    bool m_current;
};

} // namespace

// The order here is the order of the buttons. Words has a name but is not offered, so a stored
// Words tab is shown as Snippets by memoTabShown.
QList<MemoStudy::Tab> memoTabsOffered(bool hasChapters)
{
    QList<MemoStudy::Tab> tabs{MemoStudy::Tab::snippets, MemoStudy::Tab::notes};
    if (hasChapters)
        tabs << MemoStudy::Tab::chapters;
    return tabs;
}

// Falls back for showing, without touching the stored choice: with Chapters stored, a memo without
// chapters shows Snippets, and the next memo that has them shows Chapters again.
MemoStudy::Tab memoTabShown(MemoStudy::Tab stored, bool hasChapters)
{
    return memoTabsOffered(hasChapters).contains(stored) ? stored : MemoStudy::Tab::snippets;
}

QString memoTabName(MemoStudy::Tab tab)
{
    switch (tab) {
    case MemoStudy::Tab::chapters: return QStringLiteral("Chapters");
    case MemoStudy::Tab::notes: return QStringLiteral("Notes");
    case MemoStudy::Tab::snippets: return QStringLiteral("Snippets");
    case MemoStudy::Tab::words: return QStringLiteral("Words");
    }
    return {};
}

// Searches from the end for the last chapter begun by `t`, which relies on the chapters being in
// order of their start. With starts 5, 30 and 75, a time of 40 gives index 1, and 3 gives none.
// The list passes a negative time when this memo is not the player's current one.
std::optional<int> currentChapterIndex(const QList<Chapter> &chapters, double t)
{
    if (t < 0)
        return std::nullopt;
    for (int i = int(chapters.size()) - 1; i >= 0; --i)
        if (chapters[i].start <= t)
            return i;
    return std::nullopt;
}

QString noteTimeText(const TimeNote &note)
{
    QString text = markClockText(note.start);
    if (note.end)
        text += QStringLiteral(" to ") + markClockText(*note.end);
    return text;
}

// ---- a row ------------------------------------------------------------------------------------

MemoTabRow::MemoTabRow(QWidget *parent) : QWidget(parent)
{
    // A function static runs its initialiser once, so the factory is installed with the first row
    // and not again for the many rows built later.
    static const bool accessible = [] {
        QAccessible::installFactory(memoTabRowAccessible);
        return true;
    }();
    Q_UNUSED(accessible);
    setObjectName(QStringLiteral("MemoTabRow"));
    setFocusPolicy(Qt::StrongFocus);
    handPointer(this);
    setAttribute(Qt::WA_Hover);
    focusRingModifier(this, 6);
}

void MemoTabRow::mousePressEvent(QMouseEvent *event)
{
    // Right and Ctrl-clicks are the menu's or the selection's, never a click here.
    if (event->button() == Qt::LeftButton && !(event->modifiers() & Qt::ControlModifier))
        m_pressAt = event->position();
    QWidget::mousePressEvent(event);
}

void MemoTabRow::mouseReleaseEvent(QMouseEvent *event)
{
    // The press point is taken and cleared first, so one press gives at most one click however the
    // release ends. A move under 4 pixels on both axes still counts: 3 across and 3 down is a
    // click, 4 across is a drag.
    const auto at = m_pressAt;
    m_pressAt.reset();
    if (!at || event->button() != Qt::LeftButton)
        return;
    const QPointF moved = event->position() - *at;
    if (std::abs(moved.x()) >= 4 || std::abs(moved.y()) >= 4)
        return;
    // A row holding an open field ignores clicks, so a press beside the text does not seek or
    // select under the user's edit.
    if (blocked && blocked())
        return;
    if (auto click = onClick)
        click();
}

// Qt sends the second press of a pair here and not to mousePressEvent, so no press point is set
// and its release is no second click: a double click runs onClick once, then onDoubleClick.
void MemoTabRow::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || (blocked && blocked()))
        return;
    if (auto twice = onDoubleClick)
        twice();
}

void MemoTabRow::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    if (auto hover = onHover)
        hover(true);
}

void MemoTabRow::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (auto hover = onHover)
        hover(false);
}

void MemoTabRow::keyPressEvent(QKeyEvent *event)
{
    // Return runs the row's default action for keyboard users; Space stays the player's.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto press = onPress)
            press();
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---- a tab's list -------------------------------------------------------------------------------

MemoTabList::MemoTabList(AppModel &model, const Memo &memo, MemoStudy::Tab tab, QList<Chapter> chapters, QWidget *parent)
    : QWidget(parent), m_model(model), m_memo(memo), m_tab(tab), m_chapters(std::move(chapters)),
      m_scroll(new QScrollArea(this)), m_inner(new QWidget), m_column(new QVBoxLayout(m_inner))
{
    setObjectName(QStringLiteral("MemoTabList"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The inner widget follows the viewport's width, so long notes wrap and names are cut instead
    // of the list growing sideways, which the hidden scroll bars would give no sign of.
    m_scroll->setWidgetResizable(true);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setAutoFillBackground(false);
    m_inner->setAutoFillBackground(false);
    m_scroll->setWidget(m_inner);
    // The list lies on the navy box: nothing of the scroll area paints a background.
    for (QWidget *w : {static_cast<QWidget *>(m_scroll), m_scroll->viewport(), m_inner}) {
        QPalette palette = w->palette();
        palette.setColor(QPalette::Window, Qt::transparent);
        palette.setColor(QPalette::Base, Qt::transparent);
        w->setPalette(palette);
        w->setAutoFillBackground(false);
    }
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setAlignment(Qt::AlignTop);
    m_column->setSpacing(memoTabPx(m_tab == MemoStudy::Tab::chapters ? 5 : 7));
    // A field opens in sight: once its row has its place, and again as the list's length changes.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { revealField(); });
    // The list's rows read the scale as they are made (it is part of what the list was built
    // for): a new interface size makes them again.
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this, [this] {
        m_column->setSpacing(memoTabPx(m_tab == MemoStudy::Tab::chapters ? 5 : 7));
        refresh();
    });
    refresh();
}

MemoTabList::~MemoTabList()
{
    // The field's callbacks reach this list; as it goes, the field's focus loss saves nothing.
    if (m_field)
        m_field->abandon();
}

// Writes down what the rows are built from: the scale, the fields they show, and which mark is
// being renamed or edited. A field newly shown in a row must be added here, or a change to it
// leaves the old row standing. The separator at the end is a control character, so neighbouring
// parts do not run together.
QString MemoTabList::signature() const
{
    const MemoStudy &study = m_model.study().study();
    QStringList parts;
    parts << QString::number(interfaceScale());
    switch (m_tab) {
    case MemoStudy::Tab::chapters:
        // Seventeen significant digits tell two different doubles apart, which matters because a
        // chapter's start also serves as its identity while renaming.
        for (const Chapter &c : m_chapters)
            parts << QString::number(c.start, 'g', 17) + QLatin1Char(':') + c.label;
        parts << (study.renamingChapter() ? QString::number(*study.renamingChapter(), 'g', 17) : QString());
        break;
    case MemoStudy::Tab::notes:
        for (const TimeNote &n : m_model.study().marks().notes(m_memo.id))
            parts << n.id.toString() + QString::number(n.start) + QString::number(n.end.value_or(-1)) + n.text
                         + (n.colour ? storedText(*n.colour) : QString());
        parts << (study.editingNote() ? study.editingNote()->toString() : QString())
              << QString::number(study.editingAtFlag());
        break;
    default:
        for (const Snippet &n : m_model.study().marks().snippetsForMemo(m_memo.id, m_memo.duration))
            parts << n.id.toString() + QString::number(n.start) + QString::number(n.end) + n.name
                         + (n.colour ? storedText(*n.colour) : QString()) + n.part.value_or(QString())
                         + QLatin1Char('|') + n.note.value_or(QString());
        parts << (study.renamingSnippet() ? study.renamingSnippet()->toString() : QString());
        break;
    }
    return parts.join(QChar(0x1F));
}

void MemoTabList::refresh()
{
    const QString now = signature();
    if (now != m_built) {
        // Remembered before the rebuild, because moving the focus out of a field can end its edit
        // and lead back here; that inner call then compares with the state now being built.
        m_built = now;
        rebuild();
    }
    restyle();
}

QLabel *MemoTabList::emptyLine(const QString &text)
{
    QLabel *label = memoTabLabel(text, Face::instrumentSansRegular, 14, 0.6, m_inner);
    label->setWordWrap(true);
    return label;
}

void MemoTabList::rebuild()
{
    // The keys leave the rows before they go: a row hidden with the keys hands them on to the
    // next, and the list scrolls to each row they pass, sideways too.
    if (QWidget *keys = QApplication::focusWidget(); keys && m_inner->isAncestorOf(keys))
        setFocus(Qt::OtherFocusReason);
    // Old rows go later: a field's own key or focus event may be what rebuilt the list.
    while (QLayoutItem *item = m_column->takeAt(0)) {
        // Hidden at once, since an old row taken out of the layout would otherwise stay painted
        // among the new ones until its deletion. takeAt hands over the layout item, which is
        // deleted separately.
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // These point into the rows just let go. The row builders below fill them again and set the
    // field when a row is being edited.
    m_rows.clear();
    m_tools.clear();
    m_field = nullptr;
    switch (m_tab) {
    case MemoStudy::Tab::chapters:
        for (int i = 0; i < m_chapters.size(); ++i)
            m_column->addWidget(chapterRow(i, m_chapters[i]));
        if (m_chapters.isEmpty())
            m_column->addWidget(emptyLine(QString()));
        break;
    case MemoStudy::Tab::notes: {
        const QList<TimeNote> notes = m_model.study().marks().notes(m_memo.id);
        if (notes.isEmpty())
            m_column->addWidget(emptyLine(QStringLiteral("No notes yet. Right click the waveform to add one.")));
        for (const TimeNote &note : notes)
            m_column->addWidget(noteRow(note));
        break;
    }
    default: {
        const QList<Snippet> snippets = m_model.study().marks().snippetsForMemo(m_memo.id, m_memo.duration);
        if (snippets.isEmpty())
            m_column->addWidget(emptyLine(QStringLiteral("No snippets yet. Right click a stretch to make one.")));
        for (const Snippet &snippet : snippets)
            m_column->addWidget(snippetRow(snippet));
        break;
    }
    }
    // A layout skips hidden widgets, and a widget added under a visible parent starts hidden.
    // Showing the rows here lets naturalHeight count them in the same refresh instead of a turn of
    // the event loop later.
    for (int i = 0; i < m_column->count(); ++i)
        if (QWidget *w = m_column->itemAt(i)->widget())
            w->show();
    m_current.reset();
    m_hovered.reset();
    // The row gets its position from the layout after this call; its move and resize events tell
    // revealField when it has one.
    if (m_field)
        m_field->parentWidget()->installEventFilter(this);
}

bool MemoTabList::eventFilter(QObject *watched, QEvent *event)
{
    if (m_field && watched == m_field->parentWidget() && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        revealField();
    return QWidget::eventFilter(watched, event);
}

void MemoTabList::revealField()
{
    if (!m_field || m_field->isDone() || !m_field->isVisible())
        return;
    // The whole row is brought into view and not the field alone, so the time next to it stays in
    // sight.
    m_scroll->ensureWidgetVisible(m_field->parentWidget(), 0, 0);
}

void MemoTabList::restyle()
{
    if (m_tab == MemoStudy::Tab::chapters) {
        const PlayerSeam &player = m_model.player();
        // With another memo in the player the time is taken as -1, for which there is no current
        // chapter, and the rows stay dim.
        const double t = player.currentID() == m_memo.id ? player.currentTime() : -1;
        const std::optional<int> current = currentChapterIndex(m_chapters, t);
        // Leaves the rows alone while the current chapter is the same. The `styled` mark covers
        // new rows: after a rebuild with no current chapter both indexes are empty and equal, yet
        // the rows still need their first pass.
        if (current == m_current && !m_rows.isEmpty() && m_rows.first()->property("styled").toBool())
            return;
        m_current = current;
        for (int i = 0; i < m_rows.size(); ++i) {
            m_rows[i]->setProperty("styled", true);
            const double opacity = current == i ? 1.0 : 0.55;
            m_rows[i]->setProperty("current", current == i);
            for (QLabel *label : m_rows[i]->findChildren<QLabel *>())
                memoTabSetOpacity(label, opacity);
            // The start time too: the whole row stands out.
            for (TabularText *time : m_rows[i]->findChildren<TabularText *>())
                time->setColour([opacity](const QWidget *) { return memoTabCream(opacity); });
        }
    }
}

int MemoTabList::naturalHeight() const
{
    // Wrapped notes are taller in a narrower box, so the height is asked for the viewport's own
    // width; the floor of 1 covers a list not yet laid out.
    const int width = std::max(1, m_scroll->viewport()->width());
    if (m_column->hasHeightForWidth())
        return m_column->heightForWidth(width);
    return m_column->sizeHint().height();
}

// Builds one chapter row. The chapter is known by its start time throughout, compared exactly,
// both for the rename state and for storing a new label. The closures keep copies of what they
// need, since the row outlives the reference passed in.
MemoTabRow *MemoTabList::chapterRow(int index, const Chapter &chapter)
{
    auto *row = new MemoTabRow(m_inner);
    const double start = chapter.start;
    MemoStudy &study = m_model.study().study();
    filmMark(row, (QStringLiteral("chapter:row:") + QString::number(index)).toUtf8().constData());
    row->setToolTip(QStringLiteral("Click to play from here. Double click to rename."));
    const QString clock = markClockText(start);
    row->setAccessibleName(QStringLiteral("Play from ") + clock + QStringLiteral(", ") + chapter.label);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(memoTabPx(12));
    TabularText *time = memoTabTime(clock, 13, 0.55, row);
    time->setFixedWidth(memoTabPx(52));
    line->addWidget(time);
    const bool renaming = study.renamingChapter() == start;
    if (renaming) {
        const QString label = chapter.label;
        const Memo memo = m_memo;
        AppModel *model = &m_model;
        auto *field = new InkField(
            chapter.label, QString(), 48, 15 * interfaceScale(), false,
            [model, memo, start, label](const QString &typed) {
                // The rename state is cleared before the new label is stored, so a refresh caused
                // by the store builds a plain name and not another field. The closure holds the
                // model and copies, not this list.
                model->study().study().setRenamingChapter(std::nullopt);
                // Left as it was: nothing to store (a long stored name is not cut to 48).
                if (typed != label)
                    model->study().renameChapter(typed, start, memo);
            },
            [model] { model->study().study().setRenamingChapter(std::nullopt); }, row);
        field->opensPickedOut();
        filmMark(field, "chapter:field");
        m_field = field;
        line->addWidget(field, 1);
    } else {
        line->addWidget(memoTabRowName(chapter.label, 16, 0.55, row), 1);
    }
    const Chapter copy = chapter;
    row->blocked = [this, start] { return m_model.study().study().renamingChapter() == start; };
    row->onClick = [this, copy] { playFromChapter(copy, true); };
    row->onPress = [this, copy] { playFromChapter(copy, false); };
    const auto rename = [this, start] { m_model.study().study().setRenamingChapter(start); };
    row->onDoubleClick = rename;
    row->actions = {{QStringLiteral("Rename"), rename}};
    BrandMenuCatcher::attach(row, [rename](QPointF) {
        return BrandMenuItems{BrandMenuItem::action(QStringLiteral("Rename"),
                                                    BrandIcon::symbol(QStringLiteral("pencil"), IconMove::wiggle), rename)};
    });
    m_rows << row;
    return row;
}

// Plays the memo from the chapter's start. A memo already loaded jumps there at once; otherwise it
// is loaded first and played only when the load succeeds. Without a folder there is nothing to
// load from, so the call does nothing.
void MemoTabList::playFromChapter(const Chapter &chapter, bool checkRenaming)
{
    if (checkRenaming && m_model.study().study().renamingChapter() == chapter.start)
        return;
    if (!m_model.folder())
        return;
    m_model.arrivals().logSongPlay(m_memo);
    PlayerSeam &player = m_model.player();
    if (player.currentID() == m_memo.id && player.loaded()) {
        player.play(chapter.start);
        return;
    }
    if (player.load(m_memo, *m_model.folder()))
        player.play(chapter.start);
}

MemoTabRow *MemoTabList::noteRow(const TimeNote &note)
{
    auto *row = new MemoTabRow(m_inner);
    MemoStudy &study = m_model.study().study();
    const QUuid id = note.id;
    filmMark(row, (QStringLiteral("note:row:") + id.toString(QUuid::WithoutBraces).toUpper()).toUtf8().constData());
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(memoTabPx(10));
    TabularText *time = memoTabTime(noteTimeText(note), 13, 0.6, row);
    time->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    line->addWidget(time, 0, Qt::AlignTop);
    const std::optional<SongColour> colour = note.colour;
    auto *dot = new MemoTabPaint(QSize(memoTabPx(9), memoTabPx(9)), [colour](QPainter &p, const QRectF &r) {
        const double s = interfaceScale();
        p.setPen(Qt::NoPen);
        p.setBrush(colour ? songColour(*colour) : Tint::shared().accentColour().in(nullptr));
        p.drawEllipse(r);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(memoTabCream(0.6), 1 * s));
        // Inset by half the pen's width, so the ring lies inside the dot's rectangle: at scale 1
        // the 9 wide dot gets a ring 8 across under a pen of 1.
        p.drawEllipse(r.adjusted(0.5 * s, 0.5 * s, -0.5 * s, -0.5 * s));
    }, row);
    line->addWidget(dot, 0, Qt::AlignVCenter);
    // A note being edited at its flag keeps plain text here, so this list does not open a second
    // field on the same note.
    const bool editing = study.editingNote() == id && !study.editingAtFlag();
    const QString summary = note.text.isEmpty() ? QStringLiteral("Empty note") : note.text;
    row->setAccessibleName(noteTimeText(note) + QStringLiteral(", ") + summary);
    if (editing) {
        const TimeNote copy = note;
        // These callbacks go through the list itself, unlike those of the rename fields, which is
        // why the destructor has to abandon an open field.
        auto *field = new InkField(note.text, QStringLiteral("What to remember here"), 500, 15 * interfaceScale(), true,
                                   [this, copy](const QString &typed) { saveNote(copy, typed); },
                                   [this, copy] { cancelNote(copy); }, row);
        filmMark(field, "note:field");
        m_field = field;
        line->addWidget(field, 1);
    } else {
        QLabel *text = memoTabLabel(summary, Face::instrumentSansSemiBold, 15, note.text.isEmpty() ? 0.5 : 1.0, row);
        text->setWordWrap(true);
        line->addWidget(text, 1);
    }
    const auto startEditing = [this, id] {
        MemoStudy &s = m_model.study().study();
        // The place is set before the note, as in the menu: an earlier edit at a flag may have
        // left it true, and the row would then come up without a field.
        s.setEditingAtFlag(false);
        s.setEditingNote(id);
    };
    const QString memoID = m_memo.id;
    const auto remove = [this, id, memoID] { m_model.study().deleteTimeNote(id, memoID); };
    auto *tools = new QWidget(row);
    auto *toolLine = new QHBoxLayout(tools);
    toolLine->setContentsMargins(0, 0, 0, 0);
    // The two buttons stand in the row's own stack, 10 apart like its other items.
    toolLine->setSpacing(memoTabPx(10));
    toolLine->addWidget(new MemoTabIconButton(QStringLiteral("pencil"), 20, false, QStringLiteral("Edit this note"), startEditing, tools));
    toolLine->addWidget(new MemoTabIconButton(QStringLiteral("trash"), 20, false, QStringLiteral("Delete this note"), remove, tools));
    // Hidden buttons take no room, so the note's text has the full width until the pointer enters.
    tools->setVisible(false);
    line->addWidget(tools, 0, Qt::AlignTop);
    m_tools << tools;
    const double start = note.start;
    row->blocked = [this, id] { return m_model.study().study().editingNote() == id; };
    row->onClick = [this, start] {
        m_model.player().seek(start);
        m_model.study().study().reveal(start);
    };
    row->onPress = row->onClick;
    row->onDoubleClick = startEditing;
    row->actions = {{QStringLiteral("Edit"), startEditing}, {QStringLiteral("Delete"), remove}};
    // The hovered id is shared by the rows, so a leave clears it only while it is still this
    // row's; an entry into the next row is then not undone by a late leave. The buttons also stay
    // hidden while a note is being edited, this one or another.
    row->onHover = [this, id, tools](bool in) {
        if (in)
            m_hovered = id;
        else if (m_hovered == id)
            m_hovered.reset();
        tools->setVisible(m_hovered == id && !m_model.study().study().editingNote());
    };
    const TimeNote copy = note;
    BrandMenuCatcher::attach(row, [this, copy, memoID](QPointF) {
        return timeNoteMenuItems(copy, memoID, false, m_model);
    });
    m_rows << row;
    return row;
}

void MemoTabList::saveNote(const TimeNote &note, const QString &typed) { m_model.study().saveNoteEdit(note, m_memo.id, typed); }

void MemoTabList::cancelNote(const TimeNote &note) { m_model.study().cancelNoteEdit(note.id, m_memo.id); }

MemoTabRow *MemoTabList::snippetRow(const Snippet &snippet)
{
    auto *row = new MemoTabRow(m_inner);
    const QUuid id = snippet.id;
    filmMark(row, (QStringLiteral("snippet:row:") + id.toString(QUuid::WithoutBraces).toUpper()).toUtf8().constData());
    row->setToolTip(snippet.note && !snippet.note->isEmpty()
                        ? *snippet.note
                        : QStringLiteral("Click to pick it out on the waveform. Double click to rename."));
    const QString stretch = stretchLengthText(snippet.start, snippet.end);
    // A part is read between name and length only when there is one: Riff with the part Verse
    // gives `Riff, Verse, ` and then the length, without a part `Riff, ` and the length.
    row->setAccessibleName(snippet.name + QStringLiteral(", ") + snippet.part.value_or(QString())
                           + (snippet.part ? QStringLiteral(", ") : QString()) + stretch);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(memoTabPx(10));
    const Snippet copy = snippet;
    auto *play = new MemoTabIconButton(QStringLiteral("play.fill"), 22, true, QStringLiteral("Play ") + snippet.name,
                                       [this, copy] { m_model.demoActions().playAllSnippets({copy}); }, row);
    // Replaces the tool tip set by the button's constructor; the accessible name keeps the
    // snippet's name, so the play buttons can be told apart by ear.
    play->setToolTip(QStringLiteral("Play this snippet"));
    line->addWidget(play);
    const std::optional<SongColour> colour = snippet.colour;
    line->addWidget(new MemoTabPaint(QSize(memoTabPx(8), memoTabPx(20)), [colour](QPainter &p, const QRectF &r) {
        const double s = interfaceScale();
        p.fillPath(continuousRoundedRect(r, 2 * s), colour ? songColour(*colour) : Tint::shared().accentColour().in(nullptr));
        strokeInside(p, r, 2 * s, 1 * s, memoTabCream(0.6));
    }, row));
    const bool renaming = m_model.study().study().renamingSnippet() == id;
    if (renaming) {
        const QString name = snippet.name;
        AppModel *model = &m_model;
        auto *field = new InkField(
            snippet.name, QString(), 60, 15 * interfaceScale(), false,
            [model, id, name](const QString &typed) {
                // State first, then the store, as for a chapter. An unchanged name is not stored,
                // so one longer than the limit of 60 stays whole.
                model->study().study().setRenamingSnippet(std::nullopt);
                if (typed != name)
                    model->study().renameSnippet(id, typed);
            },
            [model] { model->study().study().setRenamingSnippet(std::nullopt); }, row);
        field->opensPickedOut();
        filmMark(field, "snippet:field");
        m_field = field;
        line->addWidget(field, 1);
    } else {
        // No stretch factor here, so the part's chip follows right after the name; the stretch
        // added further down takes the spare width and pushes the length to the right edge. While
        // renaming, the field itself takes that width.
        line->addWidget(memoTabRowName(snippet.name, 15, 1, row));
    }
    if (snippet.part && !snippet.part->isEmpty()) {
        QLabel *chip = memoTabLabel(*snippet.part, Face::instrumentSansSemiBold, 11, 1, row);
        QPalette palette = chip->palette();
        palette.setColor(QPalette::WindowText, memoScreenNavy());
        chip->setPalette(palette);
        // Set before the style sheet, whose radius is taken from the size hint with these margins
        // in it: a hint 18 tall gives 9.
        chip->setContentsMargins(memoTabPx(7), memoTabPx(2), memoTabPx(7), memoTabPx(2));
        // A capsule: its ends are half its height round.
        chip->setStyleSheet(QStringLiteral("background: #F5EEDD; border-radius: %1px;").arg(chip->sizeHint().height() / 2));
        chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        line->addWidget(chip);
    }
    if (!renaming)
        line->addStretch(1);
    line->addWidget(memoTabTime(stretch, 12, 0.6, row));
    const auto select = [this, copy] {
        MemoStudy &study = m_model.study().study();
        study.setSelection(TimeRange{copy.start, copy.end});
        study.reveal(copy.start);
    };
    const auto rename = [this, id] { m_model.study().study().setRenamingSnippet(id); };
    row->blocked = [this, id] { return m_model.study().study().renamingSnippet() == id; };
    row->onClick = select;
    row->onPress = select;
    row->onDoubleClick = rename;
    row->actions = {{QStringLiteral("Rename"), rename},
                    {QStringLiteral("Delete"), [this, id] { m_model.study().deleteSnippet(id); }}};
    BrandMenuCatcher::attach(row, [this, copy](QPointF) { return snippetMenuItems(copy, m_model, std::nullopt); });
    m_rows << row;
    return row;
}

// ---- the box ---------------------------------------------------------------------------------------

MemoTabs::MemoTabs(AppModel &model, const Memo &memo, QList<Chapter> chapters, QWidget *parent)
    : QWidget(parent), m_model(model), m_memo(memo), m_chapters(std::move(chapters)), m_tabRow(new QWidget(this)),
      m_box(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("MemoTabs"));
    filmMark(this, "memoscreen:box");
    const int pad = memoTabPx(14);
    m_box->setContentsMargins(pad, pad, pad, pad);
    m_box->setSpacing(memoTabPx(8));
    // As tall as its tabs.
    m_tabRow->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(m_tabRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(memoTabPx(18));
    m_box->addWidget(m_tabRow);
    refresh();
}

void MemoTabs::setMemo(const Memo &memo, QList<Chapter> chapters)
{
    // Compared before the members are overwritten. The list holds its own copies of the memo and
    // chapters, so a difference in id, duration or chapters means a new list; a difference
    // elsewhere in the memo keeps the present one. Unequal counts settle it early, which also
    // keeps the loop within both lists.
    const bool other = memo.id != m_memo.id || memo.duration != m_memo.duration || chapters.size() != m_chapters.size();
    bool chaptersChanged = other;
    for (int i = 0; !chaptersChanged && i < chapters.size(); ++i)
        chaptersChanged = chapters[i].start != m_chapters[i].start || chapters[i].label != m_chapters[i].label;
    m_memo = memo;
    m_chapters = std::move(chapters);
    if (chaptersChanged && m_list) {
        m_list->hide();
        m_list->deleteLater();
        m_list = nullptr;
    }
    refresh();
}

void MemoTabs::rebuildButtons()
{
    auto *row = static_cast<QHBoxLayout *>(m_tabRow->layout());
    // Deletion is put off because this can run inside the click of one of these very buttons,
    // which sets the tab. Taking items until none is left also removes the stretch at the end.
    while (QLayoutItem *item = row->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    m_buttons.clear();
    for (MemoStudy::Tab tab : m_offered) {
        auto *button = new MemoTabButton(tab, tab == m_shown, [this, tab] {
            MemoStudy &study = m_model.study().study();
            // Compares with the stored tab, not the shown one: with Chapters stored but Snippets
            // shown in its place, a click on Snippets still stores it.
            if (study.tab() != tab)
                study.setTab(tab);
        }, m_tabRow);
        button->setObjectName(QStringLiteral("MemoTab"));
        row->addWidget(button);
        button->show();
        m_buttons << button;
    }
    row->addStretch(1);
}

void MemoTabs::refresh()
{
    const bool hasChapters = !m_chapters.isEmpty();
    const QList<MemoStudy::Tab> offered = memoTabsOffered(hasChapters);
    const MemoStudy::Tab shown = memoTabShown(m_model.study().study().tab(), hasChapters);
    // Which tab is current is fixed when a button is made, so a change of tab makes the buttons
    // again. The empty check covers the first call, when the members may already match.
    if (offered != m_offered || shown != m_shown || m_buttons.isEmpty()) {
        m_offered = offered;
        m_shown = shown;
        rebuildButtons();
    }
    // Just the shown tab has a list, so switching drops the old one along with its scroll position
    // and an open field.
    if (!m_list || m_list->tab() != m_shown) {
        if (m_list) {
            m_list->hide();
            m_list->deleteLater();
        }
        m_list = new MemoTabList(m_model, m_memo, m_shown, m_shown == MemoStudy::Tab::chapters ? m_chapters : QList<Chapter>{}, this);
        m_box->addWidget(m_list, 1);
        m_list->show();
    } else {
        m_list->refresh();
    }
    reportHeight();
}

void MemoTabs::reportHeight()
{
    // Only the screen on show measures: a list never laid out would answer its first guess,
    // and two screens over one study would take the height from each other for ever.
    if (!m_list || !isVisible())
        return;
    const double content = std::ceil(double(m_list->naturalHeight()));
    MemoStudy &study = m_model.study().study();
    // Written only on a change: the new height can lay the screen out anew and lead back here, and
    // the equal value then ends the round.
    if (study.tabContent() != content)
        study.setTabContent(content);
}

void MemoTabs::paintEvent(QPaintEvent *)
{
    const double s = interfaceScale();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    painter.fillPath(continuousRoundedRect(box, 14 * s), memoScreenNavy());
    strokeInside(painter, box, 14 * s, 2 * s, Theme::ink.in(this));
}

} // namespace vellory
