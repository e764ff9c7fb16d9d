#pragma once
// The seams between the app model and the parts it drives that have not landed yet (the
// Listener, the player, import sources, the connections engine, memo marks). Each holds
// the least behaviour the model needs; the real part takes its place behind the same calls.
// The library read, the folder scan and the first sort are real (src/library, src/songs)
// but go through the same seam, so tests can hold or fail them.
#include "analysis/features/analysis_result.h"
#include "analysis/goodbits/junk_profile.h"
#include "analysis/listening/style_sound.h"
#include "analysis/stems/chapter.h"
#include "analysis/stems/stem_file.h"
#include "library/folder_scan.h"
#include "library/memo.h"
#include "library/memo_library.h"
#include "model/model_records.h"
#include "platform/result.h"
#include "songs/sort_state.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

namespace vellory {


// What the Listener keeps and how it is started. A stand-in: plain stores, start recorded.
class ListenerSeam
{
public:
    virtual ~ListenerSeam() = default;

    QMap<QString, AnalysisResult> keptAnalysis;
    int analysisRevision = 0;
    QMap<QString, QStringList> keptLabels;
    QMap<QString, StemRecord> keptStems;
    QMap<QString, QList<Chapter>> keptChapters;
    QMap<QString, JunkProfile> junkProfiles;
    QMap<QString, StyleSound> styles; // the style profiles (Styles)

    struct StartCall
    {
        QStringList memoIDs;
        QString folder;
        std::optional<int> newCount;
    };
    QList<StartCall> starts;

    virtual void start(const QList<Memo> &memos, const QString &folder, std::optional<int> newCount)
    {
        QStringList ids;
        for (const Memo &m : memos)
            ids.append(m.id);
        starts.append({ids, folder, newCount});
    }
    virtual bool isIdle() const { return true; }
};

// The memo player, as far as the model drives it.
class PlayerSeam
{
public:
    virtual ~PlayerSeam() = default;
    std::optional<QString> currentID;
    std::function<void()> onCouldNotOpen;
    virtual void unload() { currentID.reset(); }
};

// Background work and the neighbours that are not built yet. Every function runs where the
// model says: the `read…`, `scan…` and `group…` ones on a pool thread, the rest on the main one.
struct AppServices
{
    std::function<Result<MemoLibrary::LoadResult>(const QString &folder, const QSet<QString> &known)> readLibrary;
    std::function<Result<FolderScan>(const QString &folder)> scanFolder;
    std::function<int(const QString &folder)> countRecentlyDeleted;
    std::function<SortState(const QList<Memo> &memos)> groupFirstSort;
    // Import sources: how many recordings they hold and their extensions; their memos.
    std::function<std::pair<int, QMap<QString, int>>()> countImported;
    std::function<QList<Memo>(const QList<Memo> &read, const QSet<QString> &known)> readImportSources;
    // The user's own chapters of a memo (memo marks).
    std::function<std::optional<QList<Chapter>>(const QString &memoID)> userChapters;
    // Whether the stems of a memo are older than its recording.
    std::function<bool(const QString &memoID, const QString &recordingPath)> stemsAreOutdated;
    // Whether the stem files exist on disk.
    std::function<bool(const QString &memoID)> stemFilesExist;
    std::function<bool()> stemsAvailable;
    // Memo marks: the memo screen's own state is reset when it closes.
    std::function<void()> closeMemoStudy;
    // Home's pick-up list: a song was worked on now.
    std::function<void(const QUuid &songID)> touchSong;
    // Demos: the song id text of a demo, none when there is no such demo.
    std::function<std::optional<QString>(const QUuid &demoID)> demoSongID;
    // The style search: the memos of a search that names a music style, else none.
    std::function<std::optional<QList<Memo>>(const QString &search)> styleResults;
    // Whether a memo fits the trimmed, lower-cased search text.
    std::function<bool(const Memo &memo, const QString &text)> matchesSearch;

    // The real library, folder scan and sorter; stand-ins for the rest.
    static AppServices standard();
};

} // namespace vellory
