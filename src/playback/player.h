#pragma once
// The memo player: plays one recording (or one of its stems) with speed, pitch and varispeed,
// loops, stretches, click-free starts and stops. Main thread only, apart from the engine start
// (on the ".player-start" queue) and the render thread of the output.
#include "library/memo.h"
#include "playback/audio_graph.h"
#include "playback/player_source.h"
#include "playback/study_sound.h"
#include "playback/time_range.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <map>
#include <optional>
#include <utility>

namespace vellory {

class Clock;
class SerialQueue;

enum class StemMode { normal, voice, music };

// Rate → milliseconds; end values held outside the table, linear between points.
double interpolate(const std::vector<std::pair<double, double>> &table, double x);
// Delay of our varispeed stage, measured by bench/playback_latency_bench. The time-pitch
// stage's delay changes with what it holds, so the engine reports it as it renders.
const std::vector<std::pair<double, double>> &varispeedLatencyTable();

class Player : public QObject
{
    Q_OBJECT
public:
    // `output`: where the sound goes (the device or a null output in the app, an offline one
    // in tests). `clock`: every delay (ticker, idle pause, fades, saves).
    explicit Player(std::unique_ptr<audio::AudioOutput> output, Clock &clock, QObject *parent = nullptr);
    ~Player() override;

    // Observed.
    std::optional<QString> currentID() const { return m_currentID; }
    bool isPlaying() const { return m_isPlaying; }
    double currentTime() const { return m_currentTime; }
    StemMode mode() const { return m_mode; }
    // The file the memo plays from in `mode`: its stem when its stems are usable, else `recording`.
    QString fileFor(const QString &memoID, const QString &recording, StemMode mode) const;
    std::optional<TimeRange> loop() const { return m_loop; }
    StudySound sound() const { return m_sound; }
    double length() const { return m_length; }
    std::optional<QString> lastLoadedID() const { return m_lastLoadedID; }
    // A recording of `rate` is likely loaded next (opened ahead): what its load would build
    // for that rate is begun now, off the main thread.
    void expectRate(double rate);
    // The library folder whose access is held while a memo is loaded.
    std::optional<QString> accessFolder() const { return m_accessFolder; }

    // Written by callers outside.
    bool staysLoaded = false;
    bool silentForTest = false;
    bool fadesCuts = true;
    bool fadesLoops = true;
    std::function<void()> onCouldNotOpen;
    // Told when a play finds the sound output will not start: nothing sounds.
    std::function<void()> onCouldNotStart;
    // Neighbours: the demo player (stopped before this one plays) and the film recorder.
    std::function<bool()> demoIsPlaying;
    std::function<void()> stopDemo;
    std::function<bool()> filmRecorderActive;
    // Whether a memo's stems may be used (both files present and stems available here).
    std::function<bool(const QString &memoID)> stemsUsable;

    // `folder`: the library folder, whose access is held while the memo stays loaded.
    bool load(const Memo &memo, const QString &folder = QString());
    // Whether loading `next` after `lastLoaded` starts the memo afresh: back to the whole
    // recording, no loop, that memo's own remembered sound. Loading the same memo again keeps them.
    static bool resetsStemChoice(const std::optional<QString> &lastLoaded, const QString &next)
    {
        return lastLoaded != next;
    }
    void unload();
    void play(double from, bool keepStretches = false);
    void play(const Memo &memo, double from) { play(memo, QString(), from); }
    void play(const Memo &memo, const QString &folder, double from);
    void pause();
    void togglePlay();
    void seek(double time);
    void skip(double seconds, std::optional<double> limit);
    void setLoop(std::optional<TimeRange> loop);
    void setMode(StemMode mode);
    void playStretches(const std::vector<TimeRange> &stretches, std::function<void(int)> began,
                       std::function<void()> after);
    double liveTime() const;

    void setSound(double speed, double pitch, double varispeed);
    void setSound(const QString &memoID, double speed, double pitch, double varispeed);
    void recallSound(const QString &memoID);
    // The loaded memo plays as recorded for now; the sound remembered for it stays (a song heard
    // as one run plays its parts as recorded; recallSound brings the memo's sound back).
    void neutralForNow();
    std::optional<StudySound> rememberedSound(const QString &memoID) const;
    std::optional<StudySound> resetSound();
    StudySound unitSound() const;
    void saveSoundsNow();
    bool soundSavePending() const { return m_soundSave != 0; }

