#pragma once
// The looking check: the real import sheet searches a folder of 40 would-be recordings
// (slowed 60 ms a find) while its heading says it is looking and its count line is drawn
// often and evenly; then an empty folder, which says so; then "Try another folder" with
// nothing chosen brings the question back. Its folders live in the private temporary folder
// and go at the end, with the picker stand-in and the slow search. Main thread.
#include "selfcheck/session27/build_flow_probes.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

namespace vellory {

class AppModel;

// Makes a fresh root in the private temporary folder holding "Phone backup" (40 files
// "take i.m4a" of text, no sound) and "Nothing here" (one "notes.txt"); none when no
// private folder can be made.
std::optional<QString> makeLookingFixture();

// The count line's draws: how many, how many different counts, the highest count and the
// longest time between two draws in a row.
struct CountDraws
{
    qsizetype draws = 0;
    qsizetype distinct = 0;
    int highest = 0;
    double gap = 0;
};
CountDraws countDrawsOf(const QList<std::pair<double, int>> &ticks);

// While searching: only the looking heading, every line a running count, 4 or more counts,
// at least 1.5 s of searching, no draw gap over 0.5 s and two draws or more a second.
FlowNote lookingSearchNote(double searchSeconds, const QSet<QString> &headings, const QSet<QString> &lines,
                           const CountDraws &draws);
FlowNote lookingFoundNote(const QString &heading, const QString &line);
// The screen reader heard the start and the final count, nothing else.
FlowNote lookingHeardNote(const QStringList &announcements);
FlowNote lookingEmptyNote(const QString &heading, bool shown, const QStringList &announcements);
// The picker was asked once more and the question came back.
FlowNote lookingAgainNote(int askedBefore, int askedNow, const QString &heading);

// The check: reports "Looking test" and gives whether every note held. No main window:
// false, with no folder made and no note.
QCoro::Task<bool> lookingCheck(AppModel &app);

} // namespace vellory
