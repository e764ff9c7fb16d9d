#include "app/app_tidy_source.h"

#include "model/app_model.h"
#include "model/navigation/navigation_model.h"
#include "model/tidy/tidy_model.h"
#include "model/tidy/tidy_names_keeper.h"
#include "platform/defaults.h"
#include "songs/song_renames.h"
#include "songs/songs_model.h"
#include "songs/tidy_choice.h"

namespace vellory {

namespace {
const QString kFirstListenFinished = QStringLiteral("firstListenFinished");
}

AppTidySource::AppTidySource(AppModel &model) : m_model(model)
{
    m_keeper = std::make_unique<NamesKeeper>(m_model.tidyModel(), static_cast<NamesKeeper::Library &>(*this));
}

// The listener's phase itself: the "done" it shows for a moment after a run is not idle yet.
bool AppTidySource::listenerIdle() { return m_model.listener().progress().phase == ListenProgress::Phase::Idle; }
qint64 AppTidySource::songsRevision() { return m_model.songs().revision(); }
qint64 AppTidySource::namingRevision() { return qint64(m_model.namingRevision()); }

AppTidySource::~AppTidySource() = default;

void AppTidySource::tidyChoices(std::function<void(QMap<QString, TidyChoice>)> done)
{
    m_model.tidyModel().tidyChoices(std::move(done));
}

// The sheet renames the messy memos in the style current when it runs, with the toast's Undo.
void AppTidySource::runTidy() { m_model.tidyModel().runTidy(true, false); }

void AppTidySource::noteStyleChanged()
{
    TidyModel &tidy = m_model.tidyModel();
    tidy.setNamingStyleRevision(tidy.namingStyleRevision() + 1);
}

void AppTidySource::setShowingTidy(bool showing) { m_model.navigation().setShowingTidy(showing); }
// Read straight from the store: setting it alone redraws nothing.
bool AppTidySource::firstListenFinished() { return Defaults::shared().boolValue(kFirstListenFinished); }
bool AppTidySource::listening() { return !m_model.listener().isIdle(); }
bool AppTidySource::tidyNamesReady() { return m_model.tidyModel().tidyNamesReady(); }
int AppTidySource::messyCount() { return int(m_model.tidyModel().messyMemos().size()); }
void AppTidySource::prepareTidyNames() { m_model.tidyModel().prepareTidyNames(); }
void AppTidySource::keepNamesPrepared() { m_keeper->check(); }
BigChangeCards &AppTidySource::bigChangeCards() { return m_model.tidyModel().bigChangeCards(); }
void AppTidySource::undoBigChange() { m_model.tidyModel().undoFromCard(); }
SongRenames &AppTidySource::songRenames() { return SongRenames::shared(); }
QString AppTidySource::songName(const QUuid &song) { return m_model.songs().songName(song); }

void AppTidySource::applySongRename(const QUuid &song, const QString &oldName)
{
    m_model.tidyModel().applySongRename(song, oldName);
}

QList<RenamePreview> AppNamesSource::renameExamples(int limit)
{
    QList<RenamePreview> out;
    for (const TidyChoice::Line &line : m_model.tidyModel().renameExamples(limit))
        out.append({line.id, line.oldName, line.newName});
    return out;
}

QString AppNamesSource::exampleName(NamingScheme scheme) { return m_model.tidyModel().exampleName(scheme); }

// Every memo fit for it, no toast: the page says the count itself and Ctrl+Z undoes.
int AppNamesSource::renameAll() { return m_model.tidyModel().runTidy(false, true); }

void AppNamesSource::noteStyleChanged()
{
    TidyModel &tidy = m_model.tidyModel();
    tidy.setNamingStyleRevision(tidy.namingStyleRevision() + 1);
}

} // namespace vellory
