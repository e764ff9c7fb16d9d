/*
 * Turns key presses in the marking mode into answers, moves and playback, and works out the times
 * playback starts from. Answers and moves go to the session, sound goes to the model. The
 * session's index runs through the pairs first and then on into the lyric checks, which decides
 * what a key means.
 */
#include "devtools/eval/label_keys.h"

#include "devtools/eval/label_session.h"
#include "model/app_model.h"
#include "songs/songs_model.h"
#include "model/playing/playing_model.h"

#include <algorithm>

namespace vellory {

// Starts half a second early so the moment isn't clipped: 7.2 gives 6.7. A moment below 2.0, or
// none, plays from the start.
double labelSpot(std::optional<double> moment) { return moment && *moment >= 2.0 ? *moment - 0.5 : 0.0; }

std::optional<double> labelBarTime(double x, double width, double duration)
{
    // Written as !(x > 0) so that NaN is turned away along with zero and negative values.
    if (!(duration > 0) || !(width > 0))
        return std::nullopt;
    const double f = x / width >= 0 ? std::min(x / width, 1.0) : 0.0;
    // The right end maps to half a second before the memo's end. With width 200 and duration 60.5,
    // x = 50 gives 0.25 * 60 = 15, and any x past 200 gives 60.
    return f * std::max(duration - 0.5, 0.0);
}

void playFromSpot(const QString &memoID, std::optional<double> moment, AppModel &model)
{
    const auto memo = model.songs().memos().constFind(memoID);
    if (memo == model.songs().memos().cend())
        return;
    // A second press for the memo already loaded pauses or resumes it and ignores the moment.
    if (model.player().currentID() == memoID) {
        model.player().togglePlay();
        return;
    }
    model.playing().play(*memo, labelSpot(moment));
}

// Returns true when the press was used up, false when it is left for others to handle.
bool labelKeyDown(const LabelKeyPress &press, LabelSession &session, AppModel &model)
{
    if (press.commandHeld || !session.pairs() || session.problem())
        return false;
    if (press.arrow == LabelArrow::left) {
        session.back(model);
        return true;
    }
    if (press.arrow == LabelArrow::right) {
        session.forward(model);
        return true;
    }
    // Tested after the arrows, so they still reach the session once everything is answered.
    if (session.finished())
        return false;
    // Held arrows were handled above and so keep moving.
    if (press.autoRepeat)
        return true; // a held answer key answers once
    const qint64 index = session.index();
    if (session.onPairs()) {
        const PairsKeyFile::Pair pair = session.pairs()->pairs[index];
        if (press.text == QLatin1String("y"))
            session.answer(QStringLiteral("same"), model);
        else if (press.text == QLatin1String("n"))
            session.answer(QStringLiteral("different"), model);
        else if (press.text == QLatin1String("s"))
            session.answer(QStringLiteral("unsure"), model);
        else if (press.text == QLatin1String("f"))
            playFromSpot(pair.a, pair.momentA, model);
        else if (press.text == QLatin1String("j"))
            playFromSpot(pair.b, pair.momentB, model);
        else if (press.text == QLatin1String(" "))
            model.player().togglePlay();
        else
            return false;
        return true;
    }
    // Subtracting the pair count gives the place in the lyric list: with 80 pairs, index 83 is
    // memos[3].
    if (!session.lyrics() || index - session.pairCount() >= session.lyricCount())
        return false;
    const LyricsKeyFile::Entry entry = session.lyrics()->memos[index - session.pairCount()];
    if (press.text == QLatin1String("1"))
        session.answer(QStringLiteral("right"), model);
    else if (press.text == QLatin1String("2"))
        session.answer(QStringLiteral("close"), model);
    else if (press.text == QLatin1String("3"))
        session.answer(QStringLiteral("wrong"), model);
    else if (press.text == QLatin1String(" ") || press.text == QLatin1String("f") || press.text == QLatin1String("j"))
        playFromSpot(entry.id, entry.from, model);
    else
        return false;
    return true;
}

} // namespace vellory
