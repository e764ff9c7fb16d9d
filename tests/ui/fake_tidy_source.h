/*
 * Lets a test play the tidy model by hand: it sets the fields that the views read and afterwards
 * looks at the counters their calls raised. Nothing is renamed or listened to. The choices are the
 * one answer that does not come at once, since the test decides when they arrive.
 */
#pragma once
// A tidy view source that answers from fields and records what the views ask.
#include "songs/tidy_choice.h"
#include "ui/tidy/tidy_view_source.h"

#include <QMap>
#include <functional>

namespace vellory::test {

class FakeTidySource : public TidyViewSource
{
public:
    // Holds the view's callback until the test calls it, so the waiting state can be seen first.
    // It is empty before the first ask, and a later ask replaces it.
    std::function<void(QMap<QString, TidyChoice>)> pendingChoices;
    int tidies = 0;
    int styleChanges = 0;
    int prepares = 0;
    int messyAsked = 0;
    bool showing = true;
    bool finished = true;
    bool isListening = false;
    bool ready = true;
    int messy = 12;

    void tidyChoices(std::function<void(QMap<QString, TidyChoice>)> done) override { pendingChoices = std::move(done); }
    void runTidy() override { ++tidies; }
    void noteStyleChanged() override { ++styleChanges; }
    void setShowingTidy(bool on) override { showing = on; }
    bool firstListenFinished() override { return finished; }
    bool listening() override { return isListening; }
    bool tidyNamesReady() override { return ready; }
    int messyCount() override
    {
        ++messyAsked;
        return messy;
    }
    void prepareTidyNames() override { ++prepares; }

    // Three styles: 3 renames in the recommended one, 1 in plain words, none in lower case.
    static QMap<QString, TidyChoice> choices()
    {
        QMap<QString, TidyChoice> map;
        map.insert("songPartKeyBPM", {3,
                                      {{"a", "New Recording 4", "VelvetSky_Chorus_Fmin_92"},
                                       {"b", "Kitchen 12", "VelvetSky_Verse_02"},
                                       {"c", "maple st 3", "PorchLight_Riff"}}});
        map.insert("plainWords", {1, {{"a", "New Recording 4", "Velvet Sky Chorus"}}});
        // A style with nothing to rename still has its entry, with a count of 0.
        map.insert("lowercase", {0, {}});
        return map;
    }
};

} // namespace vellory::test
