#pragma once
// The field check: the memo, song and snippet name fields each ended by Return, a click
// outside and Escape, then the custom section row of an app menu edited with keys handed
// straight to the menu, its copy and paste on a pasteboard of the check's own. Main thread.
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;
class BrandMenuController;
class SongsModel;

// The song under test: the first of the sort holding two memos or more.
std::optional<QUuid> fieldTestSong(const SongsModel &songs);

// A list as the check's notes write it: ["a", "b \"c\""].
QString fieldListText(const QStringList &texts);

// The key script of the custom section row's first opening, on an open menu typing in its
// row: the typed text after each of the six recorded steps, and what the copy put on
// `brandMenuPasteboard()` ("" when nothing). Ends with Return.
struct CustomSectionScript
{
    QStringList typed;
    QString copied;
};
CustomSectionScript runCustomSectionScript(BrandMenuController &menu);
const QStringList &customSectionTypedTexts(); // what the six steps must give

// Hands text to the open menu one character a key, as typing does.
void typeIntoMenu(BrandMenuController &menu, const QString &text);

QCoro::Task<bool> session25FieldTest(AppModel &app);

} // namespace vellory
