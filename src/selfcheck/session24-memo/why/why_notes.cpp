/*
 * Turns what the why-marked check has seen into sentences and verdicts, and supplies the small
 * list operations those verdicts rest on. Each note builds its text from the measured values and
 * works out `holds` apart from it, so a claim that fails still shows the numbers behind it. Marks
 * are compared with their reasons stripped, so one that merely gained or lost a reason counts as
 * unmoved. Nothing is kept between calls.
 */
#include "selfcheck/session24-memo/why/why_notes.h"

#include "analysis/listening/good_bit_record.h"
#include "analysis/takes/clock_text.h"
#include "selfcheck/core/quoted_list.h"
#include "ui/timeline/why_panel.h"

#include <cmath>

namespace vellory {
namespace {

QString whyTrueFalse(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
QString whyTwo(double value) { return QString::asprintf("%.2f", value); }

// An empty list gives true, as all_of does.
bool everyMarkHasReason(const std::vector<GoodBit> &marks)
{
    return std::all_of(marks.cbegin(), marks.cend(), [](const GoodBit &bit) { return bit.why.has_value(); });
}

} // namespace

// A stamp ending in 007 gives "Three takes 7"; stamps a thousand apart share a title.
QString whyRecordingTitle(qint64 stamp) { return QStringLiteral("Three takes ") + QString::number(stamp % 1000); }

// Stamp 10 leaves 3 after division by 7, so the opening is 83.0 s. The range holds for stamps of
// zero or more, because % keeps the sign.
double whyOpeningSeconds(qint64 stamp) { return 80.0 + double(stamp % 7); }

std::optional<qsizetype> bestMarkIndex(const std::vector<GoodBit> &marks)
{
    // Empty doubles as "nothing seen yet", so the first mark is taken whatever its score. With
    // scores 0.4, 0.9, 0.9 the answer stays at index 1.
    std::optional<qsizetype> best;
    for (size_t i = 0; i < marks.size(); ++i)
        if (!best || marks[i].score > marks[size_t(*best)].score)
            best = qsizetype(i);
    return best;
}

std::vector<GoodBit> withoutReasons(const std::vector<GoodBit> &marks)
{
    std::vector<GoodBit> out;
    out.reserve(marks.size());
    // Both optional members are emptied, so they can't make two marks differ in
    // sameMarksIgnoringReasons.
    for (const GoodBit &bit : marks)
        out.push_back(GoodBit{bit.start, bit.end, bit.score, std::nullopt, std::nullopt});
    return out;
}

bool sameMarksIgnoringReasons(const std::vector<GoodBit> &a, const std::vector<GoodBit> &b)
{
    return withoutReasons(a) == withoutReasons(b);
}

bool allSayStandout(const std::vector<GoodBit> &marks, const std::optional<QString> &instrument)
{
    const QStringList standout{QString::fromLatin1(kWhyStandoutLine)};
    // The whole list of lines is compared, so a mark showing the standout line plus another one
    // fails.
    return std::all_of(marks.cbegin(), marks.cend(),
                       [&](const GoodBit &bit) { return goodBitWhyLines(bit, instrument) == standout; });
}

WhyNote whyFinderNote(const std::vector<GoodBit> &marks, const GoodBit &best)
{
    const GoodBitWhy why = best.why.value_or(GoodBitWhy{});
    const QStringList lines = reasonLines(why, std::nullopt);
    const QString text = QStringLiteral("the finder marks ") + QString::number(marks.size()) +
                         QStringLiteral(" stretch(es) and keeps each one's reason: the best (") +
                         momentClockText(best.start) + QStringLiteral(", score ") + whyTwo(best.score) +
                         QStringLiteral(") repeats ") + QString::number(why.others.size()) +
                         QStringLiteral(" more time(s), loudness ") + whyTwo(why.energy) + QStringLiteral(", fullness ") +
                         whyTwo(why.fullness) + QStringLiteral(", lateness ") + whyTwo(why.lateness) +
                         QStringLiteral(". Its lines: ") + quotedList(lines);
    // The isEmpty test must come before first(), which needs a non-empty list.
    const bool holds = best.why && everyMarkHasReason(marks) && !why.others.empty() && why.lateness == 1.0 &&
                       lines.size() <= 2 && !lines.isEmpty() &&
                       lines.first() == QStringLiteral("You play this part more than once.");
    return {text, holds};
}

WhyNote whyPanelNote(const GoodBit &best, const WhyPanelSeen &seen)
{
    // Apart from the lines, these words are fixed; whether the buttons really were so is decided
    // by `holds`.
    const QString text = QStringLiteral("a click on its diamond opens a panel headed \"Why this is marked\" with ") +
                         quotedList(seen.lines) +
                         QStringLiteral(", one \"Play\" button and no \"Show the others\"");
    const qsizetype reasonCount = best.why ? reasonLines(*best.why, std::nullopt).size() : 0;
    // whyOpen is tested before it is read, and must equal the best mark's start, which ties the
    // open panel to that mark. Playback must not have begun: opening the panel alone doesn't play.
    const bool holds = seen.shown && seen.whyOpen && *seen.whyOpen == best.start && seen.lines.size() == reasonCount &&
                       seen.playButton && !seen.othersButton && !seen.playing;
    return {text, holds};
}

WhyNote whyPlayNote(bool playing, double liveTime, double markStart, bool panelClosed)
{
    // The text cuts the start to whole seconds, but the verdict uses it uncut: a mark at 83.5 is
    // shown as 83 s, and a live time of 86.4 passes while 86.5 does not.
    return {QStringLiteral("\"Play\" plays from the mark (") + QString::asprintf("%.1f", liveTime) +
                QStringLiteral(" s for ") + QString::number(qint64(std::trunc(markStart))) +
                QStringLiteral(" s) and closes the panel"),
            playing && liveTime < markStart + 3 && panelClosed};
}

WhyNote whyReworkNote(const WhyRework &rework)
{
    // This count is for the text; the verdict needs a reason on every kept mark.
    const qsizetype withReason = std::count_if(rework.kept.cbegin(), rework.kept.cend(),
                                               [](const GoodBit &bit) { return bit.why.has_value(); });
    const QString text = QStringLiteral("marks from before reasons were kept (heard as ") + quotedList(rework.labels) +
                         QStringLiteral("): each says \"Marked as a standout moment.\" (") +
                         whyTrueFalse(rework.standout) +
                         QStringLiteral(") until its reason is worked out again, without a full listen, in ") +
                         whyTwo(rework.seconds) + QStringLiteral(" s; then ") + QString::number(withReason) +
                         QStringLiteral(" of ") + QString::number(rework.kept.size()) +
                         QStringLiteral(" have their reason, and the marks themselves haven't moved");
    // The limit is strict and uses the unrounded time: 4.996 s reads as "5.00" and still holds, 5
    // s does not.
    const bool holds = rework.standout && rework.kept.size() == rework.fresh.size() && everyMarkHasReason(rework.kept) &&
                       sameMarksIgnoringReasons(rework.kept, rework.fresh) && rework.seconds < 5;
    return {text, holds};
}

WhyNote whyNothingMadeUpNote(const std::vector<GoodBit> &first, const std::vector<GoodBit> &kept)
{
    // An empty list counts as having no reason; the comparison with `first` below then fails
    // unless that is empty too.
    const bool noReason =
        std::none_of(kept.cbegin(), kept.cend(), [](const GoodBit &bit) { return bit.why.has_value(); });
    return {QStringLiteral("a mark the fresh look doesn't find keeps no reason and says \"Marked as a standout "
                           "moment.\"; nothing is made up"),
            noReason && allSayStandout(kept, std::nullopt) && sameMarksIgnoringReasons(kept, first)};
}

} // namespace vellory
