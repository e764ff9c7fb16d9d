/*
 * Gathers the year-in-review cards' words, pictures and numbers and turns them into pass or fail
 * notes for one report. The small functions work on plain values handed to them, so they can be
 * tried without a window or a library. The coroutine at the end takes one WrappedStats from the
 * app, derives the names-hidden copies from it with hidingNames, and puts both through the same
 * text search and the same picture measuring. Because both sides come from one reading of the
 * library, a difference between them comes from the hiding and not from a library that changed
 * meanwhile.
 */
#include "selfcheck/session27/story_check.h"

#include "app/window_registry.h"
#include "devtools/snapshots.h"
#include "model/app_model.h"
#include "model/app_model_wrapped.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/texts.h"
#include "songs/songs_model.h"

#include <QDir>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QWidget>
#include <cmath>

namespace vellory {
namespace {

QString storyBool(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// Shares are cut, not rounded, to whole percents: fractions 0.169 and 0.5 give "[16, 50]".
QString storyBarList(const WrappedStats &stats)
{
    QStringList parts;
    for (const WrappedStats::SongBar &bar : stats.closest)
        parts << QString::number(qint64(std::trunc(bar.fraction * 100)));
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// Compares fractions exactly, with no tolerance, since the hidden stats are derived from the shown
// ones and not worked out afresh. Bar names are left out because hiding is meant to change them.
// The size test must come first: the loop indexes both lists by the length of `a`.
bool sameBars(const WrappedStats &a, const WrappedStats &b)
{
    if (a.closest.size() != b.closest.size())
        return false;
    for (qsizetype i = 0; i < a.closest.size(); ++i)
        if (a.closest[i].fraction != b.closest[i].fraction)
            return false;
    return true;
}

} // namespace

// The single spaces between parts also mean that a name can match across the seam of two
// neighbouring parts. A missing most-recorded song adds an empty part, which leaves just a
// trailing space.
QString wrappedStoryText(const WrappedStats &stats)
{
    QStringList parts;
    for (const WrappedStats::Card &card : stats.cards())
        parts << card.joinedText();
    parts += stats.compare;
    parts << stats.songsLine() << stats.sinceLine();
    for (const WrappedStats::SongBar &bar : stats.closest)
        parts << bar.name;
    parts << stats.mostRecorded.value_or(QString());
    return parts.join(QLatin1Char(' '));
}

QStringList namesInStoryText(const QString &text, const QStringList &names)
{
    QStringList found;
    for (const QString &name : names)
        if (!name.isEmpty() && text.contains(name, Qt::CaseSensitive))
            found << name;
    return found;
}

QStringList memoTitlesOnCards(const QString &text, const QStringList &titles)
{
    // A bar's share is a figure the card works out, never a title's words: "Porch Light 16%"
    // shows the song, not its take "Porch Light 1".
    static const QRegularExpression share(QStringLiteral("\\d+%"));
    QString words = text;
    // Only digits directly before a percent sign go: "Porch Light 1 16%" becomes "Porch Light 1
    // %", so a take's own number is still found.
    words.replace(share, QStringLiteral("%"));
    return namesInStoryText(words, titles);
}

QStringList storyMemoTitles(const QStringList &titles, const QStringList &songNames)
{
    const QSet<QString> songs(songNames.cbegin(), songNames.cend());
    QStringList kept;
    // The search matches inside longer words, so a title of five characters or fewer could turn up
    // in ordinary card wording by chance. A title equal to a song's name is dropped because the
    // cards may rightly show that song.
    for (const QString &title : titles)
        if (title.size() > 5 && !songs.contains(title))
            kept << title;
    return kept;
}

bool fourStoryPNGs(const QList<QByteArray> &pictures)
{
    // The length is given outright, and four bytes are all that is compared; whether the rest can
    // be read shows later, when the picture is measured.
    static const QByteArray signature("\x89PNG", 4);
    if (pictures.size() != 4)
        return false;
    for (const QByteArray &picture : pictures)
        if (!picture.startsWith(signature))
            return false;
    return true;
}

StoryNote storyCardNote(const QString &label, int number, const std::optional<WrappedPNGCheck> &bands)
{
    const WrappedPNGCheck measured = bands.value_or(WrappedPNGCheck{QSize(0, 0), false, false});
    const QString text = label + QStringLiteral(" card ") + QString::number(number) + QStringLiteral(": ") +
                         QString::number(measured.size.width()) + QStringLiteral(" by ") +
                         QString::number(measured.size.height()) + QStringLiteral(", top 250 px clear ") +
                         storyBool(measured.topPlain) + QStringLiteral(", bottom 340 px clear ") +
                         storyBool(measured.bottomPlain);
    const bool holds = bands && measured.size == QSize(1080, 1920) && measured.topPlain && measured.bottomPlain;
    return {text, holds};
}

StoryNote storyNumbersNote(const WrappedStats &shown, const WrappedStats &hidden)
{
    const QString text = QStringLiteral("and the numbers are the same (") + QString::number(hidden.memos) +
                         QStringLiteral(" memos, ") + QString::number(hidden.songsOnTheGo) +
                         QStringLiteral(" songs, bars ") + storyBarList(hidden) + QStringLiteral(", favourite ") +
                         hidden.mostRecorded.value_or(QStringLiteral("none")) + QLatin1Char(')');
    // The favourite is compared by its count and key, not by the name printed in the note, because
    // the name is what hiding may alter.
    const bool holds = shown.memos == hidden.memos && shown.songsOnTheGo == hidden.songsOnTheGo &&
                       sameBars(shown, hidden) && shown.mostRecordedCount == hidden.mostRecordedCount &&
                       shown.favouriteKey == hidden.favouriteKey;
    return {text, holds};
}

QString wrappedStoryFolder() { return QDir(snapshotsFolder()).filePath(QStringLiteral("wrapped-story")); }

QCoro::Task<bool> wrappedStoryCheck(AppModel &app)
{
    if (!QPointer<QWidget>(mainWindowForTests()))
        co_return false;
    Session24Tests::Checks checks;
    const WrappedStats shown = wrappedStats(app, std::nullopt);
    QStringList songNames;
    for (const Song &song : app.songs().state().songs)
        if (!song.name.isEmpty())
            songNames << song.name;

    const QStringList named = namesInStoryText(wrappedStoryText(shown), songNames);
    // This note also gives the hidden-names note its meaning: if no song were found on the open
    // cards, finding none on the hidden ones would prove nothing.
    checks.note(QStringLiteral("as it opens, the cards name songs (") + QString::number(named.size()) +
                    QStringLiteral(" of them)"),
                !shown.namesHidden && !named.isEmpty());

    const QString folder = wrappedStoryFolder();
    QDir().mkpath(folder);
    const WrappedStats hiddenForRender = shown.hidingNames();
    // The pairs point at locals of this function, so `shown` and `hiddenForRender` must outlive
    // the loop below.
    const std::pair<QString, const WrappedStats *> renders[] = {{QStringLiteral("named"), &shown},
                                                                {QStringLiteral("hidden"), &hiddenForRender}};
    for (const auto &[label, stats] : renders) {
        const QList<QByteArray> pictures = wrappedCardPNGs(*stats);
        checks.note(label + QStringLiteral(": 4 PNGs"), fourStoryPNGs(pictures));
        // Runs over however many pictures came back, so a wrong count fails the note above while
        // the pictures there are still get measured and saved. The files are "named-1.png",
        // "hidden-1.png" and so on, under the same numbers as the notes.
        for (qsizetype i = 0; i < pictures.size(); ++i) {
            const int number = int(i) + 1;
            const StoryNote card = storyCardNote(label, number, wrappedPNGCheck(pictures[i]));
            checks.note(card.text, card.holds);
            writeWrappedFileReplacing(
                QDir(folder).filePath(label + QLatin1Char('-') + QString::number(number) + QStringLiteral(".png")),
                pictures[i]);
        }
    }

    const WrappedStats hidden = shown.hidingNames();
    const QStringList stillNamed = namesInStoryText(wrappedStoryText(hidden), songNames);
    checks.note(QStringLiteral("with Hide song names ticked no card names a song (still named: ") +
                    textListLiteral(stillNamed) + QLatin1Char(')'),
                stillNamed.isEmpty() && hidden.namesHidden);

    const StoryNote numbers = storyNumbersNote(shown, hidden);
    checks.note(numbers.text, numbers.holds);

    QStringList titles;
    for (const Memo &memo : app.songs().allMemos())
        titles << memo.title;
    const QString shownText = wrappedStoryText(shown);
    // The version with names shown is searched, as it holds the most text. Titles are filtered
    // before the search, so a take named exactly like its song doesn't fail the check.
    checks.note(QStringLiteral("no memo's name is on a card"),
                memoTitlesOnCards(shownText, storyMemoTitles(titles, songNames)).isEmpty());

    co_return checks.report(QStringLiteral("Wrapped story test"));
}

} // namespace vellory
