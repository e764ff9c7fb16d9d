#include "platform/mail_handler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>

namespace vellory {

namespace {

const QString kMailto = QStringLiteral("x-scheme-handler/mailto");

QStringList folders(const char *variable, const QString &fallback)
{
    const QString value = qEnvironmentVariable(variable);
    return (value.isEmpty() ? fallback : value).split(QLatin1Char(':'), Qt::SkipEmptyParts);
}

QString home(const char *variable, const QString &fallback)
{
    const QString value = qEnvironmentVariable(variable);
    return value.isEmpty() ? QDir::homePath() + fallback : value;
}

// The default-application lists in the order the desktop reads them.
QStringList mimeAppsLists()
{
    QStringList desktops;
    for (const QString &desktop : qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        desktops.append(desktop.toLower());
    QStringList configFolders{home("XDG_CONFIG_HOME", QStringLiteral("/.config"))};
    configFolders += folders("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"));
    QStringList dataFolders{home("XDG_DATA_HOME", QStringLiteral("/.local/share"))};
    dataFolders += folders("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
    QStringList lists;
    const auto add = [&](const QString &folder) {
        for (const QString &desktop : desktops)
            lists.append(folder + QLatin1Char('/') + desktop + QStringLiteral("-mimeapps.list"));
        lists.append(folder + QStringLiteral("/mimeapps.list"));
    };
    for (const QString &folder : configFolders)
        add(folder);
    for (const QString &folder : dataFolders)
        add(folder + QStringLiteral("/applications"));
    return lists;
}

// The "key=value" entries of one [section] of a desktop-style file.
QStringList entries(const QString &path, const QString &section, const QString &key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text) || file.size() > 1024 * 1024)
        return {};
    QTextStream in(&file);
    bool inSection = false;
    QStringList found;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inSection = line == QLatin1Char('[') + section + QLatin1Char(']');
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (inSection && equals > 0 && line.left(equals).trimmed() == key)
            found.append(line.mid(equals + 1).trimmed());
    }
    return found;
}

// Where an installed desktop entry lives, by its id ("thunderbird.desktop").
QString desktopFile(const QString &id)
{
    if (id.isEmpty() || id.contains(QLatin1Char('/')) || !id.endsWith(QLatin1String(".desktop")))
        return {};
    QStringList dataFolders{home("XDG_DATA_HOME", QStringLiteral("/.local/share"))};
    dataFolders += folders("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
    for (const QString &folder : dataFolders) {
        const QString path = folder + QStringLiteral("/applications/") + id;
        if (QFile::exists(path))
            return path;
    }
    return {};
}

} // namespace

std::optional<QString> defaultMailtoAppName()
{
    for (const QString &list : mimeAppsLists()) {
        for (const QString &value : entries(list, QStringLiteral("Default Applications"), kMailto)) {
            for (const QString &id : value.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                const QString path = desktopFile(id.trimmed());
                if (path.isEmpty())
                    continue;
                const QStringList names = entries(path, QStringLiteral("Desktop Entry"), QStringLiteral("Name"));
                if (!names.isEmpty() && !names.first().isEmpty())
                    return names.first();
                return QFileInfo(path).completeBaseName();
            }
        }
    }
    return std::nullopt;
}

} // namespace vellory
