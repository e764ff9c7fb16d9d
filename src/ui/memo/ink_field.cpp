/*
 * Wraps a one-line or a multi-line Qt editor in a drawn box and ends the edit exactly once, by
 * saving or by cancelling. Each user edit passes through userChanged(), which trims the text to
 * what the field allows, and a tall field then fits its height to its wrapped lines. An event
 * filter on the editor turns Return, Escape and loss of focus into finishSaving() or
 * finishCancelling(). Both check and set m_done, so whichever comes first wins.
 */
#include "ui/memo/ink_field.h"

#include "study/marks_rules.h"
#include "ui/design/interaction/picked_out.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/memo/memo_screen_colours.h"

#include <QAbstractTextDocumentLayout>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <cmath>

namespace vellory {

namespace {

QPalette inkFieldPalette(const QPalette &base)
{
    QPalette palette = base;
    const QColor cream = memoScreenCream();
    QColor faint = cream;
    faint.setAlphaF(0.5);
    // All three groups get the same colours, so the text looks the same when the window is
    // inactive. The clear backgrounds let the box from paintEvent() show through.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Text, cream);
        palette.setColor(group, QPalette::WindowText, cream);
        palette.setColor(group, QPalette::PlaceholderText, faint);
        palette.setColor(group, QPalette::Base, Qt::transparent);
        palette.setColor(group, QPalette::Window, Qt::transparent);
        palette.setColor(group, QPalette::Highlight, QColor(245, 238, 221, 90));
        palette.setColor(group, QPalette::HighlightedText, cream);
    }
    return palette;
}

bool inkFieldIsSubmitKey(const QKeyEvent *key, bool tall)
{
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    // A tall field takes Shift+Return as a new line.
    return !(tall && (key->modifiers() & Qt::ShiftModifier));
}

} // namespace

// Drops control characters first and counts afterwards, so they don't use up the limit: "ab", a
// line break and "cd" with a limit of 3 give "abc" in a one-line field. A tall field keeps the
// line break, but tabs go in both kinds. A negative limit counts as 0.
QString inkFieldLimited(const QString &typed, int limit, bool tall)
{
    QString kept;
    kept.reserve(typed.size());
    for (QChar c : typed) {
        if (c.category() == QChar::Other_Control && !(tall && c == QLatin1Char('\n')))
            continue;
        kept.append(c);
    }
    if (characterCount(kept) > limit)
        kept = firstCharacters(kept, std::max(0, limit));
    return kept;
}

InkField::InkField(const QString &start, const QString &prompt, int limit, double size, bool tall,
                   std::function<void(const QString &)> save, std::function<void()> cancel, QWidget *parent)
    : QWidget(parent), m_start(start), m_limit(limit), m_size(size), m_tall(tall), m_save(std::move(save)),
      m_cancel(std::move(cancel))
{
    setObjectName(QStringLiteral("InkField"));
    const double s = interfaceScale();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(int(std::lround(6 * s)), int(std::lround(3 * s)), int(std::lround(6 * s)),
                               int(std::lround(3 * s)));
    layout->setSpacing(0);
    const QFont font = appFont(Face::instrumentSansSemiBold, size);
    m_filling = true;
    if (tall) {
        m_plain = new QPlainTextEdit(this);
        m_plain->setFrameShape(QFrame::NoFrame);
        m_plain->setFont(font);
        m_plain->setPalette(inkFieldPalette(m_plain->palette()));
        m_plain->viewport()->setAutoFillBackground(false);
        m_plain->setAutoFillBackground(false);
        m_plain->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_plain->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_plain->setPlaceholderText(prompt);
        m_plain->setContextMenuPolicy(Qt::NoContextMenu);
        m_plain->document()->setDocumentMargin(0);
        m_plain->setPlainText(start);
        m_plain->moveCursor(QTextCursor::End);
        m_plain->installEventFilter(this);
        m_plain->setAccessibleName(prompt.isEmpty() ? QStringLiteral("Text") : prompt);
        // This signal also fires when the code sets the text, so m_filling tells the two apart.
        // The height is fitted in either case.
        connect(m_plain, &QPlainTextEdit::textChanged, this, [this] {
            if (!m_filling)
                userChanged();
            fitHeight();
        });
        layout->addWidget(m_plain);
    } else {
        m_line = new QLineEdit(this);
        m_line->setFrame(false);
        m_line->setFont(font);
        m_line->setPalette(inkFieldPalette(m_line->palette()));
        m_line->setAutoFillBackground(false);
        m_line->setPlaceholderText(prompt);
        m_line->setContextMenuPolicy(Qt::NoContextMenu);
        m_line->setTextMargins(0, 0, 0, 0);
        m_line->setText(start);
        m_line->installEventFilter(this);
        m_line->setAccessibleName(prompt.isEmpty() ? QStringLiteral("Name") : prompt);
        // Unlike textChanged, textEdited stays quiet on setText(), so this branch needs no check
        // of m_filling.
        connect(m_line, &QLineEdit::textEdited, this, [this] { userChanged(); });
        layout->addWidget(m_line);
    }
    m_filling = false;
    // Focus given to the field goes on to the editor, whose events the filter watches.
    setFocusProxy(editor());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    fitHeight();
}

