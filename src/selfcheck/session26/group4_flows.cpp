/*
 * Builds the rows for the naming, import, markers and accent checks, in that order. Each pairs a
 * switch key and the claim the check stands for with a function that starts it on the AppModel, so
 * nothing runs until the caller calls that function.
 */
#include "selfcheck/session26/group4_flows.h"

#include "selfcheck/session26/accent_check.h"
#include "selfcheck/session26/import26_check.h"
#include "selfcheck/session26/markers_check.h"
#include "selfcheck/session26/naming26_check.h"

namespace vellory {

QList<SessionRow> session26Group4Flows()
{
    // Fills a row by position: one key, the claim, an empty third field and the entry. Unlike the
    // first group's helper it has no default for the entry, so a row can't be written without
    // naming its check.
    const auto row = [](const char *key, const QString &claim, std::function<QCoro::Task<bool>(AppModel &)> entry) {
        return SessionRow{{QString::fromLatin1(key)}, claim, {}, std::move(entry)};
    };
    // A new check goes in as one more row with a key of its own; the claim should change along
    // with what the check tests, as the figures in it, such as 45 seconds, 8 seconds and 40%, are
    // plain text that nothing here ties to the check.
    return {
        row("devNaming26Test",
            QStringLiteral("a song's naming style is applied by its button: every memo renamed from its own words, one "
                           "Ctrl+Z back; a memo added later gets the style; a renamed song offers to update its memos' "
                           "names"),
            [](AppModel &app) { return session26NamingTest(app); }),
        row("devImport26Test",
            QStringLiteral("four ways in: Voice Memos, A folder, Google Drive, Dropbox; each opens the picker in the "
                           "right place or the card for a service that isn't here; a zip with nested folders, other "
                           "files and a broken recording brings in what can be played"),
            [](AppModel &app) { return session26ImportTest(app); }),
        row("devMarkersTest",
            QStringLiteral("the diamonds: what each says is what was measured, at least one for every 45 seconds of "
                           "music, none closer than 8 seconds, no reason on more than 40% of them; Remove marker with "
                           "Ctrl+Z"),
            [](AppModel &app) { return session26MarkersTest(app); }),
        row("devAccentTest",
            QStringLiteral("the accent everywhere: the logo keeps its two steps in every accent, and Home, a song, a "
                           "memo, Connections and Settings are drawn in every accent, light and dark"),
            [](AppModel &app) { return session26AccentTest(app); }),
    };
}

} // namespace vellory
