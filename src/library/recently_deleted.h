#pragma once
// Whether memos that Voice Memos holds in Recently Deleted take part in the app: the
// question before the first sort, the rule applied to every library read, the places kept
// while the switch is off, and the listing the rescue and the settings page use.
#include "library/memo.h"
#include "platform/defaults.h"
#include "store/json_codec.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <tuple>

namespace vellory::RecentlyDeleted {

inline constexpr char kIncludeKey[] = "includeRecentlyDeleted";
inline constexpr char kAskedKey[] = "askedRecentlyDeleted";
inline constexpr char kPreviewKey[] = "previewRecentlyDeleted";
inline constexpr char kPlacesFile[] = "deletedplaces.json";

// What the question looks at (the app model's fields).
struct QuestionInputs
{
    qint64 recentlyDeletedCount = 0;
    qint64 scanTotal = 0;
    qint64 count = 0;
    bool importOnly = false;
};

// The question shows when some but not all memos are in Recently Deleted, the library is not
// import-only and no choice was made yet (askedRecentlyDeleted).
bool questionShows(const QuestionInputs &inputs, const Defaults &defaults);

// What the rule sets on the app model after a read.
struct RuleOutcome
{
    qint64 recentlyDeletedCount = 0;
    bool everyMemoDeleted = false;
    qint64 includedDeletedCount = 0;
    bool deletedChipShows = false;
};

// Applied to every freshly read library before the songs model sees it: with the setting
// off and the choice made (or no such memo known yet), memos in Recently Deleted leave the
// list. A known memo in Recently Deleted with no choice made turns the setting on by itself.
RuleOutcome applyRule(QList<Memo> &memos, const QSet<QString> &known, Defaults &defaults);

// Where a memo sat when the switch set it aside: its song's id, name and keys. Written
// exactly as that song in sort.json, with no memo ids and no keepEmpty. The songs fill and
// use these (songs/deleted_places.h).
struct Place
{
    QUuid id;
    QString name;
    QStringList keys;
    QStringList memoIDs; // always empty here; sort.json's song record has it

    bool operator==(const Place &) const = default;
    static auto jsonMembers()
    {
        return std::tuple(json::member("id", &Place::id), json::member("name", &Place::name),
                          json::member("keys", &Place::keys), json::member("memoIDs", &Place::memoIDs));
    }
};
using Places = QMap<QString, Place>; // by memo id

// deletedplaces.json; empty when missing, unreadable or undecodable (then set aside).
Places loadPlaces();
void savePlaces(const Places &places);

// The switch turned off: the entries of `ids` are replaced by `current` (the songs model's
// places of those memos) and the file is saved, also when nothing changed.
void recordPlaces(const QSet<QString> &ids, const Places &current);

// After a put back: only the entries of memos the library does not hold yet stay in the
// file (a refresh that did not run brought them back), for a later put back.
void keepPlacesNotYetBack(const Places &places, const QSet<QString> &libraryIDs);

struct Listing
{
    QList<Memo> all;        // every memo in Recently Deleted, oldest first
    QList<Memo> rescued;    // those already backed up
    QList<Memo> notRescued; // those at risk
};
Listing listing(const QList<Memo> &memos, const QSet<QString> &rescuedIDs);

// "Recently Deleted switch on: 12 memos, 3 of them from Recently Deleted"
void logSwitch(bool include, qint64 memoCount, qint64 includedDeletedCount);

} // namespace vellory::RecentlyDeleted
