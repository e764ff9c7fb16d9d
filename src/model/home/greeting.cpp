/*
 * Chooses the line that greets the user and keeps it until the process ends. homeGreeting fills
 * g_greeting once, asking homeFirstVisit for the cached first-visit answer and pickGreeting for
 * the line. pickGreeting reads the last line from Defaults, passes it to drawGreeting and stores
 * the result for the next run. greetingSelfCheck uses drawGreeting directly, so it tests the same
 * drawing rule without touching Defaults.
 */
#include "model/home/greeting.h"

#include "platform/app_identity.h"
#include "platform/defaults.h"

#include <QRandomGenerator>
#include <QSet>

namespace vellory {
namespace {
const QString kLastGreeting = QStringLiteral("lastGreeting");
const QString kUpLate = QStringLiteral("Up late?");
const QString kMorning = QStringLiteral("Morning.");
const QString kAsksForNew = QStringLiteral("Got a new one?");

std::optional<bool> g_firstVisit;
std::optional<QString> g_greeting;

// Empty outside tests; an empty std::function tests false, and homeGreeting then uses its caller's
// draw.
GreetingDraw g_nextDraw;

// The list cannot run empty: the smallest has 11 lines and at most two are taken out. At 14
// o'clock with a previous line of "Hello again." and nothing new, 9 remain.
QString drawGreeting(int hour, const std::optional<QString> &previous, const GreetingDraw &draw, bool nothingNew = false)
{
    QStringList candidates = greetingLines(hour);
    if (previous)
        candidates.removeAll(*previous);
    // Beside "Nothing new since last time." the page must not ask for a new memo.
    if (nothingNew)
        candidates.removeAll(kAsksForNew);
    // The clamp keeps a draw that breaks its range from indexing past the list: with 9 candidates,
    // a draw of 12 takes index 8.
    return candidates.at(std::clamp(draw(int(candidates.size())), 0, int(candidates.size()) - 1));
}
} // namespace

const QStringList &baseGreetings()
{
    static const QStringList lines{
        QStringLiteral("Good to see you."),      QStringLiteral("Back at it."),     QStringLiteral("Hello again."),
        QStringLiteral("Let's make something."), QStringLiteral("What are we writing?"),
        QStringLiteral("Got a new one?"),        QStringLiteral("Let's finish one."),
        QStringLiteral("Ready when you are."),   QStringLiteral("The tapes missed you."),
        QStringLiteral("Pick it back up."),      QStringLiteral("Look who's back."),
    };
    return lines;
}

const QStringList &retiredGreetings()
{
    static const QStringList lines{QStringLiteral("Hey, you."), QStringLiteral("Ideas, right here."),
                                   QStringLiteral("Still sounds good."), QStringLiteral("Go on, then.")};
    return lines;
}

// Hours from 11 on get the everyday lines alone, and so does the -1 that an invalid QTime gives.
QStringList greetingLines(int hour)
{
    QStringList lines = baseGreetings();
    if (hour >= 0 && hour <= 4)
        lines.append(kUpLate);
    else if (hour >= 5 && hour <= 10)
        lines.append(kMorning);
    return lines;
}

GreetingDraw systemGreetingDraw()
{
    return [](int bound) { return int(QRandomGenerator::global()->bounded(bound)); };
}

// The first-visit and "devGreeting" answers return before anything is stored, so "lastGreeting"
// still names the last line that was really drawn.
QString pickGreeting(Defaults &defaults, const GreetingInputs &in)
{
    if (in.firstVisit)
        return QString::fromUtf8(kFirstVisitGreeting);
    if (in.selfCheckBuild) {
        const QVariant dev = defaults.value(QStringLiteral("devGreeting"));
        if (dev.typeId() == QMetaType::QString && baseGreetings().contains(dev.toString()))
            return dev.toString();
    }
    // A stored value that is not a string counts as no previous line, and the draw then has all
    // the hour's lines.
    const QVariant stored = defaults.value(kLastGreeting);
    const std::optional<QString> previous =
        stored.typeId() == QMetaType::QString ? std::optional<QString>(stored.toString()) : std::nullopt;
    const QString line = drawGreeting(in.now.time().hour(), previous, in.draw, in.nothingNew);
    defaults.setValue(kLastGreeting, line);
    return line;
}

bool homeFirstVisit(Defaults &defaults)
{
    if (!g_firstVisit)
        g_firstVisit = !defaults.boolValue(QStringLiteral("homeSeen"));
    return *g_firstVisit;
}

QString homeGreeting(Defaults &defaults, const QDateTime &now, bool nothingNew, const GreetingDraw &draw)
{
    // Later calls return the kept line whatever their arguments, so a process started at 9 still
    // says "Morning." in the afternoon.
    if (!g_greeting)
        g_greeting = pickGreeting(defaults, {homeFirstVisit(defaults), isSelfCheckBuild(), now.toLocalTime(),
                                             g_nextDraw ? g_nextDraw : draw, nothingNew});
    return *g_greeting;
}

void resetHomeGreetingForTests(GreetingDraw nextDraw)
{
    g_firstVisit.reset();
    g_greeting.reset();
    g_nextDraw = std::move(nextDraw);
}

// Walks the hours round the clock, so 1000 draws give 210 chances for the late line and 252 for
// the morning one. A draw stuck at 0 fails here: taking out the previous line makes it swap
// between the first two candidates, and the rest are never seen.
bool greetingSelfCheck(const GreetingDraw &draw)
{
    std::optional<QString> previous;
    int repeats = 0;
    QSet<QString> drawn;
    for (int i = 0; i < 1000; ++i) {
        const QString line = drawGreeting(i % 24, previous, draw);
        if (previous && line == *previous)
            ++repeats;
        drawn.insert(line);
        previous = line;
    }
    if (repeats != 0)
        return false;
    for (const QString &line : greetingLines(3) + QStringList{kMorning})
        if (!drawn.contains(line))
            return false;
    for (const QString &retired : retiredGreetings())
        if (baseGreetings().contains(retired))
            return false;
    const QStringList night = greetingLines(2), morning = greetingLines(7);
    if (!night.contains(kUpLate) || night.contains(kMorning) || !morning.contains(kMorning) || morning.contains(kUpLate))
        return false;
    if (greetingLines(14) != baseGreetings())
        return false;
    // Checks the order of the list's start: the first line other than "Good to see you." decides
    // the result.
    for (const QString &line : baseGreetings())
        if (line != QStringLiteral("Good to see you."))
            return line == QStringLiteral("Back at it.");
    return false;
}

} // namespace vellory
