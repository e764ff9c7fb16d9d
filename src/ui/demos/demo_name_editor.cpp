#include "ui/demos/demo_name_editor.h"

#include "platform/assert_main_thread.h"
#include "ui/design/tokens/fonts.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <optional>

namespace vellory {

namespace {

// How an event on the field ends the rename: saved (Return, Enter, the focus leaving) or
// cancelled (Escape); nothing for any other event.
std::optional<bool> demoNameFieldEnds(const QEvent *event)
{
    if (event->type() == QEvent::FocusOut)
        return true;
    if (event->type() != QEvent::KeyPress)
        return std::nullopt;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return true;
    if (key == Qt::Key_Escape)
        return false;
    return std::nullopt;
}

} // namespace

DemoNameEditor::DemoNameEditor(QWidget *host, QBoxLayout *row, double fontSize)
    : m_label(new QLabel(host)), m_field(new QLineEdit(host))
{
    const QFont font = appFont(Face::instrumentSansBold, fontSize);
    m_label->setFont(font);
    m_field->setFont(font);
    m_field->setPlaceholderText(QStringLiteral("Demo name"));
    m_field->setFrame(false);
    m_field->hide();
    m_field->installEventFilter(this);
    row->addWidget(m_label);
    row->addWidget(m_field);
}

void DemoNameEditor::setName(const QString &name)
{
    assertMainThread();
    m_label->setText(name);
}

void DemoNameEditor::start(const QString &name)
{
    assertMainThread();
    m_renaming = true;
    m_field->setText(name);
    m_label->hide();
    m_field->show();
    QTimer::singleShot(0, m_field, [field = m_field] { field->setFocus(); });
}

void DemoNameEditor::end(bool commit)
{
    // Hiding the field moves the focus away: that second ending is not a save.
    if (!m_renaming)
        return;
    m_renaming = false;
    m_field->hide();
    m_label->show();
    if (commit)
        Q_EMIT committed(m_field->text());
}

bool DemoNameEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field) {
        // The keys that end a rename go no further: Escape in the field never reaches the host.
        if (const std::optional<bool> save = demoNameFieldEnds(event)) {
            end(*save);
            if (event->type() == QEvent::KeyPress)
                return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vellory
