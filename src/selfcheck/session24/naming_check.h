#pragma once
// The naming check: on the user's own library, the three naming styles as the Settings
// names page shows them, a song's settings panel from its menu and its gear, each style
// tried on one song with Apply and Undo, the names exports and drags take, names made again
// from themselves, a new recording filed into the song, a typed name, a saved style that no
// longer exists, and every name put back by undo. It puts back the song's own style, the
// app-wide style key, the open panel and the page (Home). Main thread.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

struct NamingNote
{
    QString text;
    bool holds = false;
};

// Note 1: the names page's three styles and their examples made from one memo of the library.
NamingNote namingExamplesNote(const QStringList &labels, const QStringList &examples);
// Note 3: the panel's examples for the song's real name (previews in style order).
NamingNote namingPreviewsNote(const QString &songName, const QStringList &previews, bool songHasNoStyle);
// Note 9: Lowercase applied; a two-digit take wanted when some name before held a digit.
NamingNote namingLowercaseNote(const QStringList &lowNames, bool hadDigit, const QStringList &namesNow,
                               bool namesBack, bool songHasNoStyle);
// Note 10: a typed name kept through a style change.
NamingNote namingTypedNote(const QString &typed);
// Note 11: a stored style that no longer exists reads as the recommended one.
NamingNote namingGoneStyleNote(const std::optional<QString> &stored);
// Note 12: the undos still needed to put every name back.
NamingNote namingUndosNote(int undos, bool allBack);

// "[...]" of the first `count` texts (all when fewer).
QStringList firstOf(const QStringList &texts, qsizetype count);

// The check; reports "Naming test". Fewer than two songs with two memos not named by hand:
// one line and false, nothing changed.
QCoro::Task<bool> session24NamingTest(AppModel &app);

} // namespace vellory
