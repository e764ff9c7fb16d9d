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

const Connection *findConnection(const QList<Connection> &list, const QString &id)
{
    for (const Connection &c : list)
        if (c.id == id)
            return &c;
    return nullptr;
}

} // namespace

bool listEndingExamplesHold(double s)
{
    return s * 24 == 24 && s * 20 == 20 && cornerBottomInset(true, true, s) == s * 64 + 84;
}

bool settingsPlacementExamplesHold()
{
    const QSize settings(720, 520);
    const QRect visible(0, 0, 1728, 1080);
    const QPoint first = settingsOrigin(settings, QRect(200, 160, 1280, 820), visible);
    const QPoint moved = settingsOrigin(settings, QRect(1400, 160, 1280, 820), visible);
    return first == QPoint(480, 310) && moved.x() == 1008;
}

bool settledConnectionsExamplesHold()
{
    const Connection kept = exampleConnection(QStringLiteral("old-a"), QStringLiteral("old-b"), 0.81);
    Connection rescored = kept;
    rescored.score = 0.64;
    const Connection between = exampleConnection(QStringLiteral("old-a"), QStringLiteral("old-c"), 0.9);
    const Connection withNew = exampleConnection(QStringLiteral("old-b"), QStringLiteral("new-a"), 0.7);
    const QSet<QString> settled{QStringLiteral("old-a"), QStringLiteral("old-b"), QStringLiteral("old-c")};
    const QList<Connection> merged = mergeSettled({kept}, {rescored, between, withNew}, settled);
    const Connection *stayed = findConnection(merged, kept.id);
    return stayed && stayed->score == kept.score && !findConnection(merged, between.id) &&
           findConnection(merged, withNew.id) && merged.size() == 2;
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
        if (entry.holds)
            reportSelfTest(entry.name, entry.holds());
        else
            reportSkipped(entry.name, QString::fromLatin1(kNotBuiltHere));
    }
}

} // namespace vellory
