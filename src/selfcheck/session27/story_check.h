#pragma once
// The year-in-review story check: the four cards of the real library's all-time numbers
// rendered with song names shown and hidden, each picture measured (1080 × 1920, top 250 and
// bottom 340 rows plain) and saved under the data folder's "Snapshots/wrapped-story"; with
// names hidden no song is named and no number changes; no memo title is ever on a card. It
// changes nothing in the models. Main thread.
#include "model/wrapped/wrapped_stats.h"
#include "ui/wrapped/wrapped_pictures.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

// Every word the four cards can show: each card's joined text, each compare line, the songs
// line, the most-recorded line, each bar's name and the most-recorded song, one space apart.
QString wrappedStoryText(const WrappedStats &stats);
// The names the text holds (case-sensitive, inside longer words too), in the names' order;
// empty names are never looked for. Song names and memo titles are looked for alike.
QStringList namesInStoryText(const QString &text, const QStringList &names);
// The memo titles the cards' text holds, searched as names are, once the bars' shares are
// taken out of it; in the titles' order.
QStringList memoTitlesOnCards(const QString &text, const QStringList &titles);
// The titles worth looking for on a card: longer than 5 characters and not exactly a song's name.
QStringList storyMemoTitles(const QStringList &titles, const QStringList &songNames);
// Four pictures, each starting with the PNG signature.
bool fourStoryPNGs(const QList<QByteArray> &pictures);

struct StoryNote
{
    QString text;
    bool holds = false;
};
// "named card 2: 1080 by 1920, top 250 px clear true, bottom 340 px clear true"; a picture
// that could not be read reads 0 by 0 with both bands false.
StoryNote storyCardNote(const QString &label, int number, const std::optional<WrappedPNGCheck> &bands);
// "and the numbers are the same (…)": the hidden numbers against the shown ones.
StoryNote storyNumbersNote(const WrappedStats &shown, const WrappedStats &hidden);

// "<data folder>/Snapshots/wrapped-story".
QString wrappedStoryFolder();

// The check: reports "Wrapped story test" and gives whether every note held.
QCoro::Task<bool> wrappedStoryCheck(AppModel &app);

} // namespace vellory
