// The built-in example checks of the marks rules and of the memo screen's arithmetic.
#include "study/marks_rules.h"
#include "study/memo_marks.h"
#include "study/memo_study.h"

#include <cmath>

namespace vellory {

namespace {

// Compares starts with a tiny tolerance and labels exactly, and fails on a chapter whose `soft` is
// set, so an added chapter must come out with it unset.
bool chaptersAre(const QList<Chapter> &list, const QList<double> &starts, const QStringList &labels)
{
    if (list.size() != starts.size() || list.size() != labels.size())
        return false;
    for (qsizetype i = 0; i < list.size(); ++i)
        if (std::abs(list[i].start - starts[i]) > 1e-9 || list[i].label != labels[i] || list[i].soft)
            return false;
    return true;
}

bool near(double a, double b, double within) { return std::abs(a - b) <= within; }

Memo exampleMemo(const QString &id, double seconds)
{
    Memo m;
    m.id = id;
    m.title = m.originalTitle = QStringLiteral("Example");
    m.url = QStringLiteral("/dev/null");
    m.date = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    m.duration = seconds;
    return m;
}

} // namespace

bool memoMarksExamples()
{
    const QString guitar = QStringLiteral("Guitar"), talking = QStringLiteral("Talking");
    // Guitar runs from 0 to 60 and Talking from 60 on, in a memo of 120 s. A chapter added at 30
    // takes the label of the one it splits.
    const QList<Chapter> two{{0, guitar, std::nullopt}, {60, talking, std::nullopt}};
    if (!chaptersAre(addingChapter(30, two, {}, 120), {0, 30, 60}, {guitar, guitar, talking}))
        return false;
    if (!chaptersAre(addingChapter(90, addingChapter(70, two, {}, 120), {}, 120), {0, 60, 70, 90},
                     {guitar, talking, talking, talking}))
        return false;
    // Too close to a start at 60 or 0, or to the end at 120: the list must come back unchanged.
    for (double t : {60.2, 0.3, 119.8})
        if (addingChapter(t, two, {}, 120) != two)
            return false;
    const QString music = QStringLiteral("Music");
    // With no chapters yet, one at 0 is made as well, both take the given label, and 12.345 is
    // rounded to hundredths.
    if (!chaptersAre(addingChapter(12.345, {}, music, 40), {0, 12.35}, {music, music}))
        return false;

    Snippet s;
    s.memoID = QStringLiteral("a");
    s.start = 30;
    s.end = 35;
    s.name = QStringLiteral("Idea 0:30");
    if (cutToLength(s, 120.0) != s || cutToLength(s, std::nullopt) != s)
        return false;
    // A memo of 33 s trims the 30 to 35 snippet; one of 30.05 s would leave only 0.05 s of it, so
    // nothing comes back.
    const std::optional<Snippet> cut = cutToLength(s, 33.0);
    if (!cut || cut->end != 33 || cutToLength(s, 30.05))
        return false;

    if (defaultSnippetName(QStringLiteral("Velvet Sky"), 30) != QStringLiteral("Velvet Sky 0:30"))
        return false;
    if (cleanedSnippetName(QStringLiteral("   "), QStringLiteral("Idea 0:30")) != QStringLiteral("Idea 0:30")
        || cleanedSnippetName(QStringLiteral(" Hook "), QStringLiteral("x")) != QStringLiteral("Hook"))
        return false;
    return cleanedNoteText(QString(600, QLatin1Char('a'))).size() == 500
           && cleanedNoteText(QStringLiteral("  louder here \n")) == QStringLiteral("louder here");
}

bool memoScreenZoomExamples(MemoHints *hints)
{
    MemoStudy a(hints);
    a.show(exampleMemo(QStringLiteral("s24-half-hour"), 1800));
    if (!a.isWhole() || a.start() != 0 || a.span() != 1800)
        return false;
    if ((900 - a.start()) / a.span() * 1000 != 500)
        return false;
    // The span becomes 1800 / 4 = 450 and the start 337.5, so 450 s stays a quarter of the way
    // across, at 250 of 1000 points.
    a.zoom(4, 450);
    if (!near(a.span(), 450, 0.001) || !near((450 - a.start()) / a.span() * 1000, 250, 0.01))
        return false;
    // The seventh doubling would give about 3.5 s and meets the 5 s floor; the further ones must
    // not shift the point under 450.
    for (int i = 0; i < 20; ++i)
        a.zoom(2, 450);
    if (!near(a.span(), 5, 0.0001) || !near((450 - a.start()) / a.span() * 1000, 250, 0.01) || a.isWhole())
        return false;
    for (int i = 0; i < 20; ++i)
        a.zoom(0.5, 450);
    if (!a.isWhole() || a.start() != 0)
        return false;
    a.zoom(10, 900);
    // The window is now 180 s long from 810. Pushing it far past either end must stop it at 0,
    // then at 1620.
    a.setWindow(a.start() - 5000, a.span());
    if (a.start() != 0)
        return false;
    a.setWindow(a.start() + 5000, a.span());
    if (!near(a.start() + a.span(), 1800, 0.0001))
        return false;
    a.showWhole();
    // A 10 s window from 0. The tick at 9.9 is inside it; the one at 10.02 passes the edge and
    // turns one page, which starts there.
    a.zoom(180, 0);
    a.follow(9.9);
    if (a.start() != 0)
        return false;
    a.follow(10.02);
    if (!near(a.start(), 10.02, 0.0001) || a.pages != 1)
        return false;
    // Moved away by hand to about 310, the window must stay put: the last tick, 10.02, is no
    // longer in view.
    a.setWindow(a.start() + 300, a.span());
    const double before = a.start();
    a.follow(20.1);
    if (a.start() != before)
        return false;
    a.showWhole();
    // At one second per point the reach is 6 s: 61 is 1 s from the mark at 60 and snaps, 70 is 10
    // s away and does not.
    if (a.snap(61, {0, 60, 120}, 1800) != 60 || a.snap(70, {0, 60, 120}, 1800) != 70)
        return false;

    MemoStudy b(hints);
    b.show(exampleMemo(QStringLiteral("s24-short"), 3));
    // A 3 s memo is shorter than the 5 s floor, so the floor becomes its own length and zooming in
    // changes nothing.
    b.zoom(8, 1);
    if (!b.isWhole())
        return false;

    // The last two measure 10.02 and 9.96, which both round to 10 and lose the decimal.
    const std::pair<std::pair<double, double>, const char *> readouts[] = {
        {{30, 35}, "0:30 to 0:35 \u00B7 5s"},   {{30, 32.4}, "0:30 to 0:32 \u00B7 2.4s"},
        {{10, 100}, "0:10 to 1:40 \u00B7 1:30"}, {{10, 20.02}, "0:10 to 0:20 \u00B7 10s"},
        {{10, 19.96}, "0:10 to 0:20 \u00B7 10s"}};
    for (const auto &[times, text] : readouts)
        if (stretchLengthText(times.first, times.second) != QString::fromUtf8(text))
            return false;
    // 725.4 rounds down to 725 and 725.9 up to 726, giving 12m05 and 12m06.
    if (stretchFileName(QStringLiteral("MemoName"), 30, 35) != QStringLiteral("MemoName_0m30_0m35")
        || stretchFileName(QStringLiteral("Idea"), 725.4, 725.9) != QStringLiteral("Idea_12m05_12m06"))
        return false;

    a.select(30, 40);
    if (a.selection() != TimeRange{30, 40})
        return false;
    // At 0.05 s this is under the 0.1 s minimum, so it must clear the selection made just before,
    // not leave it standing.
    a.select(30, 30.05);
    return !a.selection();
}

} // namespace vellory
