#pragma once
// The Home page's greeting: a welcome line on the first visit, later an everyday line drawn
// at random (with one more late at night or in the morning), never the one drawn last time.
// Chosen once per process.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace vellory {

class Defaults;

const QStringList &baseGreetings();
const QStringList &retiredGreetings();
inline constexpr char kFirstVisitGreeting[] = "Here's everything you've made.";

// The candidates for an hour (0 to 23): the 11 everyday lines, then "Up late?" for 0 to 4
// or "Morning." for 5 to 10.
QStringList greetingLines(int hour);

// Draws a whole number from 0 to bound - 1.
using GreetingDraw = std::function<int(int bound)>;
GreetingDraw systemGreetingDraw();

struct GreetingInputs
{
    bool firstVisit = false;
    bool selfCheckBuild = false;
    QDateTime now;  // local time of the user
    GreetingDraw draw;
    bool nothingNew = false; // Home's "New since last time" lists no memo: "Got a new one?" is left out
};
// The rule: first visit, then the self-check build's "devGreeting", then a draw among the
// hour's lines without the last one, stored under "lastGreeting".
QString pickGreeting(Defaults &defaults, const GreetingInputs &in);

// True unless "homeSeen" is stored true at the first call; fixed for the process after.
bool homeFirstVisit(Defaults &defaults);
// The greeting of this process: the first call chooses it.
QString homeGreeting(Defaults &defaults, const QDateTime &now, bool nothingNew = false,
                     const GreetingDraw &draw = systemGreetingDraw());
// Forgets the process-wide greeting and first-visit answer (tests); `nextDraw`, when given,
// draws the next greeting in place of the one the caller passes.
void resetHomeGreetingForTests(GreetingDraw nextDraw = {});

// 1000 draws in memory over the hours: no repeat, every line drawn, the lists as they should be.
bool greetingSelfCheck(const GreetingDraw &draw = systemGreetingDraw());

} // namespace vellory
