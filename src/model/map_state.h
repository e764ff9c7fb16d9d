#pragma once
// The strays of the library: loose memos that seem to belong to a song, by sound or by a
// shown memo-to-song connection. The app model keeps one, on the main thread; a refresh
// recomputes everything from what listening kept and tells observers only when the list
// changed. strays.json (the songs the user said a memo does not belong to) is read once.
#include "analysis/connections/strays.h"
#include "analysis/features/analysis_result.h"
#include "analysis/features/pitch_note.h"
#include "library/memo.h"
#include "platform/observable.h"

#include <QList>
#include <QObject>
#include <functional>
#include <optional>

namespace vellory {

class AppModel;
class ListenerSeam;
class SongsModel;

// The stray vector of every present memo, from its key and tempo, sound labels and the
// melody notes of `melody`.
StrayFeatures collectStrayFeatures(AppModel &app, const MelodyFile &melody);
// The same over the songs' memos, the labels the listener keeps, and `analysis` (with the
// unsure values too).
StrayFeatures collectStrayFeatures(const SongsModel &songs, const ListenerSeam &listener,
                                   const std::function<std::optional<AnalysisResult>(const Memo &)> &analysis,
                                   const MelodyFile &melody);
// The melody notes the Listener keeps (none while the model has no real Listener).
MelodyFile keptMelody(const AppModel &app);
MelodyFile keptMelody(const ListenerSeam &listener);

class MapState : public QObject
{
    Q_OBJECT
public:
    explicit MapState(StrayFile file, QObject *parent = nullptr);

    VELLORY_OBSERVED(QList<Stray>, strays, setStrays)

public:
    const StrayFeatures &features() const { return m_features; }
    const StrayFile &file() const { return m_file; }

    // Strays found by sound first, nearest first; then those of shown connections, in their
    // order. Synchronous.
    void refresh(AppModel &app);
    void refresh(AppModel &app, const MelodyFile &melody);

private:
    StrayFeatures m_features;
    StrayFile m_file;
};

} // namespace vellory
