#pragma once
// The seams between the app model and the parts it drives: the Listener, the player and the
// background reads. Each base class is an in-memory one holding the least behaviour the model
// needs (headless tests use it); the app puts the real part behind the same calls
// (OwnedListener, OwnedPlayer). The library read, the folder scan and the first sort go
// through AppServices so tests can hold or fail them.
#include "analysis/features/analysis_result.h"
#include "analysis/features/memo_chords.h"
#include "analysis/listening/good_bit_record.h"
#include "analysis/listening/junk_profile.h"
#include "analysis/listening/listen_progress.h"
#include "analysis/listening/listener_activity.h"
#include "analysis/listening/heard_word.h"
#include "analysis/listening/style_sound.h"
#include "analysis/stems/chapter.h"
#include "analysis/stems/stem_file.h"
#include "library/folder_scan.h"
#include "library/memo.h"
#include "library/memo_library.h"
#include "model/model_records.h"
#include "platform/result.h"
#include "playback/study_sound.h"
#include "playback/time_range.h"
#include "songs/sort_state.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QDateTime>
#include <QUuid>
#include <functional>
#include <qcoro/qcorotask.h>
#include <optional>

namespace vellory {


// What the Listener keeps and how it is started. In memory: plain stores, start recorded.
class ListenerSeam
{
public:
    virtual ~ListenerSeam() = default;

    QMap<QString, AnalysisResult> keptAnalysis;
    int analysisRevision = 0;
    QMap<QString, QStringList> keptLabels;
    QMap<QString, StemRecord> keptStems;
    QMap<QString, QList<Chapter>> keptChapters;
    JunkFile junk;        // junk.json: profiles, memos the user kept, failed reads
    GoodBitFile goodBits; // goodbits.json
    QMap<QString, MemoChords> chords;     // memo id to its chords
    QMap<QString, QList<HeardLine>> lyrics; // memo id to the words heard sung
    QMap<QString, QStringList> notThat;     // song name (lower case) to the hooks turned down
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
    // Whether the Listener holds off idle sleep to listen at full speed; in memory, as set.
    bool fullSpeedHeld = false;
    virtual bool fullSpeed() const { return fullSpeedHeld; }

    // What the listening pill shows; in memory, the last activity set.
    ListenerActivity activity;
    virtual void setActivity(const ListenerActivity &shown) { activity = shown; }
    // Whether the run that just ended had heavy-pass work; in memory, as set.
    std::optional<bool> heavyWorkFound;
    virtual std::optional<bool> foundHeavyWork() const { return heavyWorkFound; }

    // ---- what the building screen reads and asks (in memory: the fields as set) ----
    // The memo wall: the memos being heard now and the memos heard.
    struct Wall
    {
        QSet<QString> hearing;
        QSet<QString> heard;
        bool operator==(const Wall &) const = default;
    };
    ListenProgress shownProgress; // the published, throttled copy
    ListenProgress rawProgress;   // the latest
    bool quickDone = false;
    Wall wallNow;
    std::optional<std::pair<QString, QString>> skippable; // memo id and title
    QStringList skipped;
    int stops = 0;
    int forgets = 0;
    int saves = 0;
    virtual ListenProgress progress() const { return shownProgress; }
    virtual ListenProgress raw() const { return rawProgress; }
    virtual bool quickFinished() const { return quickDone; }
    virtual Wall wall() const { return wallNow; }
    // The memo being listened to or split that may be skipped now.
    virtual std::optional<std::pair<QString, QString>> skippableMemo() const { return skippable; }
    // Lets go of the memo; false when it is not the one in hand.
    virtual bool skip(const QString &memoID)
    {
        if (!skippable || skippable->first != memoID)
            return false;
        skipped.append(memoID);
        skippable.reset();
        return true;
    }
    // Ends the run at once: nothing in hand, progress and wall empty, activity none.
    virtual void stop()
    {
        ++stops;
        shownProgress = rawProgress = ListenProgress{};
        quickDone = false;
        wallNow = Wall{};
        skippable.reset();
        activity = ListenerActivity{};
    }
    // Empties every kept result in memory; writes nothing.
    virtual void forgetAll()
    {
        ++forgets;
        keptAnalysis.clear();
        keptLabels.clear();
        keptStems.clear();
        keptChapters.clear();
        junk = JunkFile{};
        goodBits.clear();
        chords.clear();
        lyrics.clear();
        notThat.clear();
    }
    // Writes every kept result file at once.
    virtual void saveAllNow() { ++saves; }

    // The user said a set-aside memo is a song.
    virtual void keepMemo(const QString &memoID)
    {
        if (!junk.kept.contains(memoID))
            junk.kept.append(memoID);
    }
    // The user's "Not that" to a hook offered for a song named `songName`; in memory, kept
    // as the lyrics file keeps it (lower case, again when already there).
    virtual void rejectHook(const QString &hook, const QString &songName)
    {
        notThat[songName.toLower()].append(hook.toLower());
    }
    // A good bit the user removed, and the undo of that; nothing without a record.
    virtual void dismissGoodBit(double start, const QString &memoID)
    {
        if (const auto record = goodBits.find(memoID); record != goodBits.end())
            record->dismissed.push_back(start);
    }
    virtual void setDismissedGoodBits(const QString &memoID, const std::vector<double> &times)
    {
        if (const auto record = goodBits.find(memoID); record != goodBits.end())
            record->dismissed = times;
    }
    // Reasons from a fresh look for kept bits stored without them; nothing without a record.
    virtual void fillGoodBitReasons(const QString &memoID, const std::vector<GoodBit> &fresh)
    {
        if (const auto record = goodBits.find(memoID); record != goodBits.end())
            record->bits = withReasons(record->bits, fresh);
    }
};

// The memo player, as far as the model drives it. In memory: it keeps the loaded memo, the
// playhead and whether it plays, and opens any memo whose file exists.
class PlayerSeam
{
public:
    virtual ~PlayerSeam() = default;
    std::optional<QString> currentID;
    bool loaded = false;
    bool playing = false;
    double currentTime = 0;
    std::function<void()> onCouldNotOpen;
    // The loaded memo changed (loaded, switched or unloaded); the model tells its views.
    std::function<void()> onLoadedChanged;

