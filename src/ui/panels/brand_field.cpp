/*
 * Supplies the one-line text input, with a transparent line edit laid over the face that
 * paintBrandInputFace draws. BrandFieldLine remembers its text when focus arrives, puts it back on
 * Esc and forgets it when focus leaves. Callers follow the text through textEdited, which Esc also
 * emits after a restore, so they need no separate signal for a cancelled edit.
 */
#include "ui/panels/brand_field.h"

#include "ui/design/tokens/kept_colour.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/ink_colour.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/panels/brand_editor.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <cmath>

namespace vellory {

BrandFieldLine::BrandFieldLine(QWidget *parent) : QLineEdit(parent)
{
    setFrame(false);
    setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
}

bool BrandFieldLine::event(QEvent *event)
{
    // Esc and Return belong to the input while it has focus, before any panel's shortcut.
    if (event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
            // An accepted override comes back as a normal key press, so keyPressEvent below sees
            // Esc and Return even where a panel has a shortcut on them.
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void BrandFieldLine::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Unchanged text is left alone, so Esc right after focusing reports no edit. The restore
        // must come before clearFocus, which empties m_before through focusOutEvent.
        if (m_before && *m_before != text()) {
            setText(*m_before);
            // setText emits textChanged but not textEdited. Without this line a caller listening
            // to textEdited would keep the abandoned text.
            emit textEdited(*m_before);
        }
        clearFocus();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        clearFocus();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void BrandFieldLine::focusInEvent(QFocusEvent *event)
{
    m_before = text();
    QLineEdit::focusInEvent(event);
}

void BrandFieldLine::focusOutEvent(QFocusEvent *event)
{
    m_before.reset();
    QLineEdit::focusOutEvent(event);
}

BrandField::BrandField(const QString &placeholder, QWidget *parent) : QWidget(parent), m_line(new BrandFieldLine(this))
{
    const double s = interfaceScale();
    setFixedHeight(int(std::lround(34 * s)));
    auto *layout = new QHBoxLayout(this);
    const int inset = int(std::lround(10 * s));
    // With no inset above or below, the line edit takes the full height, and QLineEdit centres its
    // text in it.
    layout->setContentsMargins(inset, 0, inset, 0);
    layout->addWidget(m_line);
    m_line->setPlaceholderText(placeholder);
    m_line->setFont(appFont(Face::instrumentSansRegular, 14 * s));
    keepColour(m_line, QPalette::PlaceholderText, inkColour(0.65));
    setFocusProxy(m_line);
}

void BrandField::paintEvent(QPaintEvent *) { paintBrandInputFace(this, QRectF(rect())); }

} // namespace vellory
