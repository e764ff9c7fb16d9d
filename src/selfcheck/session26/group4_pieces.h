#pragma once
// The small pieces the group-4 checks share: mark tests, library and file tests, texts for
// notes, the settings-window test and the places the import check hands the cloud screens.
// Main thread, but for the pure texts.
#include "model/import/cloud_service.h"
#include "ui/design/tokens/accent_choice.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>
#include <memory>
#include <utility>

class QWidget;

namespace vellory {

class AppModel;
class SongsModel;
struct Memo;

// Memo id -> title as the songs model gives it, for the memos of the song.
QHash<QString, QString> songMemoNames(const QUuid &songID, const SongsModel &songs);

// Frame marks: "songrename:card"; every name of the list (true for none); "import:tile:N"
// for N from `first` to `last`, stopping at the first missing (true when last < first);
// the three marks of the missing-service card.
bool songRenameCardShown();
bool marksAllShown(const QStringList &names);
bool importTileMarksShown(int first, int last);
bool cloudMissingCardShown();

// The host of each URL, "" for one without a host.
QStringList hostNames(const QList<QUrl> &urls);

// Every memo's file lies in `importedFolder` (cleaned paths, compared as text); true for none.
bool allInImportedFolder(const QList<Memo> &memos, const QString &importedFolder);
QList<Memo> memosNotIn(const QList<Memo> &memos, const QSet<QString> &ids);
bool atLeastThreeNewMemos(const AppModel &model, const QSet<QString> &before);

// One picker request the import sheet made: folders only, and the folder it starts at.
using PickerOpenings = std::shared_ptr<QList<std::pair<bool, QString>>>;
QStringList recordPickerRequest(bool foldersOnly, const QString &startFolder, const PickerOpenings &into);

CloudService::Place cloudPlaceFolder(bool first, const QString &firstFolder, const QString &secondFolder);
CloudService::Place cloudPlaceMissing();

// "412 by 180": each side cut to a whole number.
QString sizeText(const QRectF &rect);

// "a 3 (50%), b 2 (33%)": each key with its count and its share of `total` (nearest whole
// percent, halves up; 0 below a total of 1), largest count first (ties in key order).
QString tallyText(const QMap<QString, int> &counts, int total);

// "blue #C9D3FF": the accent's light pale step in sRGB, each channel cut to 0…255.
QString accentColourText(AccentChoice choice);
// "blue", "red", …: the accent as the notes name it.
QString accentNoteName(AccentChoice choice);

// A shown window named "settings", as the page guard tells it.
bool isSettingsWindow(const QWidget *window);

} // namespace vellory