    // Opens the memo's recording in `folder`; tells onCouldNotOpen and gives false when it
    // cannot be opened.
    virtual bool load(const Memo &memo, const QString &folder);
    virtual void play(double from)
    {
        currentTime = from;
        playing = true;
    }
    virtual void togglePlay()
    {
        if (loaded)
            playing = !playing;
    }
    virtual void seek(double to) { currentTime = to; }
    // The memo screen's loop and stretches: a playhead outside a new loop goes to its start.
    std::optional<TimeRange> loop;
    virtual void setLoop(std::optional<TimeRange> range)
    {
        loop = range;
        if (range && (currentTime < range->lower || currentTime > range->upper))
            currentTime = range->lower;
    }
    // Plays the stretches in turn from the first one's start; `began` is told each index.
    virtual void playStretches(const QList<TimeRange> &stretches, std::function<void(int)> began)
    {
        if (stretches.isEmpty() || !loaded)
            return;
        play(stretches.first().lower);
        if (began)
            began(0);
    }
    // The study sound of the loaded memo; a memo's sound is remembered and comes back with
    // it when it is loaded again.
    StudySound sound;
    QHash<QString, StudySound> rememberedSounds;
    // Neutral again; gives the sound before, or nothing when it already was neutral.
    virtual std::optional<StudySound> resetSound()
    {
        if (sound.isNeutral())
            return std::nullopt;
        const StudySound before = sound;
        sound = StudySound{};
        if (currentID)
            rememberedSounds.remove(*currentID);
        return before;
    }
    // At once when the memo is loaded, else kept for when it is.
    virtual void setSound(const QString &memoID, const StudySound &value)
    {
        if (value.isNeutral())
            rememberedSounds.remove(memoID);
        else
            rememberedSounds.insert(memoID, value);
        if (currentID == memoID)
            sound = value;
    }
    virtual void unload()
    {
        const bool was = currentID.has_value();
        currentID.reset();
        loaded = playing = false;
        currentTime = 0;
        if (was && onLoadedChanged)
            onLoadedChanged();
    }
};

// An import source, the fields watching reads.
struct WatchedSource
{
    QUuid id;
    std::optional<QString> folder; // none when it does not resolve
    bool watching = false;
};

// Background work and the neighbours the model calls out to. Every function runs where the
// model says: the `read…`, `scan…` and `group…` ones on a pool thread, the rest on the main one.
struct AppServices
{
    std::function<Result<MemoLibrary::LoadResult>(const QString &folder, const QSet<QString> &known)> readLibrary;
    std::function<Result<FolderScan>(const QString &folder)> scanFolder;
    std::function<int(const QString &folder)> countRecentlyDeleted;
    std::function<SortState(const QList<Memo> &memos)> groupFirstSort;
    // Import sources: how many recordings they hold and their extensions (unset: the app
    // model's own sources counted); their memos (unset: the app model's own import run).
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
    std::function<std::optional<QString>(const QUuid &demoID)> demoSongID; // unset: the saved demos
    // The style search: the memos of a search that names a music style, else none (unset:
    // the good-bits component's style results).
    std::function<std::optional<QList<Memo>>(const QString &search)> styleResults;
    // Whether a memo fits the trimmed, lower-cased search text (unset: the good-bits
    // component's description match).
    std::function<bool(const Memo &memo, const QString &text)> matchesSearch;

    // Import sources as watching sees them.
    std::function<QList<WatchedSource>()> sources;
    // A text that changes whenever anything under the folders changes (names, sizes, dates).
    std::function<QString(const QStringList &folders)> folderSignature;
    // A recording made into an m4a file dated `date`; false when it could not be.
    std::function<bool(const QString &from, const QString &to, const QDateTime &date)> convertToM4A;

    // Steps of the listen's finish owned by other parts of the app; each runs on the main
    // thread and reports its own failures. Set, a step takes the place of the model's own
    // (connections, junk reasons, arrivals, styles, chapters) or runs besides it (names).
    std::function<QCoro::Task<void>()> checkConnections; // unset: the connections component's own
    std::function<void()> markConnectionsSettled;        // the same
    std::function<void()> refreshJunkReasons; // unset: the good-bits component's own
    std::function<void()> nameWaitingMemos;
    std::function<void()> settleArrivals; // unset: the app model's own
    std::function<void()> fillStyles;
    std::function<void()> remakeChapters;
    std::function<void()> firstListenFinished;
    std::function<void()> checkMilestones;
    std::function<void()> logLibrarySummary;

    // The real library, folder scan and sorter; the hooks left unset run the model's own
    // components; the hooks of parts not built yet (the pick-up list, demo songs) do nothing.
    static AppServices standard();
};

} // namespace vellory
