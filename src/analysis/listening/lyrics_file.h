#pragma once
#include "analysis/listening/heard_word.h"
#include "library/memo.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <tuple>

namespace vellory {

class SongListing;

// The sung words of every memo that went through the words stage, kept in "lyrics.json",
// and the hooks the user turned down. One value, held by the Listener on the main thread.
struct LyricsFile
{
    static constexpr int kVersion = 1; // the only version this system writes
    static constexpr char kFileName[] = "lyrics.json";

    int version = kVersion;
    // The speech locale of the last heavy pass that heard words ("en_US"); absent until one ran.
    std::optional<QString> locale;
    // Memo id to its heard lines; an empty list means heard, and nothing usable was sung.
    QMap<QString, QList<HeardLine>> memos;
    // Song name (lower case) to the hooks turned down for it (lower case), oldest first;
    // a hook turned down twice stands twice.
    QMap<QString, QStringList> notThat;

    // Every key but "locale" is required.
    bool operator==(const LyricsFile &) const = default;
    static auto jsonMembers()
    {
        return std::tuple(json::member("version", &LyricsFile::version),
                          json::member("locale", &LyricsFile::locale), json::member("memos", &LyricsFile::memos),
                          json::member("notThat", &LyricsFile::notThat));
    }

    // What the store holds after reading `read`: a file of this version whole; from any
    // other version only its locale and turned-down hooks, so every memo is heard again.
    // The store then carries this version, so the next save records that the memos were
    // emptied and later launches keep what is heard from now on.
    static LyricsFile fromRead(const LyricsFile &read);

    // lyrics.json from the data folder through the reading rule above; a missing file gives
    // a fresh store, an unreadable one is set aside (logged) and gives a fresh store.
    static LyricsFile load();

    // Writes lyrics.json (pretty-printed, keys sorted, atomic); a failure is logged.
    void save() const;
};

// The kept lines of a memo: empty when stems cannot be made on this machine, when the
// memo has no entry, or when its entry is empty.
QList<HeardLine> heardLines(const LyricsFile &lyrics, const QString &memoID, bool stemsAvailable);

// Of the songs model's memos that are not taken out of the app, those whose sound labels
// (as the app uses them) hold exactly "Vocals" and whose heard lines (as the app shows them)
// are not empty. A memo with only "Humming" does not count.
int countMemosWithLyrics(const SongListing &songs, const std::function<QStringList(const Memo &)> &labels,
                         const std::function<QList<HeardLine>(const QString &)> &heardLinesOf);

} // namespace vellory
