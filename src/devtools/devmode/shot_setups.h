#pragma once
// The shot lists of the screenshot run past its first two shots: the page shots, what
// listening found, sheets and settings pages, and cards. Each set-up only stages state the
// app already shows, and can run again without changing what its first call made.
#include "devtools/devmode/dev_shots.h"
#include "analysis/listening/heard_word.h"
#include "library/memo.h"

#include <QUuid>
#include <optional>

namespace vellory {

enum class SettingsPage;

namespace DevShots {

QList<Shot> firstPageShots(); // "export" to "whatHappened"
QList<Shot> findingsShots();
QList<Shot> sheetShots();
QList<Shot> cardShots();

// The settings shots' set-up and tear-down (the harness's settings shots share them).
void openSettingsPage(AppModel &app, SettingsPage page);
void closeSettingsWindow();
// A shot of one settings page, opened and closed by the two above.
Shot settingsShot(const QString &name, SettingsPage page);
void closeDetail(AppModel &app);
void clearSearch(AppModel &app);

// The link "connectionFlash" left, or none.
std::optional<QUuid> &flashToken();

} // namespace DevShots

// Puts back the connections (and, with `links`, the link groups) as they stand on disk,
// dropping what a shot made up in memory; nothing is written.
void readConnectionsAgain(AppModel &app, bool links);
// Choosing rules: the earliest song wins a tie.
std::optional<QUuid> biggestSongID(AppModel &app);
std::optional<QUuid> songWithMostBestTakes(AppModel &app);
// The song the song shots and the films show: "Porch Light" when there is one, else the
// biggest song.
std::optional<QUuid> porchLightSongID(AppModel &app);
std::optional<Memo> memoWithMostHeardLines(AppModel &app);
// Where "bigPlayer" starts: past the third heard line's first word, else a third of the memo.
double bigPlayerStart(const Memo &memo, const QList<HeardLine> &lines);
// The first confident heard word of five letters or more, bare and lower case; "love" for none.
QString lyricSearchWord(AppModel &app);
// The What-happened sheet's last page: 1 with its names page, else 0.
int whatHappenedLastPage(AppModel &app);

} // namespace vellory
