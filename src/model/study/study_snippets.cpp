// Snippets on the memo screen and the song pages: made, named, coloured, ordered, copied,
// pasted, played and deleted.
#include "model/study/study_actions.h"

#include "analysis/listening/part_names.h"
#include "model/app_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "platform/assert_main_thread.h"
#include "platform/clock.h"
#include "songs/songs_model.h"
#include "study/marks_rules.h"

#include <algorithm>

namespace vellory {

namespace {
// Makes, changes, orders, copies, pastes and plays snippets. Changes go through m_marks.edit(),
// whose token is returned or handed to a toast for undoing; no token means there is nothing to
// follow up. A copied snippet is kept in m_copied beside the pasteboard's change count, and
// pasting needs the two to agree still. Songs are written in the marks as upper-case ids without
// braces, both as the key of a song's order and as a pasted snippet's shelf, so both must be made
// by idText().
QString idText(const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); }
} // namespace

std::optional<QUuid> StudyActions::makeSnippet(const Memo &memo, double a, double b, std::optional<SongColour> colour)
{
    assertMainThread();
    if (std::isnan(a) || std::isnan(b))
        return std::nullopt;
    // With no known duration, the end asked for serves as the length, so the clamp leaves it
    // alone.
    const double l = std::max(memo.duration.value_or(b), 0.001);
    const double s = std::min(l, std::max(a, 0.0));
    const double e = std::min(l, b);
    // This also refuses an end before the start. In a 60 second memo, -2 to 3 becomes 0 to 3, but
    // 59.95 to 70 is cut to 0.05 seconds and refused.
    if (e - s < 0.1)
        return std::nullopt;
    Snippet snippet;
    snippet.id = QUuid::createUuid();
    snippet.memoID = memo.id;
    snippet.start = s;
    snippet.end = e;
    snippet.name = defaultSnippetName(memo.title, s);
    snippet.colour = colour;
    snippet.made = m_app.clock().now();
    if (!m_marks.edit([&](MarksFile &f) { f.snippets.append(snippet); }, m_app.songs()))
        return std::nullopt;
    m_study.setTab(MemoStudy::Tab::snippets);
    // The default name is stored already, so the snippet has a name even if the renaming is given
    // up.
    m_study.setRenamingSnippet(snippet.id);
    return snippet.id;
}

std::optional<QUuid> StudyActions::changeSnippet(const QUuid &id, const std::function<void(Snippet &)> &change)
{
    // With an unknown id `change` is never run and the snippets stay as they were.
    return m_marks.edit(
        [&](MarksFile &f) {
            for (Snippet &s : f.snippets)
                if (s.id == id) {
                    change(s);
                    return;
                }
        },
        m_app.songs());
}

void StudyActions::renameSnippet(const QUuid &id, const QString &typed)
{
    assertMainThread();
    changeSnippet(id, [&](Snippet &s) { s.name = cleanedSnippetName(typed, s.name); });
}

std::optional<QUuid> StudyActions::setSnippetColour(const QUuid &id, std::optional<SongColour> colour)
{
    assertMainThread();
    return changeSnippet(id, [&](Snippet &s) { s.colour = colour; });
}

std::optional<QUuid> StudyActions::setSnippetPart(const QUuid &id, const std::optional<QString> &typed)
{
    assertMainThread();
    std::optional<QString> part;
    if (typed) {
        // An empty name and "Other takes" both clear the part, so neither is stored as one.
        const QString clean = cleanPartName(*typed);
        if (!clean.isEmpty() && clean != QStringLiteral("Other takes"))
            part = clean;
    }
    return writeSnippetPart(id, part);
}

std::optional<QUuid> StudyActions::writeSnippetPart(const QUuid &id, const std::optional<QString> &part)
{
    assertMainThread();
    // The name is stored as given. The cleaning is done in setSnippetPart(), so a direct caller
    // must bring a clean name.
    return changeSnippet(id, [&](Snippet &s) { s.part = part; });
}

std::optional<QUuid> StudyActions::setSnippetNote(const QUuid &id, const QString &text)
{
    assertMainThread();
    // Empty text is stored as no note at all, so the optional alone tells whether there is one.
    return changeSnippet(id, [&](Snippet &s) { s.note = text.isEmpty() ? std::nullopt : std::optional(text); });
}

QList<Snippet> StudyActions::snippetsForSong(const QUuid &songID) const
{
    // Removed memos are left out, so their ids do not bring snippets to the song's page.
    QSet<QString> ids;
    for (const Memo &m : m_app.songs().memosOfSong(songID))
        if (!m_app.songs().removedIDs().contains(m.id))
            ids.insert(m.id);
    return m_marks.snippetsForSong(songID, ids, m_app.songs());
}

QSet<QString> StudyActions::snippetParts(const QUuid &songID) const
{
    QSet<QString> parts;
    for (const Snippet &s : snippetsForSong(songID))
        if (s.part)
            parts.insert(*s.part);
    return parts;
}

std::optional<QUuid> StudyActions::moveSnippet(const QUuid &id, const std::optional<QUuid> &before, const QUuid &songID)
{
    assertMainThread();
    QList<QUuid> shown;
    for (const Snippet &s : snippetsForSong(songID))
        shown.append(s.id);
    // The move works on the order as shown, so a snippet that is not on this song's page cannot be
    // moved there.
    if (!shown.contains(id))
        return std::nullopt;
    QList<QUuid> order = shown;
    order.removeAll(id);
    // Looked up after the moved id is taken out, so the index fits the shortened list. In A B C D,
    // moving D before B gives A D B C. With no `before`, or one not in the list, the snippet goes
    // to the end.
    const qsizetype at = before ? order.indexOf(*before) : -1;
    order.insert(at >= 0 ? at : order.size(), id);
    // An unchanged order is not stored, which would only add an empty undo step.
    if (order == shown)
        return std::nullopt;
    return m_marks.edit([&](MarksFile &f) { f.order[idText(songID)] = order; }, m_app.songs());
}

