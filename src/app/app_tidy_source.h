#pragma once
// The app model behind the window's tidy views and the Settings window's Names page: each
// call goes to the model's tidy component, its songs model and the shared song renames.
// Main thread.
#include "app/tidy_shell_source.h"
#include "model/tidy/tidy_names_keeper.h"
#include "ui/names/names_page_source.h"

#include <memory>

namespace vellory {

class AppModel;

class AppTidySource : public TidyShellSource, private NamesKeeper::Library
{
public:
    // `model` outlives the source.
    explicit AppTidySource(AppModel &model);
    ~AppTidySource() override;

    void tidyChoices(std::function<void(QMap<QString, TidyChoice>)> done) override;
    void runTidy() override;
    void noteStyleChanged() override;
    void setShowingTidy(bool showing) override;
    bool firstListenFinished() override;
    bool listening() override;
    bool tidyNamesReady() override;
    int messyCount() override;
    void prepareTidyNames() override;

    void keepNamesPrepared() override;
    BigChangeCards &bigChangeCards() override;
    void undoBigChange() override;
    SongRenames &songRenames() override;
    QString songName(const QUuid &song) override;
    void applySongRename(const QUuid &song, const QString &oldName) override;

private:
    bool listenerIdle() override;
    qint64 songsRevision() override;
    qint64 namingRevision() override;

    AppModel &m_model;
    std::unique_ptr<NamesKeeper> m_keeper;
};

class AppNamesSource : public NamesPageSource
{
public:
    explicit AppNamesSource(AppModel &model) : m_model(model) {}

    QList<RenamePreview> renameExamples(int limit) override;
    QString exampleName(NamingScheme scheme) override;
    int renameAll() override;
    void noteStyleChanged() override;

private:
    AppModel &m_model;
};

} // namespace vellory
