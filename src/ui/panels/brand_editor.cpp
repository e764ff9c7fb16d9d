/*
 * Supplies the multi-line text input and the painted face it shares with the one-line field.
 * BrandEditor paints the face and the placeholder, while the transparent BrandEditorText inside it
 * holds the text and handles the keys. The text held at focus arrival is kept for as long as focus
 * lasts: Esc puts it back, and losing focus drops it. Ending an edit is done by clearing the
 * focus, so the restore has to come first.
 */
#include "ui/panels/brand_editor.h"

#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/ink_colour.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"

#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace vellory {
namespace {

// Rounds to whole pixels for layout: 13 points at scale 1.25 is 16.25, giving 16. Font sizes skip
// this and keep their fraction.
int brandEditorPixels(double points) { return int(std::lround(points * interfaceScale())); }

} // namespace

void paintBrandInputFace(QWidget *widget, const QRectF &rect)
{
    const double s = interfaceScale();
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(continuousRoundedRect(rect, 8 * s), Theme::buttonFill.in(widget));
    strokeInside(painter, rect, 8 * s, 1.5 * s, Theme::ink.in(widget));
}

BrandEditorText::BrandEditorText(bool returnIsNewLine, QWidget *parent)
    : QPlainTextEdit(parent), m_returnIsNewLine(returnIsNewLine)
{
    setFrameShape(QFrame::NoFrame);
    // Tab moves to the next control, so a tab character can't be typed here.
    setTabChangesFocus(true);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    // The frame, the viewport and the widget itself must all leave their ground unpainted, or they
    // would cover the face and the placeholder that the parent draws.
    setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
}

bool BrandEditorText::event(QEvent *event)
{
    // Esc and Return belong to the input while it has focus, before any panel's shortcut.
    if (event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Accepting the override makes Qt deliver the key as an ordinary press to
            // keyPressEvent instead of firing a shortcut, such as the one with which DetailPanel
            // closes on Esc.
            event->accept();
            return true;
        }
    }
    return QPlainTextEdit::event(event);
}

void BrandEditorText::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // This must come before clearFocus, whose focusOutEvent empties m_before. setPlainText
        // emits textChanged, so a listener that saved the typed text hears of the restored one
        // too.
        if (m_before)
            setPlainText(*m_before);
        clearFocus();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // With m_returnIsNewLine false, Return alone ends editing, while Shift+Return or
        // Alt+Return adds a line. With it true, each of them adds a line.
        const bool newLine = m_returnIsNewLine || (event->modifiers() & (Qt::ShiftModifier | Qt::AltModifier));
        if (!newLine) {
            clearFocus();
            event->accept();
            return;
        }
        // A plain line break, whatever modifier asked for it.
        insertPlainText(QStringLiteral("\n"));
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void BrandEditorText::focusInEvent(QFocusEvent *event)
{
    // Each arrival of focus sets a new point to go back to, also when focus returns from another
    // window. Esc therefore undoes just what was typed since then.
    m_before = toPlainText();
    QPlainTextEdit::focusInEvent(event);
}

void BrandEditorText::focusOutEvent(QFocusEvent *event)
{
    m_before.reset();
    QPlainTextEdit::focusOutEvent(event);
}

BrandEditor::BrandEditor(const QString &placeholder, double height, bool returnIsNewLine, QWidget *parent)
    : QWidget(parent), m_placeholder(placeholder), m_editor(new BrandEditorText(returnIsNewLine, this))
{
    setFixedHeight(brandEditorPixels(height));
    auto *layout = new QVBoxLayout(this);
    const int inset = brandEditorPixels(8);
    layout->setContentsMargins(inset, inset, inset, inset);
    layout->addWidget(m_editor);
    m_editor->setFont(appFont(Face::instrumentSansRegular, 14 * interfaceScale()));
    // Without the document's own margin, the layout's inset is the one space between the edge and
    // the text.
    m_editor->document()->setDocumentMargin(0);
    m_editor->setAccessibleName(placeholder);
    // Focus given to the outer widget goes to the text, so callers can treat the pair as one
    // control.
    setFocusProxy(m_editor);
    // The placeholder belongs to this widget's painting, so the editor repainting itself would not
    // make it come or go.
    connect(m_editor, &QPlainTextEdit::textChanged, this, qOverload<>(&QWidget::update));
}

bool BrandEditor::placeholderShown() const { return m_editor->document()->isEmpty(); }

void BrandEditor::paintEvent(QPaintEvent *)
{
    paintBrandInputFace(this, QRectF(rect()));
    if (!placeholderShown())
        return;
    // Drawn beneath the editor, whose background is clear, so clicks still reach it.
    QPainter painter(this);
    painter.setFont(m_editor->font());
    painter.setPen(inkColour(0.45).in(this));
    const QRect room = rect().adjusted(brandEditorPixels(13), brandEditorPixels(8), -brandEditorPixels(13),
                                       -brandEditorPixels(8));
    painter.drawText(room, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_placeholder);
}

} // namespace vellory
