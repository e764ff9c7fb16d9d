#pragma once
// The enumerations of the app model and their stored texts.
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>
#include <variant>

namespace vellory {

enum class Screen { starting, welcome, greeting, sorting, songs };
// The screen as the diagnostics' notes name it: "starting", "welcome", "greeting", "sorting", "songs".
QString noteText(Screen screen);

// The page of the main window; stored as "Home", "Songs", "Connections", "Sounds", "All".
enum class AppTab { home, songs, connections, heard, all };
const QList<AppTab> &allAppTabs();
QString storedText(AppTab tab);
std::optional<AppTab> appTabFromStoredText(const QString &text);

// The sheets and sheet-like states the main window presents, in the order it presents them.
enum class AppSheet {
    tidy, feedback, import, whatHappened, wrapped, askingStopBuild, removeConfirm,
    newMemos, recentlyDeleted, deletedWarning, looksEmpty
};
inline constexpr AppSheet kAllAppSheets[] = {
    AppSheet::tidy,          AppSheet::feedback,        AppSheet::import,
    AppSheet::whatHappened,  AppSheet::wrapped,         AppSheet::askingStopBuild,
    AppSheet::removeConfirm, AppSheet::newMemos,        AppSheet::recentlyDeleted,
    AppSheet::deletedWarning, AppSheet::looksEmpty};

// The memo list order; stored as "Date", "Length", "Tempo", "Key", "Name".
enum class MemoSort { date, length, tempo, key, name };
const QList<MemoSort> &allMemoSorts();
QString storedText(MemoSort sort);
std::optional<MemoSort> memoSortFromStoredText(const QString &text);

// The songs grid order; "Closest to done" and "A to Z", anything else is Recent.
enum class SongSort { recent, closest, name };
QString storedText(SongSort sort);
SongSort songSortFromStoredText(const QString &text);

// What the side panel shows.
struct Detail
{
    enum class Kind { memo, song, helpFinish };
    Kind kind = Kind::memo;
    QString memoID; // memo
    QUuid songID;   // song, helpFinish

    static Detail memo(const QString &id) { return {Kind::memo, id, {}}; }
    static Detail song(const QUuid &id) { return {Kind::song, {}, id}; }
    static Detail helpFinish(const QUuid &id) { return {Kind::helpFinish, {}, id}; }
    bool operator==(const Detail &) const = default;
};

// What the Rename command would rename in place: one memo or one song.
struct RenameTarget
{
    enum class Kind { memo, song };
    Kind kind = Kind::song;
    QString memoID;
    QUuid songID;
    bool operator==(const RenameTarget &) const = default;
};

// A remove awaiting the user's confirmation.
struct RemoveRequest
{
    QUuid id;
    QStringList memoIDs;
    bool operator==(const RemoveRequest &) const = default;
};

// The card in the window corner.
struct CornerCard
{
    enum class Kind { done, connections };
    Kind kind = Kind::done;
    int count = 0;
    bool operator==(const CornerCard &) const = default;
};

} // namespace vellory
