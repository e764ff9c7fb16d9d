#pragma once
// What a stray pointer move, click, wheel turn or key could change on the main window, as
// one snapshot; two snapshots compared and their difference worded for a result line.
#include "model/app_enums.h"
#include "model/page_key.h"

#include <QList>
#include <QRect>
#include <QSet>
#include <QString>
#include <optional>

class QWidget;

namespace vellory {

class AppModel;

namespace Session20Tests {

struct PageState
{
    AppTab tab = AppTab::home;
    PageKey page;
    QSet<QString> selected;
    bool ticking = false;
    std::optional<Detail> detail;
    std::optional<QString> playing; // the memo playing now; a paused one counts as none
    QList<double> scroll;           // every list's vertical offset, in scrollOffsets order
    QRect frame;
    qint64 hovers = 0;              // hovers that took effect, a running count
    int songs = 0;
    bool dragging = false;
    bool renaming = false;
    qint64 connections = 0;
    bool bigPlayer = false;

    bool operator==(const PageState &) const = default;

    // Taken now from the model and the main window. Main thread.
    static PageState capture(AppModel &model, QWidget *window);
    // The phrases of what changed from `a` to `b`, in a fixed order, joined by ", ";
    // "nothing changed" when none. The wording does not depend on the direction.
    static QString changes(const PageState &a, const PageState &b);
};

// "home", "songsGrid", …; song and demo pages with their id in upper case: "song(…)".
QString pageKeyText(const PageKey &key);

} // namespace Session20Tests
} // namespace vellory
