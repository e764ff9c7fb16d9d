#pragma once
// The real Listener behind the model's listener seam: starts go to it, and what it keeps
// (labels, chapters, keys and tempos, stems, good bits, junk profiles) is read from it. Style
// sounds are the one styles store's, handed in whenever it changes.
#include "analysis/listening/listener.h"
#include "analysis/takes/take_stages.h"
#include "model/app_services.h"

#include <memory>

namespace vellory {

class Clock;
class ListenerHost;

class OwnedListener : public ListenerSeam
{
public:
    // The Listener is made when attach() gives it its host; `services.host` is set there.
    explicit OwnedListener(Listener::Services services = {});
    ~OwnedListener() override;

    // The app's: on `clock` (the process one), with the stages the app supplies.
    static std::unique_ptr<OwnedListener> forApp(Clock &clock);

    // Makes the Listener over `host` (the app model's listening area, which outlives this);
    // once, before any other call.
    void attach(ListenerHost &host);
    Listener &real() const { return *m_listener; }

    const QMap<QString, AnalysisResult> &keptAnalysis() const override { return m_listener->keptAnalysis(); }
    int analysisRevision() const override { return m_listener->analysisRevision(); }
    const QMap<QString, QStringList> &keptLabels() const override { return m_listener->keptLabels(); }
    const QMap<QString, StemRecord> &keptStems() const override { return m_listener->keptStems().memos; }
    const QMap<QString, QList<Chapter>> &keptChapters() const override { return m_listener->keptChapters(); }
    const JunkFile &junk() const override { return m_listener->keptJunk(); }
    const GoodBitFile &goodBits() const override { return m_listener->keptGoodBits(); }
    const QMap<QString, MemoChords> &chords() const override { return m_listener->keptChords().memos; }
    const QMap<QString, QList<HeardLine>> &lyrics() const override { return m_listener->keptLyrics().memos; }
    const QMap<QString, QStringList> &notThat() const override { return m_listener->keptLyrics().notThat; }
    void setHeardLinesForCheck(const QMap<QString, QList<HeardLine>> &memos) override
    {
        m_listener->setHeardLinesForCheck(memos);
    }
    const QMap<QString, StyleSound> &styles() const override { return m_styles; }
    void setStyles(const QMap<QString, StyleSound> &kept) override { m_styles = kept; }

    void start(const QList<Memo> &memos, const QString &folder, std::optional<int> newCount) override;
    bool isIdle() const override;
    bool fullSpeed() const override { return m_listener->fullSpeed(); }
    const ListenerActivity &activity() const override { return m_listener->activity(); }
    void setActivity(const ListenerActivity &shown) override;
    std::optional<bool> foundHeavyWork() const override;
    void keepMemo(const QString &memoID) override;
    void rejectHook(const QString &hook, const QString &songName) override;
    void dismissGoodBit(double start, const QString &memoID) override;
    void setDismissedGoodBits(const QString &memoID, const std::vector<double> &times) override;
    void fillGoodBitReasons(const QString &memoID, const std::vector<GoodBit> &fresh) override;
    ListenProgress progress() const override;
    bool paused() const override;
    ListenProgress raw() const override;
    void setProgressForChecks(const ListenProgress &progress) override { m_listener->setProgressForChecks(progress); }
    bool quickFinished() const override;
    // Hearing: the memos in hand. Heard: during the heavy pass the memos with features or
    // stems kept; once the run is over, every memo with a kept result.
    Wall wall() const override;
    std::optional<std::pair<QString, QString>> skippableMemo() const override;
    bool skip(const QString &memoID) override;
    void stop() override;
    void forgetAll() override;
    void saveAllNow() override;

private:
    Listener::Services m_services; // until attach()
    TakeStages m_takeStages;       // the stems-heard and take stages, unless the caller gave its own
    std::unique_ptr<Listener> m_listener;
    QMap<QString, StyleSound> m_styles;
};

} // namespace vellory
