#pragma once
// The system clipboard with a change count: raised whenever the clipboard's contents change,
// here or in another app, so a snippet copy can tell whether it still lies there.
#include <QObject>
#include <QString>

namespace vellory {

class ClipboardCounter : public QObject
{
    Q_OBJECT

public:
    explicit ClipboardCounter(QObject *parent = nullptr);

    qint64 changeCount() const { return m_count; }
    // Clears the clipboard and puts `text` there as plain text.
    void writeText(const QString &text);

private:
    qint64 m_count = 0;
};

} // namespace vellory
