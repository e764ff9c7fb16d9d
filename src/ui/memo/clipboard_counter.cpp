/*
 * Counts the clipboard's change signals from construction on, so a count means something only next
 * to an earlier one from the same object.
 */
#include "ui/memo/clipboard_counter.h"

#include <QClipboard>
#include <QGuiApplication>

namespace vellory {

ClipboardCounter::ClipboardCounter(QObject *parent) : QObject(parent)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        connect(clipboard, &QClipboard::dataChanged, this, [this] { ++m_count; });
}

void ClipboardCounter::writeText(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    clipboard->clear();
    clipboard->setText(text);
}

} // namespace vellory
