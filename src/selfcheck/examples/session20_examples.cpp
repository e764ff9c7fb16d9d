/*
 * Checks layout figures, window placement, wording and the merging of connections, all as named
 * entries run in order by session20Examples. The placement and merge checks use small fixed inputs
 * whose results can be worked out by hand, and the import words reuse a check from session 16.
 */
#include "selfcheck/examples/session20_examples.h"

#include "analysis/connections/connection_finder.h"
#include "app/corner_stack.h"
#include "app/window_frame.h"
#include "model/import/import_texts.h"
#include "model/recentlydeleted/deleted_warning.h"
#include "selfcheck/examples/session16_examples.h"
#include "selfcheck/examples/verdict_lines.h"
#include "ui/building/what_happened_sheet.h"
#include "ui/design/motion/breathing_dots.h"
#include "ui/design/tokens/interface_scale.h"

#include <QSet>

namespace vellory {
namespace {

// The id is derived from the kind and both memos, so it has to be made from the same values that
// are stored in the fields.
Connection exampleConnection(const QString &a, const QString &b, double score)
{
    Connection c;
    c.id = Connection::makeID(Connection::memoToMemo, a, b);
    c.kind = Connection::memoToMemo;
    c.memoA = a;
    c.memoB = b;
    c.score = score;
    return c;
}

} // namespace

bool listEndingExamplesHold(double s)
{
    // The first two tests hold only at a scale of 1, where the inset must be 64 + 84 = 148. The 84
    // is not multiplied by the scale.
    return s * 24 == 24 && s * 20 == 20 && cornerBottomInset(true, true, s) == s * 64 + 84;
}

bool settingsPlacementExamplesHold()
{
    const QSize settings(720, 520);
    const QRect visible(0, 0, 1728, 1080);
    // The settings window is centred on the main one: 200 + (1280 - 720) / 2 = 480 across and 160
    // + (820 - 520) / 2 = 310 down.
    const QPoint first = settingsOrigin(settings, QRect(200, 160, 1280, 820), visible);
    // Centring would give 1400 + 280 = 1680, which runs past the right edge, so x is held at 1728
    // - 720 = 1008.
    const QPoint moved = settingsOrigin(settings, QRect(1400, 160, 1280, 820), visible);
    return first == QPoint(480, 310) && moved.x() == 1008;
}

bool settledConnectionsExamplesHold(const SettledMerge &merge)
{
    const auto made = [](const char *id, const char *a, const char *b) {
        Connection c = exampleConnection(QString::fromLatin1(a), QString::fromLatin1(b), 1);
        // Replaces the derived id with a short one, so the merged lists can be compared by id
        // alone.
        c.id = QString::fromLatin1(id);
        return c;
    };
    const QList<Connection> old{made("1", "a", "b"), made("2", "c", "d")};
    const QList<Connection> fresh{made("3", "a", "e"), made("4", "a", "c"), made("2", "c", "d")};
    const auto ids = [](const QList<Connection> &list) {
        QStringList out;
        for (const Connection &c : list)
            out << c.id;
        return out;
    };
    const QSet<QString> settled{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
    // Between two settled memos the old links stand: 1 stays though fresh lacks it, and 4 is
    // dropped though fresh has it. Link 3 is kept because e is not settled, and 2 appears once
    // though both lists have it. With nothing settled the fresh list comes back unchanged, in its
    // own order.
    return ids(merge(old, fresh, settled)) == QStringList{QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("2")} &&
           ids(merge(old, fresh, {})) == QStringList{QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("2")};
}

bool helpSheetAndDotsExamplesHold()
{
    // Opened from the Help menu the sheet is one page whose bar is only "Done".
    const QStringList expected{QStringLiteral("Done")};
    if (WhatHappenedSheet::barTitles(true, 0, false) != expected)
        return false;
    return BreathingDotsView::breathingThirdHolds();
}

QList<ExampleEntry> session20ExampleEntries()
{
    // The settled connections check is wrapped in a lambda so it can be called without naming a
    // merge; the bare function would still expect one.
    return {
        {QStringLiteral("list ending examples"), [] { return listEndingExamplesHold(InterfaceScale::shared().value()); }},
        {QStringLiteral("rescue examples"), [] { return rescueTextExamplesHold(); }},
        {QStringLiteral("settings placement examples"), [] { return settingsPlacementExamplesHold(); }},
        {QStringLiteral("help sheet and dots examples"), [] { return helpSheetAndDotsExamplesHold(); }},
        {QStringLiteral("import words examples"), [] { return importTextExamplesHold() && batchLineExamplesHold(); }},
        {QStringLiteral("settled connections examples"), [] { return settledConnectionsExamplesHold(); }},
    };
}

void session20Examples()
{
    for (const ExampleEntry &entry : session20ExampleEntries()) {
        // An entry with an empty check is reported as skipped, and the loop goes on to the next.
        if (entry.holds)
            reportSelfTest(entry.name, entry.holds());
        else
            reportSkipped(entry.name, QString::fromLatin1(kNotBuiltHere));
    }
}

} // namespace vellory
