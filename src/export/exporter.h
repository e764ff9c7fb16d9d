#pragma once
// Song export into a folder the user picks: "Vellory Songs" there, one folder per song, one
// file per memo. The Exporter lives on the main thread and holds the export sheet's phase;
// the run itself works through the items on a pool thread, one after another.
#include "export/export_metadata.h"
#include "platform/result.h"
#include "songs/export_item.h"

#include <QObject>
#include <QPointer>
#include <QUuid>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace vellory {

using ExportItem = ExportItemOf<ExportMetadata>;

struct ExportSummary
{
    int total = 0;
    int written = 0;
    int skipped = 0;
    int converted = 0;
    int failedConversions = 0;
    int errors = 0;
    int folders = 0;
    bool cancelled = false;
    std::optional<QString> firstError;
    int damaged = 0; // recordings that cannot be decoded, left out before the run
    // The destination failed (full, read only, gone, refused): the run stopped there, with
    // the item under way not counted and nothing of it left behind.
    std::optional<ErrorKind> destinationFailure;

    friend bool operator==(const ExportSummary &, const ExportSummary &) = default;
};

class Exporter : public QObject
{
    Q_OBJECT
public:
    struct Phase
    {
        enum class Kind { idle, choosing, running, finished };
        Kind kind = Kind::idle;
        std::optional<QUuid> songID; // choosing: none means every song
        int done = 0;                // running
        int total = 0;               // running
        ExportSummary summary;       // finished

        static Phase idle() { return {}; }
        static Phase choosing(std::optional<QUuid> song) { return {Kind::choosing, song, 0, 0, {}}; }
        static Phase running(int done, int total) { return {Kind::running, std::nullopt, done, total, {}}; }
        static Phase finished(const ExportSummary &s) { return {Kind::finished, std::nullopt, 0, 0, s}; }
        friend bool operator==(const Phase &, const Phase &) = default;
    };

    explicit Exporter(QObject *parent = nullptr);
    ~Exporter() override;

    const Phase &phase() const { return m_phase; }
    // Observers hear only real changes.
    void setPhase(const Phase &phase);
    bool isActive() const { return m_phase.kind != Phase::Kind::idle; }
    void dismiss();

    // The folders a destination must stay out of, and the refusal's callback (the app model
    // wires both before each begin()).
    std::function<QStringList()> forbidden = [] { return QStringList(); };
    std::function<void()> onRefused;
    // One-shot: called once when the run that is under way ends.
    std::function<void(const ExportSummary &)> onFinished;
    // Asks the user for a place; none when they cancel. Given the folder to open in.
    std::function<std::optional<QString>(const QString &startIn)> chooseFolder;
    // When set, used as the chosen place without asking (self-checks).
    static std::optional<QString> presetRoot;
    // Items the caller left out of the next run as damaged recordings; its summary tells them.
    int leftOutDamaged = 0;

    std::optional<QString> lastRoot() const { return m_lastRoot; }

    // What the place is asked for: sorted songs, or copies of memos about to be cleared.
    enum class Asking { songs, rescue };
    // The purpose of the latest begin(), which its folder panel names.
    Asking asking() const { return m_asking; }
    // The folder the panel opens in: the parent of the last place when it is still there, else
    // the Music folder when there is one, else the home folder.
    static QString panelStart(const std::optional<QString> &lastRoot);

    // Main thread. Asks for a place, refuses read folders, and starts the run.
    void begin(const QList<ExportItem> &items, const std::optional<QString> &recordingsFolder, bool asM4A, bool embed,
               Asking asking = Asking::songs);
    // Stops the run before its next item (and its current conversion).
    void cancel();
    bool running() const { return m_stop != nullptr; }

    using Progress = std::function<void(int done, int total)>;
    // The per-item work, on the calling thread (never the main one). Every failure is counted
    // and logged; `stop` is read before each item. A failure of the destination itself ends
    // the run: a recording is copied as it is only when it cannot be converted. Every folder
    // and file is reached from the open folder above it, never through a link: a song folder
    // that is a link or lies in one of `readFolders` is an item's error, and a folder that went
    // away is never made again. The folders the run made and left empty are taken back.
    static ExportSummary run(const QList<ExportItem> &items, const QString &destination, bool asM4A, bool embed,
                             const std::atomic<bool> *stop = nullptr, const Progress &progress = {},
                             const QStringList &readFolders = {});
    // A file stands at `destination` that the dates and size do not show to be this item's copy.
    static bool isTakenByOther(const QString &destination, const ExportItem &item);

    // Exports `items` as M4A into a throw-away folder and logs what landed there.
    static void selfTest(const QList<ExportItem> &items, bool sortExamplesHold);

signals:
    void phaseChanged();

private:
    void finish(const ExportSummary &summary, bool asM4A);

    Phase m_phase;
    std::optional<QString> m_lastRoot;
    Asking m_asking = Asking::songs;
    std::shared_ptr<std::atomic<bool>> m_stop;
};

} // namespace vellory
