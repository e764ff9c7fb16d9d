#pragma once
// What the song views ask of the app shell, which the ui folder cannot reach itself: the
// day-range wording, making a card a target for files from other apps, and the two tests
// the keys of a card ask. The shell answers; the views keep a reference to it.
#include <QDateTime>
#include <QString>
#include <QUuid>

class QWidget;

namespace vellory {

class SongViewHost
{
public:
    virtual ~SongViewHost() = default;
    virtual QString dayRange(const QDateTime &from, const QDateTime &to) const = 0; // "3 Mar to 9 May"
    // Makes `card` take files dropped from other apps into `songID`; `radius` at scale 1.
    virtual void takeDrops(QWidget *card, const QUuid &songID, double radius) = 0;
    virtual bool inputBlocked() const = 0; // a covering page, an open menu or an intro popup
    virtual bool typing() const = 0;       // a text field has the keyboard
};

} // namespace vellory
