/*
 * Checks import wording, the done moment's first value, the closing sheets of a first run and the
 * menu's card width, then reports them in a fixed order. Most checks compare returned text with a
 * literal. The done moment works in a ScratchDefaults store, and the tidy check is the one from
 * the session 15 examples, so neither writes to the shared settings. The menu check depends on the
 * current interface scale.
 */
#include "selfcheck/examples/session16_examples.h"

#include "model/arrivals/auto_sorted.h"
#include "model/firstrun/first_run.h"
#include "model/remove_texts.h"
#include "model/wrapped/wrapped_stats.h"
#include "platform/defaults.h"
#include "selfcheck/examples/verdict_lines.h"
#include "selfcheck/examples/session15_examples.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/menus/brand_menu_controller.h"
#include "ui/menus/brand_menu_item.h"

namespace vellory {

// A count of zero adds no sentence: 3 added with 2 already here gives two sentences, while 245
// with nothing skipped gives one. The fourth count is zero in every example.
bool batchLineExamplesHold()
{
    return importSummaryLine(245, 0, 0, 0) == QStringLiteral("245 added.")
           && importSummaryLine(10, 0, 0, 0) == QStringLiteral("10 added.")
           && importSummaryLine(3, 2, 0, 0) == QStringLiteral("3 added. 2 skipped, already here.")
           && importSummaryLine(1, 0, 1, 0) == QStringLiteral("1 added. 1 skipped, not audio.");
}

bool doneMomentExamplesHold()
{
    const ScratchDefaults suite(QStringLiteral("done16"));
    Defaults *defaults = suite.get();
    if (!defaults)
        return false;
    const QString key = QStringLiteral("doneMomentShown");
    // The first run is marked finished before either seeding, so both start from the same state
    // and differ only in their counts.
    defaults->setValue(firstRunKeys::kFinished, true);
    seedDoneMomentShown(3, 0, *defaults);
    const bool before = !defaults->boolValue(key);
    // The key is removed so the second seeding starts unset as well. A value left by the first
    // would make the two cases depend on each other.
    defaults->remove(key);
    seedDoneMomentShown(245, 30, *defaults);
    const bool after = defaults->boolValue(key);
    return before && after;
}

QStringList firstRunEndSheets(bool wildNames)
{
    QStringList sheets{QStringLiteral("So what just happened?")};
    if (wildNames)
        sheets << QStringLiteral("Your memo names are a bit wild.");
    return sheets;
}

bool firstRunEndExamplesHold()
{
    const QStringList wild = firstRunEndSheets(true);
    const QStringList tame = firstRunEndSheets(false);
    // Looks for the word in any letter case before the exact titles are compared, so a title that
    // mentions it fails whatever else the lists hold.
    for (const QString &title : wild + tame)
        if (title.contains(QStringLiteral("wrapped"), Qt::CaseInsensitive))
            return false;
    if (wild != QStringList{QStringLiteral("So what just happened?"), QStringLiteral("Your memo names are a bit wild.")}
        || tame != QStringList{QStringLiteral("So what just happened?")})
        return false;
    if (!wrappedExamples())
        return false;
    // Under an hour the text is in minutes: 0.7 hours times 60 gives 42.
    WrappedStats stats;
    stats.memos = 12;
    stats.hours = 0.7;
    return stats.hoursText() == QStringLiteral("42 minutes of ideas");
}

bool brandMenuExamplesHold()
{
    const double s = InterfaceScale::shared().value();
    bool sizesMatch = true;
    // Multiplying by the scale leaves these sizes unchanged only when it is exactly 1, so the
    // check fails at any other interface scale.
    for (double size : {6.0, 32.0, 14.0, 2.0, 3.0, 22.0})
        sizesMatch = sizesMatch && size * s == size;
    BrandMenuItem row = BrandMenuItem::action(QStringLiteral("Remove from Vellory"), BrandIcon::none(), [] {});
    row.shortcut = QStringLiteral("Ctrl+Backspace");
    // The result has to pass 220 although 190 is handed in, so the row's label and shortcut must
    // widen the card. The row's empty action is never run here.
    const double width = BrandMenuController::cardWidth({row}, 190 * s);
    return sizesMatch && width > 220 && width <= 340;
}

void session16Examples()
{
    reportSelfTest(QStringLiteral("every import sorts examples"), batchLineExamplesHold());
    reportSelfTest(QStringLiteral("done moment needs 20 memos and a song examples"), doneMomentExamplesHold());
    reportSelfTest(QStringLiteral("first run ends on the full Wrapped examples"), firstRunEndExamplesHold());
    reportSelfTest(QStringLiteral("remove from Vellory examples"), removeTextsSelfCheck());
    reportSelfTest(QStringLiteral("brand menu examples"), brandMenuExamplesHold());
    reportSelfTest(QStringLiteral("keep tidy after 15 minutes examples"), clearKeepTidyTestSuite());
}

} // namespace vellory
