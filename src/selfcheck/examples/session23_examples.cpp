/*
 * Checks that songs take their name from the first piece of their memos' titles, and reports that
 * list with four whose checks live elsewhere. The example is written against a naming pass given
 * as a function, so the same expectations can be run over the model's own pass or over one a test
 * supplies. The pass edits a list in place, so each run gets its own copy of the starting songs,
 * which stay untouched for comparison.
 */
#include "selfcheck/examples/session23_examples.h"

#include "app/wording.h"
#include "platform/harness_note.h"
#include "selfcheck/examples/session15_examples.h"
#include "selfcheck/examples/verdict_lines.h"
#include "songs/naming_examples.h"
#include "songs/song.h"
#include "songs/songs_model.h"
#include "songs/sort_examples.h"
#include "ui/import/import_pickers.h"

#include <QHash>

namespace vellory::Session23Tests {
namespace {

QStringList s23SongNames(const QList<Song> &songs)
{
    QStringList names;
    for (const Song &song : songs)
        names << song.name;
    return names;
}

// Each call makes a new random id, so two songs built from the same values still differ. Compare
// ids only between copies of one built song.
Song s23Song(const QString &name, const QString &key, const QStringList &memoIDs)
{
    Song song;
    song.id = QUuid::createUuid();
    song.name = name;
    song.keys = {key};
    song.memoIDs = memoIDs;
    return song;
}

} // namespace

bool firstPieceNameExamplesHold(const SongNamingPass &pass)
{
    // Keyed by memo id, as in the songs' memoIDs below.
    QHash<QString, QString> titles{
        {QStringLiteral("a"), QStringLiteral("Orla_VocalMelody_Upbeat")},
        {QStringLiteral("b"), QStringLiteral("Orla_VocalMelody_Upbeat_V2")},
        {QStringLiteral("c"), QStringLiteral("PorchLight_Chorus")},
        {QStringLiteral("d"), QStringLiteral("PorchLight_Chorus_V2")},
        {QStringLiteral("e"), QStringLiteral("Spare Key verse")},
        {QStringLiteral("f"), QStringLiteral("Spare Key chorus")},
    };
    const QList<Song> before{
        s23Song(QStringLiteral("Orla Vocal Melody Upbeat"), QStringLiteral("orla"), {QStringLiteral("a"), QStringLiteral("b")}),
        s23Song(QStringLiteral("My porch song"), QStringLiteral("porch"), {QStringLiteral("c"), QStringLiteral("d")}),
        s23Song(QStringLiteral("Spare Key"), QStringLiteral("spare"), {QStringLiteral("e"), QStringLiteral("f")}),
    };
    QList<Song> first = before;
    const QHash<QUuid, QString> changed = pass(first, titles);

    // Starts again from the songs before renaming, not from the first result, so the longer first
    // song has to reach "Orla" by itself. Changing this copy detaches it and leaves `before` as it
    // was.
    QList<Song> second = before;
    second[0].memoIDs << QStringLiteral("z");
    QHash<QString, QString> moreTitles = titles;
    moreTitles.insert(QStringLiteral("z"), QStringLiteral("New Recording 12"));
    pass(second, moreTitles);

    const QStringList expected{QStringLiteral("Orla"), QStringLiteral("My porch song"), QStringLiteral("Spare Key")};
    // Comparing the whole list also proves there are three songs, which the indexing of `first`
    // further down relies on. The same check on `second` comes before its own indexing.
    if (s23SongNames(first) != expected)
        return false;
    // An exact match: a pass that also reported the two songs that kept their names would fail, as
    // would one that gave the new name instead of the old.
    if (changed != QHash<QUuid, QString>{{before[0].id, QStringLiteral("Orla Vocal Melody Upbeat")}})
        return false;
    if (s23SongNames(second) != expected)
        return false;
    if (second[0].memoIDs != QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("z")})
        return false;
    for (qsizetype i = 0; i < before.size(); ++i)
        if (first[i].memoIDs != before[i].memoIDs || first[i].id != before[i].id)
            return false;
    return first.size() == before.size();
}

bool firstPieceNameExamplesHold(SongsModel &songs)
{
    // The lambda holds the model by reference, which is enough because the pass is called only
    // before this function returns.
    return firstPieceNameExamplesHold([&songs](QList<Song> &list, const QHash<QString, QString> &titles) {
        return songs.renameSongsToNewRules(list, titles);
    });
}

void runExamples(SongsModel &songs)
{
    reportSelfTest(QStringLiteral("sort screen words examples"), memoWordingExamplesHold());
    reportSelfTest(QStringLiteral("drop box examples"), dropBoxExamplesHold());
    reportSelfTest(QStringLiteral("new recordings asked up front examples"), clearKeepTidyTestSuite());
    reportSelfTest(QStringLiteral("wild names examples"), WildNames::examplesHold());
    // The failures follow the verdict they belong to, joined on one line, and no note is written
    // when there are none.
    if (!WildNames::failedExamples().isEmpty())
        exampleNote(QStringLiteral("Wild names examples failed: ") + WildNames::failedExamples().join(QStringLiteral(" | ")));
    // The second check runs only if the first holds, so a false verdict can come from either.
    const bool named = firstPieceExamplesHold() && firstPieceNameExamplesHold(songs);
    reportSelfTest(QStringLiteral("a song takes its name from the first piece examples"), named);
}

} // namespace vellory::Session23Tests
