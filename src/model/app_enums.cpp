/*
 * Maps the app's enumerations to fixed texts and, for the stored ones, back again. Tabs and memo
 * sorts are read back by searching their full list with storedText, so each text is spelled once;
 * song sorts compare against literals of their own. The stored texts must stay as they are for
 * saved values to be read back.
 */
#include "model/app_enums.h"

namespace vellory {

namespace {
// An enumerator left out of `all` would still be written by storedText but never read back. The
// match is exact and case-sensitive: "Songs" gives AppTab::songs, "songs" gives nothing.
template <class E>
std::optional<E> fromText(const QList<E> &all, const QString &text)
{
    for (E e : all)
        if (storedText(e) == text)
            return e;
    return std::nullopt;
}
} // namespace

QString noteText(Screen screen)
{
    switch (screen) {
    case Screen::starting: return QStringLiteral("starting");
    case Screen::welcome: return QStringLiteral("welcome");
    case Screen::greeting: return QStringLiteral("greeting");
    case Screen::sorting: return QStringLiteral("sorting");
    case Screen::songs: return QStringLiteral("songs");
    }
    // Reached only by a value outside the enumerators; a null string comes back.
    return {};
}

const QList<AppTab> &allAppTabs()
{
    // Built once, at the first call, so the reference handed out stays valid.
    static const QList<AppTab> all{AppTab::home, AppTab::songs, AppTab::connections, AppTab::heard, AppTab::all};
    return all;
}

QString storedText(AppTab tab)
{
    switch (tab) {
    case AppTab::home: return QStringLiteral("Home");
    case AppTab::songs: return QStringLiteral("Songs");
    case AppTab::connections: return QStringLiteral("Connections");
    // The stored text differs from the enumerator's name here, so one can't be derived from the
    // other.
    case AppTab::heard: return QStringLiteral("Sounds");
    case AppTab::all: return QStringLiteral("All");
    }
    return {};
}

std::optional<AppTab> appTabFromStoredText(const QString &text) { return fromText(allAppTabs(), text); }

const QList<MemoSort> &allMemoSorts()
{
    static const QList<MemoSort> all{MemoSort::date, MemoSort::length, MemoSort::tempo, MemoSort::key, MemoSort::name};
    return all;
}

QString storedText(MemoSort sort)
{
    switch (sort) {
    case MemoSort::date: return QStringLiteral("Date");
    case MemoSort::length: return QStringLiteral("Length");
    case MemoSort::tempo: return QStringLiteral("Tempo");
    case MemoSort::key: return QStringLiteral("Key");
    case MemoSort::name: return QStringLiteral("Name");
    }
    return {};
}

std::optional<MemoSort> memoSortFromStoredText(const QString &text) { return fromText(allMemoSorts(), text); }

QString storedText(SongSort sort)
{
    switch (sort) {
    case SongSort::recent: return QStringLiteral("Recent");
    case SongSort::closest: return QStringLiteral("Closest to done");
    case SongSort::name: return QStringLiteral("A to Z");
    }
    return {};
}

// These literals repeat those in storedText(SongSort), so a change to one needs the same change
// here, or the saved order reads back as recent.
SongSort songSortFromStoredText(const QString &text)
{
    if (text == QLatin1String("Closest to done"))
        return SongSort::closest;
    if (text == QLatin1String("A to Z"))
        return SongSort::name;
    return SongSort::recent;
}

} // namespace vellory
