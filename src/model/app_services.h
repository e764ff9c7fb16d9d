#pragma once
// The seams between the app model and the parts it drives: the Listener, the player and the
// background reads. The Listener and the player are interfaces the app fills with the real
// parts (OwnedListener, OwnedPlayer). The library read, the folder scan and the first sort go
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


// What the Listener keeps and how it is started: the model's whole view of it. The app puts
// the real Listener behind it (OwnedListener); headless tests hand an in-memory one.
class ListenerSeam
{
public:
    virtual ~ListenerSeam() = default;

    // ---- what the Listener keeps ----
    virtual const QMap<QString, AnalysisResult> &keptAnalysis() const = 0;
    // Goes up whenever keptAnalysis changes.
    virtual int analysisRevision() const = 0;
    virtual const QMap<QString, QStringList> &keptLabels() const = 0;
    virtual const QMap<QString, StemRecord> &keptStems() const = 0;
    virtual const QMap<QString, QList<Chapter>> &keptChapters() const = 0;
    virtual const JunkFile &junk() const = 0;        // junk.json: profiles, memos the user kept, failed reads
    virtual const GoodBitFile &goodBits() const = 0; // goodbits.json
    virtual const QMap<QString, MemoChords> &chords() const = 0;      // memo id to its chords
    virtual const QMap<QString, QList<HeardLine>> &lyrics() const = 0; // memo id to the words heard sung
    virtual const QMap<QString, QStringList> &notThat() const = 0;     // song name (lower case) to the hooks turned down
    // The dev tools' and self-checks' made-up heard words of every memo, in memory; nothing saved.
    virtual void setHeardLinesForCheck(const QMap<QString, QList<HeardLine>> &memos) = 0;
    // The style profiles (Styles), as the one styles store last gave them.
    virtual const QMap<QString, StyleSound> &styles() const = 0;
    virtual void setStyles(const QMap<QString, StyleSound> &kept) = 0;

    virtual void start(const QList<Memo> &memos, const QString &folder, std::optional<int> newCount) = 0;
    virtual bool isIdle() const = 0;
    // Whether the Listener holds off idle sleep to listen at full speed.
    virtual bool fullSpeed() const = 0;

    // What the listening pill shows.
    virtual const ListenerActivity &activity() const = 0;
    virtual void setActivity(const ListenerActivity &shown) = 0;
    // Whether the run that just ended had heavy-pass work.
    virtual std::optional<bool> foundHeavyWork() const = 0;

    // ---- what the building screen reads and asks ----
    // The memo wall: the memos being heard now and the memos heard.
    struct Wall
    {
        QSet<QString> hearing;
        QSet<QString> heard;
        bool operator==(const Wall &) const = default;
    };
    virtual ListenProgress progress() const = 0; // the published, throttled copy
    virtual ListenProgress raw() const = 0;      // the latest
    // A made-up progress shown in both copies at once (previews and checks).
    virtual void setProgressForChecks(const ListenProgress &progress) = 0;
    virtual bool quickFinished() const = 0;
    // The run is held back (waiting for the machine to be free).
    virtual bool paused() const = 0;
    virtual Wall wall() const = 0;
    // The memo being listened to or split that may be skipped now (id and title).
    virtual std::optional<std::pair<QString, QString>> skippableMemo() const = 0;
    // Lets go of the memo; false when it is not the one in hand.
    virtual bool skip(const QString &memoID) = 0;
    // Ends the run at once: nothing in hand, progress and wall empty, activity none.
    virtual void stop() = 0;
    // Empties every kept result.
    virtual void forgetAll() = 0;
    // Writes every kept result file at once.
    virtual void saveAllNow() = 0;

    // The user said a set-aside memo is a song.
    virtual void keepMemo(const QString &memoID) = 0;
    // The user's "Not that" to a hook offered for a song named `songName`, kept lower case
    // (again when already there).
    virtual void rejectHook(const QString &hook, const QString &songName) = 0;
    // A good bit the user removed, and the undo of that; nothing without a record.
    virtual void dismissGoodBit(double start, const QString &memoID) = 0;
    virtual void setDismissedGoodBits(const QString &memoID, const std::vector<double> &times) = 0;
    // Reasons from a fresh look for kept bits stored without them; nothing without a record.
    virtual void fillGoodBitReasons(const QString &memoID, const std::vector<GoodBit> &fresh) = 0;
};

// The memo player, as far as the model drives it. The app puts the real player behind it
// (OwnedPlayer); headless tests hand an in-memory one.
class PlayerSeam
{
public:
    virtual ~PlayerSeam() = default;

    virtual std::optional<QString> currentID() const = 0;
    virtual bool loaded() const = 0;
    virtual bool playing() const = 0;
    virtual double currentTime() const = 0;
    // The memo screen's loop, if any.
    virtual std::optional<TimeRange> loop() const = 0;
    // The study sound of the loaded memo.
    virtual StudySound sound() const = 0;
    // The file the memo's sound comes from now: its voice or music stem while it is the loaded
    // memo and only that part plays (its stems usable), else `recording`.
    virtual QString soundingFile(const QString &memoID, const QString &recording) const = 0;

    // Told when a memo's recording cannot be opened.
    virtual void setCouldNotOpenHook(std::function<void()> told) = 0;
    // Told when a play finds the sound output cannot be opened.
    virtual void setCouldNotStartHook(std::function<void()> told) = 0;
    // Told when the loaded memo changed (loaded, switched or unloaded); the model tells its views.
    virtual void setLoadedChangedHook(std::function<void()> told) = 0;
    // Told when the player started or stopped playing, wherever it was asked (a row, a key, the
    // memo screen, the end of the memo); the model tells its views.
    virtual void setPlayingChangedHook(std::function<void()> told) = 0;

    // Opens the memo's recording in `folder`; tells the could-not-open hook and gives false
    // when it cannot be opened.
    virtual bool load(const Memo &memo, const QString &folder) = 0;
    virtual void play(double from) = 0;
    virtual void togglePlay() = 0;
    virtual void seek(double to) = 0;
    // A playhead outside a new loop goes to its start.
    virtual void setLoop(std::optional<TimeRange> range) = 0;
    // Plays the stretches in turn from the first one's start; `began` is told each index.
    virtual void playStretches(const QList<TimeRange> &stretches, std::function<void(int)> began) = 0;
    // Neutral again; gives the sound before, or nothing when it already was neutral.
    virtual std::optional<StudySound> resetSound() = 0;
    // At once when the memo is loaded, else kept for when it is; a memo's sound comes back
    // with it when it is loaded again.
    virtual void setSound(const QString &memoID, const StudySound &value) = 0;
    virtual void unload() = 0;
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
    // Asks for the shared stem model on a pool thread, so it loads while the library is read.
    std::function<void()> warmStemModel;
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
    // The safety net's signature of the folders (folderSignature below, unless a test sets it).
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

    // The real library, folder scan and sorter; the hooks left unset (the pick-up list and the
    // demos' songs among them) run the model's own components.
    static AppServices standard();
};

// One part per folder, joined with "|": the number of entries directly inside it (hidden ones
// and folders too), the sum of their sizes and their latest modification date as seconds since
// 1 January 2001, each part "count/total/latest". A folder that cannot be listed counts as empty.
QString folderSignature(const QStringList &folders);

} // namespace vellory
