#pragma once
// Session 16: the import, remove and Move-to journeys through the running app. In every
// self-check launch its runner runs; with no switch set it only notes "Session 16 flows done".
#include <QList>
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

using Session16Entry = std::function<QCoro::Task<bool>(AppModel &app)>;

struct Session16Row
{
    QString key;
    QString claim;
    bool drivesWindow = false; // the app-ready, big-player and 4 s waits go first, once
    Session16Entry entry;
};

// devImportFlow, devRemoveFlow, devBrandMenuTest, in that order.
QList<Session16Row> session16Rows();

// Seams of the run; unset parts are the real ones.
struct Session16Parts
{
    QList<Session16Row> rows;         // empty: session16Rows()
    std::function<bool()> bigPlayerLine; // empty: this process's lines of the notes file
};

inline constexpr int kS16ReadyPasses = 2400;   // 0.5 s apart
inline constexpr int kS16BigPlayerSleeps = 480; // 0.25 s apart
inline constexpr qint64 kS16SettleMs = 4000;

// Waits, 0.25 s apart and at most 480 times, until this process's notes hold the line the
// developer tools' big-player check writes when it ends (it drives the window meanwhile).
// `line` empty: notesHaveBigPlayerLine over this launch's part of the notes file.
QCoro::Task<> waitForBigPlayerLine(AppModel &app, std::function<bool()> line = {});

// The rows in order, each when its switch is on at its turn; before the first row that
// drives the window (when one of them is on) the three waits; then "Session 16 flows done".
QCoro::Task<> runSession16Flows(AppModel &app, Session16Parts parts = {});
// Self-check build only: notes where the notes file ends now and starts the runner, once
// per process.
void startSession16Flows(AppModel &app);
// Attaches startSession16Flows to the launch's "session16" starter; the self-check
// executable calls it before the app is made.
void installSession16Flows();

// Fixture tones: `seconds` of mono 32-bit float WAV at 22,050 Hz, each second one steady
// tone drawn afresh, `base` times a whole number of semitones from -12 to 12.
bool writeToneFixture(const QString &path, int seconds, double base);
// 220 Hz times 2^((2u + take mod 2) / 12): songs two semitones apart, odd takes one above.
double batchBaseFrequency(int song, int take);
// The batch names: "Oakhollow", "Dunmere chorus", "Brindle upbeat", "Velvet Sky", "Saltmarsh".
const QStringList &importBatchNames();

QCoro::Task<bool> runImportFlow(AppModel &app);
QCoro::Task<bool> runRemoveFlow(AppModel &app);

} // namespace vellory