QWidget *InkField::editor() const
{
    if (m_plain)
        return m_plain;
    return m_line;
}

QString InkField::text() const { return m_plain ? m_plain->toPlainText() : m_line->text(); }

void InkField::userChanged()
{
    m_edited = true;
    const QString typed = text();
    const QString kept = inkFieldLimited(typed, m_limit, m_tall);
    // Text that is already within the rules is left alone, because setting it again would lose the
    // editor's undo history.
    if (kept == typed)
        return;
    // Without this, setPlainText() below would come straight back here through textChanged.
    m_filling = true;
    if (m_line) {
        // Setting the text moves the cursor, so its place is put back, held within the shorter
        // text: a cursor at 9 with 8 characters kept lands at 8.
        const int at = std::min<int>(m_line->cursorPosition(), int(kept.size()));
        m_line->setText(kept);
        m_line->setCursorPosition(at);
    } else {
        const int at = std::min<int>(m_plain->textCursor().position(), int(kept.size()));
        m_plain->setPlainText(kept);
        QTextCursor cursor = m_plain->textCursor();
        cursor.setPosition(at);
        m_plain->setTextCursor(cursor);
    }
    m_filling = false;
}

int InkField::lineHeight() const { return QFontMetrics(appFont(Face::instrumentSansSemiBold, m_size)).lineSpacing(); }

// Adds up the wrapped lines of each paragraph. One not laid out yet may report 0 lines and counts
// as 1. Paragraphs of 2 and 1 lines give 3, while a text of 6 lines stops at 4 and scrolls inside
// the editor.
int InkField::shownLines() const
{
    if (!m_plain)
        return 1;
    int lines = 0;
    for (QTextBlock block = m_plain->document()->begin(); block.isValid(); block = block.next())
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    return std::clamp(lines, 1, 4);
}

void InkField::fitHeight()
{
    const QMargins margins = layout()->contentsMargins();
    const int lines = shownLines();
    const int editorHeight = lines * lineHeight() + (m_line ? 2 : 0);
    if (m_plain)
        m_plain->setFixedHeight(editorHeight);
    setFixedHeight(editorHeight + margins.top() + margins.bottom());
}

QSize InkField::sizeHint() const
{
    const QMargins margins = layout()->contentsMargins();
    return {int(std::lround(120 * interfaceScale())), height() > 0 ? height() : lineHeight() + margins.top() + margins.bottom()};
}

QSize InkField::minimumSizeHint() const { return {int(std::lround(40 * interfaceScale())), sizeHint().height()}; }

void InkField::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A field that has already saved or cancelled doesn't take the focus back when shown again.
    if (!m_done)
        editor()->setFocus(Qt::OtherFocusReason);
    if (m_line && m_pickedOut)
        pickOutWholeText(m_line);
    else if (m_line)
        m_line->end(false);
    // The wrapped line count is known only once the editor has its width.
    QTimer::singleShot(0, this, [this] { fitHeight(); });
}

void InkField::paintEvent(QPaintEvent *)
{
    const double s = interfaceScale();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    QColor fill = memoScreenCream();
    fill.setAlphaF(0.12);
    painter.fillPath(continuousRoundedRect(box, 5 * s), fill);
    QColor edge = memoScreenCream();
    edge.setAlphaF(0.7);
    strokeInside(painter, box, 5 * s, 1.5 * s, edge);
}

bool InkField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != editor())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // Return and Esc belong to the field while it edits, not to the screen's shortcuts.
        auto *key = static_cast<QKeyEvent *>(event);
        // Accepting the override makes Qt deliver the key as an ordinary press, which the next
        // case handles.
        if (key->key() == Qt::Key_Escape || inkFieldIsSubmitKey(key, m_tall)) {
            event->accept();
            return true;
        }
        break;
    }
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape) {
            finishCancelling();
            return true;
        }
        // Returning true keeps the key from the editor, so a tall field doesn't also add a line
        // break.
        if (inkFieldIsSubmitKey(key, m_tall)) {
            finishSaving();
            return true;
        }
        break;
    }
    case QEvent::FocusOut: {
        // A menu popping up over the field, or the window losing the keyboard (another app,
        // the window closing), is not the user leaving it.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && !m_done) {
            finishSaving(); // may have deleted this field
            return false;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void InkField::finishSaving()
{
    if (m_done)
        return;
    // Set before the callback runs, since that may take the focus away, and the FocusOut would
    // then save a second time.
    m_done = true;
    // Left unchanged, the stored text comes back whole, however long it is.
    const QString typed = m_edited ? text() : m_start;
    // Calls a copy, so the function outlives the field if the callback deletes it. No member may
    // be touched after the call.
    if (auto save = m_save)
        save(typed);
}

void InkField::finishCancelling()
{
    if (m_done)
        return;
    // The flag matters even more here: a focus loss during the cancel would otherwise save the
    // text the user gave up.
    m_done = true;
    if (auto cancel = m_cancel)
        cancel();
}

} // namespace vellory
