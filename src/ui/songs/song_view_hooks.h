#pragma once
// What the song views need of the app shell, which the ui folder cannot reach itself: the
// day-range wording, making a card a target for files from other apps, and the two tests
// the keys of a card ask. The root view fills every member.
#include <QDateTime>
#include <QString>
#include <QUuid>
#include <functional>

class QWidget;

namespace vellory {

struct SongViewHooks
{
    std::function<QString(const QDateTime &from, const QDateTime &to)> dayRange;
    // Makes `card` take files dropped from other apps into `songID`; `radius` at scale 1.
    std::function<void(QWidget *card, const QUuid &songID, double radius)> takeDrops;
    std::function<bool()> inputBlocked; // a covering page, an open menu or an intro popup
    std::function<bool()> typing;       // a text field has the keyboard
};

} // namespace vellory
