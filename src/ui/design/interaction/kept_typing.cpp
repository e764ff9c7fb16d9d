#include "ui/design/interaction/kept_typing.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTimer>

namespace vellory {

namespace {

// While views are made again, the keys leaving a field (the one that goes, or one made on the
// way and gone again) is not the user leaving it.
class QuietLeaving : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override { return event->type() == QEvent::FocusOut; }
};

// Whether `w` stands in `view`: neither it nor anything between them was put away (the rows
// of a view taken down are hidden before they go).
bool standing(const QWidget *w, const QWidget *view)
{
    for (; w && w != view; w = w->parentWidget())
        if (w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->testAttribute(Qt::WA_WState_Hidden))
            return false;
    return w == view;
}

// A field is known by its class and names; fields alike by the order they were made in.
QString kindOf(const QWidget *w)
{
    return QString::fromLatin1(w->metaObject()->className()) + QChar(0x1F) + w->objectName() + QChar(0x1F)
           + w->accessibleName();
}

QList<QWidget *> standingAlike(QWidget *view, const QString &kind)
{
    QList<QWidget *> found;
    for (QWidget *w : view->findChildren<QWidget *>())
        if (kindOf(w) == kind && standing(w, view))
            found << w;
    return found;
}

void goOnIn(QWidget *field, const KeptTyping::Place &place)
{
    field->setFocus(Qt::OtherFocusReason);
    if (auto *line = qobject_cast<QLineEdit *>(field)) {
        if (line->text() != place.text) {
            line->setText(place.text);
            // Told as typed, so the field's own rules and savers see it as the user's.
            emit line->textEdited(line->text());
        }
        line->setSelection(place.anchor, place.cursor - place.anchor);
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(field)) {
        if (plain->toPlainText() != place.text)
            plain->setPlainText(place.text);
        QTextCursor cursor = plain->textCursor();
        const int end = int(plain->toPlainText().size());
        cursor.setPosition(std::min(place.anchor, end));
        cursor.setPosition(std::min(place.cursor, end), QTextCursor::KeepAnchor);
        plain->setTextCursor(cursor);
    }
    if (place.before.isValid() && field->metaObject()->indexOfProperty("textBefore") >= 0)
        field->setProperty("textBefore", place.before);
}

// A field a layout puts on screen shows a turn or two after its view is made.
void goOnWhenShown(QPointer<QWidget> view, const KeptTyping::Place &place, int turns)
{
    if (!view)
        return;
    const QList<QWidget *> fields = standingAlike(view, place.kind);
    if (place.index >= fields.size())
        return;
    QWidget *field = fields[place.index];
    if (field->isVisible()) {
        goOnIn(field, place);
        return;
    }
    if (turns > 0)
        QTimer::singleShot(0, view, [view, place, turns] { goOnWhenShown(view, place, turns - 1); });
}

} // namespace

KeptTyping::KeptTyping(QWidget *view)
{
    QWidget *focus = QApplication::focusWidget();
    if (!view || !focus || !view->isAncestorOf(focus) || !standing(focus, view))
        return;
    Place place;
    if (auto *line = qobject_cast<QLineEdit *>(focus)) {
        place.text = line->text();
        place.cursor = line->cursorPosition();
        place.anchor = place.cursor;
        if (line->hasSelectedText())
            place.anchor = place.cursor == line->selectionStart() ? line->selectionEnd() : line->selectionStart();
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(focus)) {
        place.text = plain->toPlainText();
        place.cursor = plain->textCursor().position();
        place.anchor = plain->textCursor().anchor();
    } else {
        return;
    }
    place.kind = kindOf(focus);
    place.index = int(standingAlike(view, place.kind).indexOf(focus));
    if (focus->metaObject()->indexOfProperty("textBefore") >= 0)
        place.before = focus->property("textBefore");
    m_place = place;
    m_left = focus;
    m_quiet = std::make_unique<QuietLeaving>();
    qApp->installEventFilter(m_quiet.get());
}

KeptTyping::~KeptTyping()
{
    if (m_quiet)
        qApp->removeEventFilter(m_quiet.get());
}

void KeptTyping::giveTo(QWidget *view)
{
    // The field itself still there: nothing was made again around it.
    if (!m_place || !view || (m_left && standing(m_left, view)))
        return;
    const Place place = *m_place;
    QPointer<QWidget> remade = view;
    // After the turn in which the new view takes the keys and picks out its text itself.
    QTimer::singleShot(0, view, [remade, place] { goOnWhenShown(remade, place, 3); });
}

} // namespace vellory
