/*
 * Compares labels, summary lines and colours with known answers, and keeps the checks as named
 * entries that run only when the list is reported. The colour helpers build on each other: channel
 * values become a luminance, and two luminances become a contrast. session17Examples walks the
 * entries in order and hands each result to reportSelfTest, so a failed entry does not stop those
 * after it.
 */
#include "selfcheck/examples/session17_examples.h"

#include "analysis/connections/link_rules.h"
#include "app/top_bar/tab_picker.h"
#include "app/wording.h"
#include "library/recently_deleted_texts.h"
#include "model/app_enums.h"
#include "model/firstrun/building_figures.h"
#include "model/home/home_texts.h"
#include "model/model_records.h"
#include "selfcheck/examples/verdict_lines.h"
#include "songs/song_colour.h"
#include "ui/building/what_happened_sheet.h"
#include "ui/connections/connection_rules.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/goodbits/junk_view.h"
#include "ui/memos/selection_bar.h"
#include "ui/songs/sound_colours.h"

#include <QColor>
#include <algorithm>
#include <cmath>

namespace vellory {
namespace {

// Turns one sRGB channel from 0 to 1 into linear light. Very dark values lie on the straight part
// of the curve and the rest on the power part; 0 stays 0 and 1 stays 1.
double linearPart(double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

// The three weights add up to 1, so black gives 0 and white gives 1. The channels must be made
// linear before they are weighted.
double relativeLuminance(const QColor &colour)
{
    return 0.2126 * linearPart(colour.redF()) + 0.7152 * linearPart(colour.greenF()) + 0.0722 * linearPart(colour.blueF());
}

double contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// The rows' labels the pages keep.
QStringList keptLabels(const QList<WhatHappenedSheet::CountRow> &rows)
{
    QStringList out;
    for (const WhatHappenedSheet::CountRow &row : rows)
        out << row.label;
    return out;
}

} // namespace

bool homeAndTabsExamplesHold()
{
    const QList<AppTab> tabs{AppTab::home, AppTab::songs, AppTab::connections, AppTab::heard, AppTab::all};
    QStringList titles;
    for (AppTab tab : tabs)
        titles << TabButton::label(tab);
    if (titles != QStringList{"Home", "Songs", "Connections", "Sounds", "All"})
        return false;
    if (titles.mid(1) != QStringList{"Songs", "Connections", "Sounds", "All"})
        return false;
    // Counts of zero are left out together with their separator, and a single memo takes the
    // singular, so 1, 0, 0 reads "1 memo".
    if (homeStatusLine(254, 14, 18) != QStringLiteral("254 memos \u00B7 14 songs \u00B7 18 connections"))
        return false;
    return homeStatusLine(1, 0, 0) == QLatin1String("1 memo");
}

bool songCardsExamplesHold()
{
    const double ink = relativeLuminance(QColor::fromRgb(14, 20, 48));
    const double paper = relativeLuminance(QColor::fromRgb(245, 238, 221));
    for (SongColour colour : allSongColours()) {
        const double luminance = relativeLuminance(QColor::fromRgb(QRgb(srgbValue(colour))));
        // A colour needs only one readable partner, so the better of the two contrasts is tested.
        // A luminance of 0.5, for example, reaches about 9.5 against the ink.
        if (std::max(contrast(luminance, ink), contrast(luminance, paper)) < 3)
            return false;
    }
    return storedText(SongSort::recent) == QLatin1String("Recent") &&
           storedText(SongSort::closest) == QLatin1String("Closest to done") &&
           storedText(SongSort::name) == QLatin1String("A to Z");
}

bool showMePagesExamplesHold()
{
    // The first call has six counts above zero and keeps all six labels. In the second the third,
    // fourth and sixth are zero, so those rows must go without changing the order of the others.
    const QStringList full = keptLabels(WhatHappenedSheet::counts(254, 14, 18, 9, 61, 12));
    const QStringList sparse = keptLabels(WhatHappenedSheet::counts(30, 4, 0, 0, 2, 0));
    return full == QStringList{"memos found", "songs made", "connections", "best takes picked", "lyrics heard", "set aside"} &&
           sparse == QStringList{"memos found", "songs made", "lyrics heard"};
}

QList<ExampleEntry> session17ExampleEntries()
{
    // Building the list runs no check, as each entry only holds something to call. Entries with
    // several checks join them with &&, so one failure fails the whole line.
    return {
        {QStringLiteral("home and tabs examples"), homeAndTabsExamplesHold},
        {QStringLiteral("song cards examples"),
         [] {
             // At any other interface scale the cards' sizes are not the ones the examples know.
             return AutoColourFile::examplesHold() && interfaceScale() == 1.0 && 92 * interfaceScale() == 92 &&
                    songCardsExamplesHold();
         }},
        {QStringLiteral("sound colours examples"), soundColourExamplesHold},
        {QStringLiteral("select many examples"),
         [] {
             return SelectionBar::countText(true, 3) == QLatin1String("3 selected") &&
                    JunkView::removeAllText(12) == QLatin1String("Remove all 12");
         }},
        {QStringLiteral("first screens examples"),
         [] { return memoWordingExamplesHold() && RecentlyDeleted::recentlyDeletedWordingExamplesHold(); }},
        {QStringLiteral("building screen examples"),
         [] { return buildingScreenExamplesHold() && stillBuildingLine(147, 254) == QLatin1String("Still building: 147 of 254"); }},
        {QStringLiteral("show me pages examples"), showMePagesExamplesHold},
        {QStringLiteral("connections wording examples"), [] { return connectionsWordingExamplesHold() && linkRulesSelfCheck(); }},
    };
}

void session17Examples()
{
    // Calls holds without testing it, so every entry in this list must have a check.
    for (const ExampleEntry &entry : session17ExampleEntries())
        reportSelfTest(entry.name, entry.holds());
}

} // namespace vellory
