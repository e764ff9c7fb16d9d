#include "study/pick_to_finish.h"

namespace vellory {

PickToFinishAnswer pickToFinishAnswer(const PickToFinishInputs &in)
{
    if (in.selfCheckBuild && !in.devPickCard)
        return {};
    if (!in.owed || in.settled)
        return {};
    if (in.unfinishedSongs >= 2)
        return {!in.blocked, false};
    if (in.blocked)
        return {};
    return {false, true};
}

QString finishStripLine(const QString &name, const QString &needs)
{
    if (needs.isEmpty())
        return name;
    return name + QLatin1Char(' ') + needs.left(1).toLower() + needs.mid(1);
}

bool finishStripLineExamplesHold()
{
    return finishStripLine(QStringLiteral("Porch Light"), QStringLiteral("Just needs lyrics.")) ==
               QLatin1String("Porch Light just needs lyrics.") &&
           finishStripLine(QStringLiteral("Blue Tape"), QStringLiteral("Needs a bridge, an outro and lyrics.")) ==
               QLatin1String("Blue Tape needs a bridge, an outro and lyrics.");
}

PickUpStore &PickUpStore::shared()
{
    static PickUpStore store;
    return store;
}

PickToFinishState &PickToFinishState::shared()
{
    static PickToFinishState *state = new PickToFinishState;
    return *state;
}

} // namespace vellory
