/*
 * Sends a note to the log first and then to a text file, so the log has it even when the file
 * can't be opened.
 */
#include "platform/harness_note.h"

#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <mutex>

namespace vellory {

QString harnessNotesPath() { return QDir(dataFolder()).filePath(QStringLiteral("eval/test-notes.txt")); }

void harnessNote(const QString &text)
{
    appLogger().log("%{public}s", text);
    static std::mutex appending;
    // The time is read under this lock too, so lines from several threads go in one at a time, in
    // the order they were stamped.
    std::lock_guard guard(appending);
    const QString path = harnessNotesPath();
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    const QString line = Clock::shared().now().toString(Qt::ISODate) + QLatin1Char(' ') + text + QLatin1Char('\n');
    file.write(line.toUtf8());
}

void exampleNote(const QString &text)
{
    if (isSelfCheckBuild())
        harnessNote(text);
    else
        appLogger().log("%{public}s", text);
}

} // namespace vellory
