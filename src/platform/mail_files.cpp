#include "platform/mail_files.h"

#include <QProcess>
#include <QStandardPaths>

namespace vellory {
namespace {

struct MailForTests
{
    std::function<void(const QString &, const QStringList &)> started;
    std::function<bool()> available;
};

MailForTests &mailForTests()
{
    static MailForTests hooks;
    return hooks;
}

const QString kMailProgram = QStringLiteral("xdg-email");

} // namespace

void setMailWithFilesForTests(std::function<void(const QString &, const QStringList &)> started,
                              std::function<bool()> available)
{
    mailForTests() = {std::move(started), std::move(available)};
}

bool mailWithFilesAvailable()
{
    if (mailForTests().available)
        return mailForTests().available();
    return !QStandardPaths::findExecutable(kMailProgram).isEmpty();
}

QStringList mailWithFilesArguments(const QStringList &files)
{
    QStringList arguments;
    for (const QString &file : files)
        arguments << QStringLiteral("--attach") << file;
    return arguments;
}

bool mailWithFiles(const QStringList &files)
{
    if (files.isEmpty())
        return false;
    const QStringList arguments = mailWithFilesArguments(files);
    if (mailForTests().started) {
        mailForTests().started(kMailProgram, arguments);
        return true;
    }
    return QProcess::startDetached(kMailProgram, arguments);
}

} // namespace vellory
