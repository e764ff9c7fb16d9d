#pragma once
// What the tidy sheet and the messy-names banner ask of the app. The app model serves it
// (AppTidyViewSource); tests serve a fake.
#include "songs/naming_scheme.h"

#include <QMap>
#include <QString>
#include <functional>

namespace vellory {

struct TidyChoice;

class TidyViewSource
{
public:
    virtual ~TidyViewSource() = default;
    // What a tidy in each style would do; `done` gets every style (possibly later).
    virtual void tidyChoices(std::function<void(QMap<QString, TidyChoice>)> done) = 0;
    // Renames the messy memos in the current style, with the undo toast.
    virtual void runTidy() = 0;
    virtual void noteStyleChanged() = 0;
    virtual void setShowingTidy(bool showing) = 0;

    // The banner: only reads what is ready and asks for a preparation.
    virtual bool firstListenFinished() = 0;
    virtual bool listening() = 0;
    virtual bool tidyNamesReady() = 0;
    virtual int messyCount() = 0;
    virtual void prepareTidyNames() = 0;
};

} // namespace vellory
