#include "selfcheck/session27/hear_check.h"

#include "selfcheck/kit/texts.h"
#include "selfcheck/session27/guide_hear_probes.h"

#include <algorithm>
#include <cmath>

namespace vellory {

std::optional<QUuid> hearSongChoice(const QList<std::pair<QUuid, int>> &partCounts)
{
    if (partCounts.isEmpty())
        return std::nullopt;
    std::pair<QUuid, int> kept = partCounts.first();
    for (const auto &row : partCounts)
        if (row.second > kept.second)
            kept = row;
    return kept.first;
}

HearNote hearButtonNote(const HearButtonFacts &f)
{
    const int gap = int(std::trunc(f.next.left() - (f.hear.left() + f.hear.width())));
    const QString text = QStringLiteral("the button is in the header beside the next one (") + QString::number(gap) +
                         QStringLiteral(" points apart); it plays through the bar, which says \"") + f.sessionName +
                         QStringLiteral("\" and the part playing (") + f.partPlaying + QStringLiteral(")");
    const bool holds = f.hear.width() > 0 && std::abs(f.hear.center().y() - f.next.center().y()) < 2 && gap >= 4 &&
                       gap <= 16 && f.started && f.blockIndex == 0 &&
                       f.sessionName == HearAsSong::demoName(f.songName) && f.barWords && f.plainBarGone;
    return {text, holds};
}

HearNote hearJoinsNote(const DemoAudio::Rendered &render, const std::vector<HearAsSong::Step> &steps,
                       const std::vector<double> &silences)
{
    const std::vector<double> lengths = stepLengths(steps);
    const std::vector<double> expected = DemoAudio::blockStarts(lengths);
    const std::vector<double> crossfades = joinOverlaps(render.starts, lengths);
    bool holds = render.starts.size() == steps.size() && render.missing == 0;
    for (size_t i = 0; holds && i < render.starts.size(); ++i)
        holds = i < expected.size() && std::abs(render.starts[i] - expected[i]) < 0.002;
    for (double crossfade : crossfades)
        holds = holds && std::abs(crossfade - 0.03) < 0.002;
    if (!silences.empty())
        holds = holds && *std::max_element(silences.begin(), silences.end()) <= 0.4;
    const QString text = QStringLiteral("the joins: ") + textListLiteral(joinMillisecondTexts(crossfades)) +
                         QStringLiteral(" crossfades, the silence across each ") +
                         textListLiteral(joinMillisecondTexts(silences)) + QStringLiteral(", ") +
                         QString::number(qint64(render.left.size() / 48000)) +
                         QStringLiteral(" s in all, no part missing");
    return {text, holds};
}

} // namespace vellory
