/*
 * Answers the checks' questions about the app's state from its models, its player, its widgets and
 * a list of toast texts, without changing what it looks at. Each answer describes the moment of
 * the call, so a check that waits for something has to ask again. Missing things give false, an
 * empty list or the word "nothing" instead of an error.
 */
#include "selfcheck/kit/lookups.h"

#include "app/sheet_window.h"
#include "model/app_model.h"
#include "model/parts/parts_model.h"
#include "playback/player.h"
#include "selfcheck/kit/fixtures.h"
#include "songs/songs_model.h"
#include "ui/design/environment/film_director.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>
#include <algorithm>

namespace vellory {

bool songContains(const QUuid &songID, const QString &memoID, const SongsModel &songs)
{
    for (const Song &song : songs.state().songs)
        if (song.id == songID)
            return song.memoIDs.contains(memoID);
    return false;
}

// No memo and an ID that is not among the memos both read as "nothing", so the text can go
// straight into a check's output.
QString memoTitle(const std::optional<QString> &memoID, const SongsModel &songs)
{
    if (!memoID)
        return QStringLiteral("nothing");
    const auto found = songs.memos().constFind(*memoID);
    return found == songs.memos().cend() ? QStringLiteral("nothing") : found->title;
}

bool noSongNameEditing(const SongsModel &songs) { return !songs.renamingSongID().has_value(); }

bool playerPlays(const QString &memoID, const Player &player)
{
    return player.isPlaying() && player.currentID() == memoID;
}

// Being listed is enough; what is kept for the memo is not looked at.
bool listenerHasLabels(const QString &memoID, const AppModel &model)
{
    return model.listener().keptLabels().contains(memoID);
}

// Needs at least two chapters: a memo with a single one gives false.
bool listenerHasChapters(const QString &memoID, const AppModel &model)
{
    return model.listener().keptChapters().value(memoID).size() > 1;
}

// Titles in the order of the sections; those without a title are left out, so the list may be
// shorter than the number of sections.
QStringList sectionTitles(const QUuid &songID, const AppModel &model)
{
    QStringList titles;
    for (const MemoSection &section : model.songParts().memosByPart(model.songs().memosOfSong(songID)))
        if (section.title)
            titles << *section.title;
    return titles;
}

// Uses only the first fixture title, to find the memo by its original title, and then compares
// current titles. A fixture since renamed to "Intro" therefore yields the memos of `among` now
// called "Intro", in their order there.
QList<Memo> memosTitledLike(const QStringList &fixtureTitles, const QList<Memo> &among, const AppModel &model)
{
    if (fixtureTitles.isEmpty())
        return {};
    const std::optional<Memo> found = memoOriginallyTitled(fixtureTitles.first(), model.songs());
    if (!found)
        return {};
    QList<Memo> out;
    for (const Memo &memo : among)
        if (memo.title == found->title)
            out << memo;
    return out;
}

// Needs both a visible sheet under this window and the drop box's mark; the marks are shared, so
// the mark alone would not tie it to this window.
bool importSheetShowsDropBox(const QWidget *window)
{
    if (!window)
        return false;
    const QList<SheetWindow *> sheets = window->findChildren<SheetWindow *>();
    const bool sheetUp = std::any_of(sheets.cbegin(), sheets.cend(), [](const SheetWindow *s) { return s->isVisible(); });
    return sheetUp && FrameMarks::shared().contains(QStringLiteral("import:dropbox"));
}

QStringList toastsSince(const QStringList &history, qsizetype mark)
{
    // `mark` is a length the history had earlier: 3 of 5 gives the last two. A mark at or past the
    // end gives none, a negative one the whole history.
    return mark >= history.size() ? QStringList() : history.mid(std::max<qsizetype>(mark, 0));
}

bool toastsSayAlreadyHere(const QStringList &toasts)
{
    return std::any_of(toasts.cbegin(), toasts.cend(), [](const QString &t) { return t.contains(QLatin1String("already here")); });
}

bool toastsSayAdded(const QStringList &toasts)
{
    return std::any_of(toasts.cbegin(), toasts.cend(), [](const QString &t) { return t.startsWith(QLatin1String("Added to")); });
}

// Compares the whole toast, final period included, so "Demo" does not match "Added to Demo 2."
bool toastsSayAddedTo(const QString &songName, const QStringList &history, qsizetype mark)
{
    return toastsSince(history, mark).contains(QStringLiteral("Added to ") + songName + QLatin1Char('.'));
}

// Appends to `into` without clearing it, so several roots can be gathered into one list.
void editableTextInputs(QWidget *root, QList<QWidget *> &into)
{
    if (!root)
        return;
    // Visibility is judged relative to `root`, so a field counts even while something above `root`
    // is hidden.
    const auto shown = [root](QWidget *w) { return !w->isHidden() && (w == root || w->isVisibleTo(root)); };
    auto take = [&](QWidget *w) {
        if (auto *line = qobject_cast<QLineEdit *>(w); line && !line->isReadOnly() && shown(w))
            into << w;
        else if (auto *text = qobject_cast<QTextEdit *>(w); text && !text->isReadOnly() && shown(w))
            into << w;
        else if (auto *plain = qobject_cast<QPlainTextEdit *>(w); plain && !plain->isReadOnly() && shown(w))
            into << w;
    };
    // The root comes first and by itself, because findChildren does not include it.
    take(root);
    // findChildren lists each widget before its children, children in their order.
    for (QWidget *child : root->findChildren<QWidget *>())
        take(child);
}

} // namespace vellory
