#pragma once
// The digest after a whole first listen: one JSON file summing up what the app concluded
// about the library (so two runs compare file to file), then the count of the listening log
// that checks no memo was heard twice for the same step.
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

// The app's conclusions at one moment, as the digest lists them.
struct DigestInputs
{
    int memos = 0;
    QList<QPair<QString, QStringList>> songs; // song name and its memo ids, in sort order
    QStringList loose;
    QMap<QString, QStringList> labels;        // every memo's sound labels
    QMap<QString, QString> keys;
    QMap<QString, int> tempos;
    QMap<QString, QString> nothing;           // memo id to its "Probably nothing" reason
    QList<QPair<QString, QString>> connections; // memo A and memo B of every shown connection
    int lyrics = 0;
    int bestTakes = 0;
    int split = 0;
};
DigestInputs digestInputs(AppModel &app);

// The eleven members; a later song of the same name replaces an earlier one, memo lists and
// connections ("A|B", the lower id first) sorted ascending.
QJsonObject digestObject(const DigestInputs &in);

struct ListenCount
{
    int listens = 0;
    int kinds = 0;
    int memos = 0;
    QStringList repeated; // the lines seen twice or more, ascending
};
// Over the log's text: one listen a non-empty line, "<kind>\t<memo id>".
ListenCount countListens(const QString &log);
// "Listen count: 3 listens of 2 kinds across 2 memos; repeated 1: sounds A"
QString listenCountNote(const ListenCount &count);
// At least one listen and no line repeated.
bool listenCountHolds(const ListenCount &count);

inline constexpr char kHeardOnceClaim[] = "no memo is heard twice";

// Waits (1500 s at most) for the first listen, notes how long it took, writes digest.json
// into the eval folder, then notes the listen count and reports whether it holds.
QCoro::Task<bool> digestFlow(AppModel &app);

} // namespace vellory