    QString latencyReport() const;
    // The loaded source's fade gate: its own passes text, "no unit" when the gate holds none,
    // "no gate" with no source or no gate.
    QString gateReport() const;
    std::optional<qint64> lastStartMs() const { return m_lastStartMs; }

    // The output's frames reached the main thread: runs due completions and frees what the
    // render thread let go of. A timer calls it while playing; tests call it after pulling.
    void processAudioEvents();
    // Whether that timer runs now: while something plays, a fade is cut or a completion is due.
    bool wakesForAudio() const { return m_events.isActive(); }
    // Waits for an engine start in flight to end and hands its result over (tests).
    void settleStart();
    PlaybackEngine &engine() { return *m_engine; }
    const std::shared_ptr<PlayerSource> &source() const { return m_source; }

signals:
    void currentIDChanged();
    void isPlayingChanged();
    void currentTimeChanged();
    void modeChanged();
    void loopChanged();
    void soundChanged();

private:
    void setCurrentTime(double t);
    void setPlaying(bool playing);
    void setCurrentID(std::optional<QString> id);
    void giveBackFolder();
    void applySound();
    void attach(PlayerSource &source);
    void drop(const std::shared_ptr<PlayerSource> &source);
    void start(const std::shared_ptr<PlayerSource> &source, double t);
    void schedule(PlayerSource &source, double t);
    void scheduleLoopPass(PlayerSource &source, qint64 from, int generation, bool first);
    void queuePiece(PlayerSource &source, qint64 from, qint64 count, quint64 completion, CompletionType type);
    quint64 addJob(PlayerSource &source, std::function<void()> job);
    // Drops the source's jobs: its schedule was stopped or replaced.
    void forgetJobs(const PlayerSource &source);
    bool isSounding(const PlayerSource &source) const;
    void fadeOut(const std::vector<std::shared_ptr<PlayerSource>> &sources, std::function<void()> then,
                 std::function<void()> thenStart);
    void watchFades(int waits);
    void retireFading();
    void reachedEnd();
    void tick();
    void scheduleIdle();
    void cancelIdle();
    void scheduleSoundSave();
    void startTicker();
    void stopTicker();
    std::vector<std::shared_ptr<PlayerSource>> soundingAmongSourceAndFading() const;
    bool anyFadingSounding() const;

    Clock &m_clock;
    std::unique_ptr<PlaybackEngine> m_engine;
    std::unique_ptr<SerialQueue> m_startQueue;
    bool m_starting = false;
    qint64 m_startNoted = 0;
    std::optional<qint64> m_lastStartMs;

    std::optional<QString> m_currentID;
    bool m_isPlaying = false;
    double m_currentTime = 0;
    StemMode m_mode = StemMode::normal;
    std::optional<TimeRange> m_loop;
    StudySound m_sound;
    RememberedSounds m_remembered;
    quint64 m_soundSave = 0;
    std::optional<QString> m_lastLoadedID;
    std::optional<QString> m_originalURL;
    std::optional<QString> m_accessFolder;
    double m_length = 0;

    std::shared_ptr<PlayerSource> m_source;
    std::vector<std::shared_ptr<PlayerSource>> m_fading;
    int m_fadeNumber = 0;
    bool m_cutting = false;
    std::vector<std::shared_ptr<PlayerSource>> m_closing;
    std::vector<std::function<void()>> m_afterFade;
    std::function<void()> m_startAfterFade;
    std::vector<TimeRange> m_stretches;
    std::function<void(int)> m_stretchBegan;
    std::function<void()> m_afterStretch;

    quint64 m_ticker = 0;
    quint64 m_idle = 0;
    QTimer m_events;
    struct Job
    {
        PlayerSource *source;
        int generation;
        std::function<void()> run;
    };
    std::map<quint64, Job> m_jobs;
    quint64 m_nextJob = 1;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vellory