void StudyActions::deleteSnippet(const QUuid &id)
{
    assertMainThread();
    const std::optional<QUuid> token = m_marks.edit(
        [&](MarksFile &f) {
            // The snippet and its place in each order go in one edit, so a single undo brings back
            // both.
            f.snippets.removeIf([&](const Snippet &s) { return s.id == id; });
            for (QList<QUuid> &list : f.order)
                list.removeAll(id);
        },
        m_app.songs());
    if (m_study.renamingSnippet() == id)
        m_study.setRenamingSnippet(std::nullopt);
    if (token)
        m_app.cornerCards().showActionToast(QStringLiteral("Snippet deleted."), token);
}

void StudyActions::copyStretch(const Memo &memo, const std::optional<Snippet> &given, double start, double end)
{
    assertMainThread();
    Snippet snippet;
    // A given snippet is copied whole, with its name, colour, part and note. A bare stretch gets a
    // new one with a default name.
    if (given) {
        snippet = *given;
    } else {
        snippet.id = QUuid::createUuid();
        snippet.memoID = memo.id;
        snippet.start = start;
        snippet.end = end;
        snippet.name = defaultSnippetName(memo.title, start);
        snippet.made = m_app.clock().now();
    }
    const QString text = memo.title + QLatin1Char(' ') + stretchLengthText(snippet.start, snippet.end);
    m_copied = std::make_shared<Snippet>(snippet);
    if (pasteboard.writeText)
        pasteboard.writeText(text);
    // Read after writing, because the write itself moves the count on. Read earlier, it would
    // never match when pasting.
    m_copiedChange = pasteboard.changeCount ? pasteboard.changeCount() : -1;
    m_app.cornerCards().showToast(QStringLiteral("Copied. Paste it on a song's page."), 3.0);
}

std::optional<Snippet> StudyActions::copiedSnippet() const
{
    // Anything copied since, here or in another app, changes the count, and the old snippet is
    // then no longer offered.
    if (!m_copied || !pasteboard.changeCount || pasteboard.changeCount() != m_copiedChange)
        return std::nullopt;
    return *m_copied;
}

bool StudyActions::pasteSnippet(const QUuid &songID)
{
    assertMainThread();
    const std::optional<Snippet> copied = copiedSnippet();
    if (!copied)
        return false;
    SongsModel &songs = m_app.songs();
    // The memo or the song may have gone since the copy was made.
    const bool songKnown = std::any_of(songs.state().songs.cbegin(), songs.state().songs.cend(),
                                       [&](const Song &s) { return s.id == songID; });
    if (!songs.memos().contains(copied->memoID) || !songKnown)
        return false;
    Snippet pasted = *copied;
    // A fresh id lets the same copy be pasted many times, each one a snippet of its own.
    pasted.id = QUuid::createUuid();
    pasted.made = m_app.clock().now();
    const auto holder = songs.songByMemo().constFind(copied->memoID);
    const bool ownSong = holder != songs.songByMemo().cend() && holder->first == songID;
    // A memo of this song already brings its snippets to the page. A memo from another song, or
    // from none, needs the shelf to name this one.
    pasted.shelf = ownSong ? std::nullopt : std::optional(idText(songID));
    const std::optional<QUuid> token = m_marks.edit([&](MarksFile &f) { f.snippets.append(pasted); }, songs);
    if (!token)
        return false;
    m_app.cornerCards().showActionToast(QStringLiteral("Added to ") + songs.songName(songID) + QStringLiteral("'s snippets."), token);
    return true;
}

void StudyActions::playSnippet(const Snippet &snippet)
{
    assertMainThread();
    const auto memo = m_app.songs().memos().constFind(snippet.memoID);
    if (!m_app.folder() || memo == m_app.songs().memos().cend())
        return;
    PlayerSeam &player = m_app.player();
    // Pressing the snippet that is sounding pauses it and clears the mark, so the next press
    // starts it from its beginning. The player is checked too, as the mark alone does not prove
    // that it is playing.
    if (player.playing() && player.currentID() == memo->id && m_study.playingSnippet() == snippet.id) {
        player.togglePlay();
        m_study.setPlayingSnippet(std::nullopt);
        return;
    }
    if (!loadForPlay(*memo))
        return;
    m_study.setPlayingSnippet(snippet.id);
    // The callback can run after this method has returned, so it holds a copy of the id and not
    // the caller's snippet.
    const QUuid id = snippet.id;
    player.playStretches({TimeRange{snippet.start, snippet.end}}, [this, id](int index) {
        if (index == 0)
            m_study.setPlayingSnippet(id);
    });
}

bool StudyActions::loadForPlay(const Memo &memo)
{
    PlayerSeam &player = m_app.player();
    // Being current is not enough, since a current memo may be unloaded. Without a folder, a memo
    // that is not loaded gives false.
    if (player.currentID() == memo.id && player.loaded())
        return true;
    return m_app.folder() && player.load(memo, *m_app.folder());
}

} // namespace vellory
