/*
 * Checks how chapters are smoothed and limited to a user's own sounds, and lists that check with
 * others from elsewhere in the app. The list only stores the checks; the shared runner gets them
 * together with a heading that describes how the process is running. The chapter example makes its
 * scores by hand and puts them through the same call twice, with and without a set of own sounds,
 * so the set alone explains the difference.
 */
#include "selfcheck/examples/session25_examples.h"

#include "analysis/listening/sound_label_rules.h"
#include "analysis/stems/chapter_scores.h"
#include "analysis/stems/chapters.h"
#include "analysis/takes/stem_heard.h"
#include "model/listening/listening_model.h"
#include "model/updates/update_rules.h"
#include "platform/harness_note.h"
#include "selfcheck/examples/machine_text.h"
#include "selfcheck/examples/verdict_lines.h"
#include "study/demo_records.h"
#include "ui/design/tokens/appearance.h"
#include "ui/memo/study_slider.h"

#include <algorithm>

namespace vellory {
namespace {

QStringList smoothingLabels(const QList<Chapter> &chapters)
{
    QStringList labels;
    for (const Chapter &chapter : chapters)
        labels << chapter.label;
    return labels;
}

} // namespace

bool chapterSmoothingExamplesHold()
{
    constexpr double kLength = 120;
    QList<ScoredWindow> windows;
    // Eighty windows start every 1.5 s, from 0 to 118.5. Keys fill those before 60 s and Talking
    // the rest. Guitar scores 0.75 against 0.7 for Keys in windows 18 to 36, which start from 27
    // to 54 s, so it leads for a long run and not just a blip.
    for (int n = 0; n < 80; ++n) {
        ScoredWindow window;
        window.start = 1.5 * n;
        window.length = 3;
        if (n < 40) {
            window.scores.insert(QStringLiteral("Keys"), 0.7);
            if (n >= 18 && n <= 36)
                window.scores.insert(QStringLiteral("Guitar"), 0.75);
        } else {
            window.scores.insert(QStringLiteral("Talking"), 0.8);
        }
        windows << window;
    }
    // One flag a 50 ms block, none quiet.
    const ChapterScores::Memo scores = ChapterScores::Memo::fromWindows(windows, QList<bool>(2400, false));

    // Without a set, the guitar has to show up in some label. If smoothing removed it here, the
    // next check would pass without proving that the own sounds did. Searching for "uitar" accepts
    // a capital or a small g.
    const QStringList plain = smoothingLabels(Chapters::fromScores(std::nullopt, kLength, scores));
    const bool guitarStands =
        std::any_of(plain.begin(), plain.end(), [](const QString &label) { return label.contains(QLatin1String("uitar")); });
    if (!guitarStands)
        return false;
    // Guitar is not in the set, so its stretch must join the Keys around it and leave one chapter.
    // Talking stays although it was not picked. An unset result here would repeat the plain call
    // and fail.
    const std::optional<QSet<QString>> keysOnly = ownSoundsSet({QStringLiteral("Keys")});
    if (smoothingLabels(Chapters::fromScores(keysOnly, kLength, scores)) !=
        QStringList{QStringLiteral("Keys"), QStringLiteral("Talking")})
        return false;
    // "Not sure" alone names no sound, so the answer must be no set at all, which means no limit,
    // rather than a set that would shut out the instruments.
    if (ownSoundsSet({QStringLiteral("Not sure")}).has_value())
        return false;
    return ownSoundsSet({QStringLiteral("Keys"), QStringLiteral("Vocals")}) ==
           QSet<QString>{QStringLiteral("Keys"), QStringLiteral("Vocals"), QStringLiteral("Talking")};
}

QList<ExampleEntry> session25Examples()
{
    // The slider check is also in session 24's list and the sound label check in session 22's, so
    // a change to either rule shows in two places.
    return {
        {QStringLiteral("demo order examples"), &demoOrderExamplesHold},
        // Its verdict would be fixed with nothing worked out: a skip line, never a pass.
        {QStringLiteral("sort new memos wording"), {}, false},
        {QStringLiteral("auto theme examples"), &appearanceExamplesHold},
        {QStringLiteral("varispeed words examples"), &studySliderReadoutExamplesHold},
        {QStringLiteral("stem heard examples"), &stemHeardSelfCheck},
        {QStringLiteral("a piano isn't a guitar or a bass examples"), &soundLabelRulesSelfCheck},
        {QStringLiteral("chapter smoothing and own sounds examples"), &chapterSmoothingExamplesHold},
        {QStringLiteral("update check examples"), [] { return updateCheckExamplesHold(); }},
    };
}

QString session25ExamplesHeading()
{
    return QStringLiteral("Session 25: these self tests are running as ") + rosettaText();
}

// Runs the entries it is handed, which need not be the session's own list.
void runSession25Examples(const QList<ExampleEntry> &examples) { runExampleEntries(session25ExamplesHeading(), examples); }

} // namespace vellory
