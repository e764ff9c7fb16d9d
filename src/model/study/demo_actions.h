#pragma once
// The app model's side of demos: the read side over the marks file and the library, the take
// search gathered from what the app knows, "Find my best takes" and "Build a demo" as jobs
// (one per song), rendering, the demo player and its neighbour the memo player, edits,
// export and the file a drag hands out. Main thread only.
#include "platform/observable.h"
#include "study/demo_audio.h"
#include "study/demo_records.h"
#include "study/demo_takes.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;
class DemoDragFile;
class DemoEdits;
class DemoPlayer;
class Player;
namespace audio {
class AudioOutput;
}

using DemoProgress = QMap<QUuid, double>;
using DemoMessages = QMap<QUuid, QString>;
using DemoSongSet = QSet<QUuid>;

// The demo jobs of every song: one at a time per song, cancelled cooperatively, numbered so
// that a job ending late cannot clear a newer one's entries.
class DemoBuilds : public QObject
{
    Q_OBJECT
public:
    VELLORY_OBSERVED(DemoProgress, progress, setProgressMap)
    VELLORY_OBSERVED(DemoMessages, message, setMessageMap)
    VELLORY_OBSERVED(DemoSongSet, finding, setFindingSet)

public:
    struct Job
    {
        int number = 0;
        std::shared_ptr<bool> cancelled;
    };
    using Work = std::function<QCoro::Task<void>(std::shared_ptr<bool> cancelled)>;

    QMap<QUuid, QSet<QUuid>> foundShelf;
    QMap<QUuid, Job> tasks;
    int started = 0;
    int mostAtOnce = 0;
    int begun = 0;
    QMap<QUuid, int> running;

    bool isBusy(const QUuid &song) const { return progress().contains(song) || tasks.contains(song); }
    void start(const QUuid &song, Work work);
    void setProgress(double fraction, const QUuid &song);
    void setFinding(bool on, const QUuid &song);
    void setMessage(const QUuid &song, const std::optional<QString> &text);
    void cancel(const QUuid &song);

private:
    QCoro::Task<void> run(QUuid song, int number, Work work, std::shared_ptr<bool> cancelled);
};

class DemoActions : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *kNotEnoughParts =
        "I couldn’t find enough parts yet. Select a bit you like in a memo and right click to keep it as a snippet.";
    static constexpr const char *kFoundTakes = "Here are your best takes. Move them around, then build your demo.";
    static constexpr const char *kTwoOrMore = "Make two or more snippets to build a demo.";

    explicit DemoActions(AppModel &app, QObject *parent = nullptr);
    ~DemoActions() override;

    DemoBuilds &builds() { return m_builds; }
    // Made on first use with `makeOutput` (the best output unless a test set another).
    DemoPlayer &player();
    std::function<std::unique_ptr<audio::AudioOutput>()> makeOutput;
    DemoEdits &edits();
    // The memo player and the demo player never sound together: a memo that starts stops the
    // demo, a demo that starts (once rendered) unloads the memo player.
    void wireMemoPlayer(Player &memoPlayer);

    // ---- read side ---------------------------------------------------------------------------
    QList<Demo> demos(const QUuid &songID) const;
    std::optional<Demo> demo(const QUuid &demoID) const;
    std::optional<Demo> upToDate(const Demo &demo) const;
    QString nextDemoName(const QUuid &songID) const;
    QString demoFileName(const QUuid &demoID, const QUuid &songID) const;
    // Memos leaving the app: takes them out of every saved demo (a demo left empty goes) and
    // saves; the action puts back only what that changed. None when no demo used them.
    std::optional<std::function<void()>> dropDemoBlocks(const QSet<QString> &memoIDs);

    // ---- sound -------------------------------------------------------------------------------
    std::vector<DemoAudio::Piece> demoPieces(const Demo &demo) const;
    QCoro::Task<std::optional<DemoAudio::Rendered>> renderDemo(Demo demo);
    // Plays a saved demo from its start (the ready toast's action).
    void playDemo(const QUuid &demoID);
    // A memo's snippets one after another: one snippet through the memo player, two or more
    // as the "Play all" demo, whose block under the playhead marks the snippet playing. The
    // same call pauses what it started.
    void playAllSnippets(const QList<Snippet> &snippets);

    // ---- the take search ---------------------------------------------------------------------
    DemoSongFacts songFacts(const QUuid &songID);
    QSet<QString> demoParts(const QUuid &songID);
    QList<DemoTake> demoTakes(const QString &part, const QUuid &songID);
    std::optional<DemoTakePlan> demoTakePlan(const QUuid &songID);

    // ---- building ----------------------------------------------------------------------------
    void findDemoTakes(const QUuid &songID);
    void buildDemo(const QUuid &songID);
    void showDemoReady(const Demo &demo);
    // The memo still waits for the listener.
    bool waitsForListener(const QString &memoID) const;

    // ---- leaving the app -----------------------------------------------------------------------
    // Renders and writes the WAV copy into `folder` under a unique name; the written file, or
    // nothing (with the toast saying why).
    QCoro::Task<std::optional<QString>> exportDemo(Demo demo, QUuid songID, QString folder);
    // The file a drag of the demo hands out, rendering from now on (see DemoDragFile);
    // nothing when the demo's song id is not a UUID.
    std::shared_ptr<DemoDragFile> beginDemoDrag(const Demo &demo);

private:
    QCoro::Task<void> runTakeSearch(QUuid songID, std::shared_ptr<bool> cancelled);
    QCoro::Task<void> runDemoBuild(Demo demo, QUuid songID, std::shared_ptr<bool> cancelled);
    QList<Snippet> shelf(const QUuid &songID) const;
    void saveWithUndo(const MarksFile &changed);
    // A demo that starts unloads the wired memo player.
    void unloadWiredMemoPlayer();

    AppModel &m_app;
    DemoBuilds m_builds;
    std::unique_ptr<DemoPlayer> m_player;
    QPointer<Player> m_wiredMemoPlayer; // none until wireMemoPlayer

    std::unique_ptr<DemoEdits> m_edits;
};

} // namespace vellory
