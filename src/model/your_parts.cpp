/*
 * Holds the user's own part names in one record of two lists, and filters them for the part menus.
 * Each edit copies the record, changes the copy, and passes it through setFile and then save. A
 * name in the removed list stays hidden even if it is also an own part or comes in as an extra.
 * takePartOut adds an undo step by noting the record before the change.
 */
#include "model/your_parts.h"

#include "analysis/listening/part_names.h"
#include "songs/songs_model.h"
#include "store/state_file.h"

#include <QPointer>
#include <algorithm>

namespace vellory {

namespace {

bool same(const QString &a, const QString &b) { return a.toLower() == b.toLower(); }

bool containsSame(const QStringList &list, const QString &name)
{
    return std::any_of(list.cbegin(), list.cend(), [&](const QString &n) { return same(n, name); });
}

bool isFixedName(const QString &name) { return fixedPartChoices().contains(name); }

} // namespace

YourParts &YourParts::shared()
{
    // Never deleted, so references handed out stay valid until the process ends.
    static YourParts *store = new YourParts;
    return *store;
}

YourParts::YourParts(QObject *parent) : QObject(parent)
{
    if (std::optional<YourPartsFile> loaded = loadStateFile<YourPartsFile>(QString::fromLatin1(fileName)))
        m_file = *loaded;
}

void YourParts::setFile(const YourPartsFile &file)
{
    if (m_file == file)
        return;
    m_file = file;
    emit fileChanged();
}

void YourParts::save() { saveStateFile(m_file, QString::fromLatin1(fileName)); }

void YourParts::add(const QString &typed)
{
    const QString name = cleanPartName(typed);
    if (name.isEmpty() || isFixedName(name))
        return;
    YourPartsFile file = m_file;
    // Typing a taken-out name brings it back: with "Solo" in removed, the cleaned name "solo"
    // clears that entry and is appended to parts in its new spelling.
    if (containsSame(file.removed, name)) {
        file.removed.removeIf([&](const QString &n) { return same(n, name); });
        if (!containsSame(file.parts, name))
            file.parts.append(name);
    } else if (containsSame(file.parts, name)) {
        return;
    } else {
        file.parts.append(name);
    }
    setFile(file);
    save();
}

void YourParts::takeOut(const QString &name)
{
    YourPartsFile file = m_file;
    file.parts.removeIf([&](const QString &n) { return same(n, name); });
    // Noted even when the name was no own part, since an extra of that name would otherwise still
    // reach the menu. A second take-out adds nothing, so the record stays equal.
    if (!containsSame(file.removed, name))
        file.removed.append(name);
    setFile(file);
    save();
}

void YourParts::restore(const YourPartsFile &file)
{
    setFile(file);
    save();
}

QStringList YourParts::shownParts(const QStringList &extra) const
{
    return yourPartsList(m_file.parts, extra, m_file.removed);
}

QStringList YourParts::yourPartsList(const QStringList &own, QStringList extra, const QStringList &removed)
{
    std::sort(extra.begin(), extra.end()); // plain text order: capitals first
    QStringList taken;
    // Own names come first in stored order, then the sorted extras, and the first spelling met is
    // kept: after own "B section", the extra "b section" is dropped. The cast gives both pointers
    // the one type the braced list needs.
    for (const QStringList *list : {&own, const_cast<const QStringList *>(&extra)}) {
        for (const QString &name : *list) {
            if (isFixedName(name) || containsSame(removed, name) || containsSame(taken, name))
                continue;
            taken.append(name);
        }
    }
    return taken;
}

std::optional<QUuid> takePartOut(YourParts &parts, SongsModel &songs, const QString &name,
                                 const std::function<void(const QString &, const QUuid &)> &showToast)
{
    // Must be a copy: file() returns a reference to the record that takeOut is about to change.
    const YourPartsFile noted = parts.file();
    parts.takeOut(name);
    if (parts.file() == noted)
        return std::nullopt;
    QPointer<YourParts> store(&parts);
    // The undo step may outlive the store; the QPointer then reads null and the step does nothing.
    const QUuid token = songs.pushUndo([store, noted] {
        if (store)
            store->restore(noted);
    });
    if (showToast)
        showToast(QStringLiteral("\u201C") + name + QStringLiteral("\u201D is out of your parts."), token);
    return token;
}

bool yourPartsListExamplesHold()
{
    const QString b = QStringLiteral("B section"), middle = QStringLiteral("Middle eight");
    return YourParts::yourPartsList({b}, {QStringLiteral("Chorus"), middle, QStringLiteral("b section"), QStringLiteral("Other takes")}, {})
               == QStringList{b, middle}
           && YourParts::yourPartsList({b, middle}, {middle}, {QStringLiteral("middle eight")}) == QStringList{b}
           && YourParts::yourPartsList({}, {QStringLiteral("Verse"), QStringLiteral("Chorus")}, {}).isEmpty();
}

} // namespace vellory
