#pragma once
// The build check of session 19: on the first build's building screen, listening keeps going
// at full speed while the app is hidden, nobody is taken inside before the build is done, a
// build done behind other windows asks for attention once and leaves the screen up, and Show
// me then takes the user inside.
#include <QString>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

struct BuildReadings
{
    double ringFront = 0;   // share of the ring filled a second, in front
    double cpuFront = 0;    // share of a processor, in front
    double ringHidden = 0;  // the same while hidden: reported, not judged
    double cpuHidden = 0;
    bool fullSpeed = false; // the Listener held off idle sleep in front
    bool stillListening = false;
    bool nobodyInBeforeDone = false;
    int attentionAsks = 0;
    bool stillOnBuildingScreen = false;
    bool inAfterShowMe = false;
};

// Full speed held, hidden at least 0.7 of the processor in front, still listening, nobody in
// before done, exactly one attention ask, the screen still up, and in after Show me.
bool buildHolds(const BuildReadings &r);
// "Build test: in front …" with the rates as percentages.
QString buildNote(const BuildReadings &r);

// The check; notes its line (or the building screen never showing) and gives the verdict.
QCoro::Task<bool> buildTest(AppModel &app);

} // namespace vellory
