/*
 * Gives the checks their yes-or-no tests and the short texts for their notes, keeping no state of
 * its own. The mark tests ask the shared FrameMarks at the moment of the call, so a check that
 * waits for a card has to ask again each time. The memo tests go by id, and the one that counts
 * new memos needs the set of ids taken before they arrived.
 */
#include "selfcheck/session26/group4_pieces.h"

#include "library/memo.h"
#include "model/app_model.h"
#include "songs/songs_model.h"
#include "ui/design/environment/film_director.h"

#include <QDir>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace vellory {

QHash<QString, QString> songMemoNames(const QUuid &songID, const SongsModel &songs)
{
    QHash<QString, QString> names;
    // An id met twice keeps the title of its later memo, since insert replaces the value.
    for (const Memo &memo : songs.memosOfSong(songID))
        names.insert(memo.id, memo.title);
    return names;
}

bool songRenameCardShown() { return FrameMarks::shared().contains(QStringLiteral("songrename:card")); }

bool marksAllShown(const QStringList &names)
{
    return std::all_of(names.cbegin(), names.cend(), [](const QString &name) { return FrameMarks::shared().contains(name); });
}

bool importTileMarksShown(int first, int last)
{
    for (int tile = first; tile <= last; ++tile) {
        if (!FrameMarks::shared().contains(QStringLiteral("import:tile:") + QString::number(tile)))
            return false;
    }
    return true;
}

bool cloudMissingCardShown()
{
    return marksAllShown({QStringLiteral("cloudmissing:web"), QStringLiteral("cloudmissing:app"),
                          QStringLiteral("cloudmissing:line")});
}

QStringList hostNames(const QList<QUrl> &urls)
{
    QStringList hosts;
    for (const QUrl &url : urls)
        hosts += url.host();
    return hosts;
}

bool allInImportedFolder(const QList<Memo> &memos, const QString &importedFolder)
{
    const QString folder = QDir::cleanPath(importedFolder);
    return std::all_of(memos.cbegin(), memos.cend(),
                       [&](const Memo &memo) { return QDir::cleanPath(memo.url).startsWith(folder); });
}

QList<Memo> memosNotIn(const QList<Memo> &memos, const QSet<QString> &ids)
{
    QList<Memo> kept;
    for (const Memo &memo : memos) {
        if (!ids.contains(memo.id))
            kept += memo;
    }
    return kept;
}

bool atLeastThreeNewMemos(const AppModel &model, const QSet<QString> &before)
{
    int fresh = 0;
    for (const Memo &memo : model.songs().allMemos()) {
        // The order of the two tests matters: `fresh` goes up only for an id that is not in
        // `before`. With ids a, b known and a, c, d, b, e in the model, it reaches 3 at e and
        // stops there.
        if (!before.contains(memo.id) && ++fresh >= 3)
            return true;
    }
    return false;
}

QStringList recordPickerRequest(bool foldersOnly, const QString &startFolder, const PickerOpenings &into)
{
    // With a null `into` the request goes unrecorded; the answer is the same empty list either
    // way, so no picked file ever comes back from here.
    if (into)
        into->append({foldersOnly, startFolder});
    return {};
}

CloudService::Place cloudPlaceFolder(bool first, const QString &firstFolder, const QString &secondFolder)
{
    return {CloudService::Place::Kind::folder, first ? firstFolder : secondFolder};
}

CloudService::Place cloudPlaceMissing() { return {CloudService::Place::Kind::missing, QString()}; }

QString sizeText(const QRectF &rect)
{
    return QString::number(qint64(rect.width())) + QStringLiteral(" by ") + QString::number(qint64(rect.height()));
}

QString tallyText(const QMap<QString, int> &counts, int total)
{
    QList<std::pair<QString, int>> items;
    // QMap walks in key order, and the stable sort below keeps that order among equal counts.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        items += {it.key(), it.value()};
    std::stable_sort(items.begin(), items.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    QStringList parts;
    for (const auto &[key, count] : items) {
        // Each share is rounded by itself, so the shares need not add up to 100: three keys with 1
        // each of 3 read 33% three times. 1 of 8 is 12.5 and reads 13%.
        const long percent = total < 1 ? 0 : std::lround(double(count) / double(total) * 100.0);
        parts += key + QLatin1Char(' ') + QString::number(count) + QStringLiteral(" (") + QString::number(percent) +
                 QStringLiteral("%)");
    }
    return parts.join(QStringLiteral(", "));
}

QString accentNoteName(AccentChoice choice) { return storedText(choice); }

QString accentColourText(AccentChoice choice)
{
    QColor wash = accentWash(false, choice).toRgb();
    // An invalid wash is written as white, #FFFFFF.
    if (!wash.isValid())
        wash = QColor(255, 255, 255);
    // The cast cuts and does not round: 0.5 gives 127.5, then 127, written 7F.
    const auto channel = [](double value) { return int(value * 255.0); };
    return QString::asprintf("%s #%02X%02X%02X", qPrintable(accentNoteName(choice)), channel(wash.redF()),
                             channel(wash.greenF()), channel(wash.blueF()));
}

bool isSettingsWindow(const QWidget *window)
{
    // The null test comes first, so a null window answers false.
    return window && window->isVisible() && window->objectName() == QLatin1String("settings");
}

} // namespace vellory
