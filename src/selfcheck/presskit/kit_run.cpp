/*
 * Runs the press kit from launch to quit around a saved copy of the settings it changes. start()
 * first puts back what an earlier run left on disk, then launches run() if the switch is set.
 * run() waits for the listen and a window, keeps the state in memory and in the put-back file,
 * stages the app, makes the asked parts in order and restores everything before it removes the
 * file. Keeping must come before the first change, and removing the file after the last restore,
 * or an interrupted run could not be undone.
 */
#include "selfcheck/presskit/kit_run.h"

#include "app/window_frame.h"
#include "app/window_registry.h"
#include "devtools/film/film_run.h"
#include "devtools/presskit/kit_model.h"
#include "model/finish/finish_model.h"
#include "model/listening/listening_model.h"
#include "model/parts/parts_model.h"
#include "platform/app_identity.h"
#include "platform/defaults.h"
#include "platform/harness_note.h"
#include "platform/logger.h"
#include "selfcheck/core/quit_routines.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/presskit/kit_clips.h"
#include "selfcheck/presskit/kit_staging.h"
#include "selfcheck/presskit/kit_stills.h"
#include "store/state_file.h"
#include "ui/design/environment/film_director.h"
#include "ui/design/tokens/appearance.h"
#include "model/relations/relations_model.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QPointer>
#include <QWidget>

namespace vellory::Session27Kit {
namespace {

const QString kPutBackFile = QStringLiteral("kit-putback.json");
const QString kAppearance = QStringLiteral("appearance");

// No value means the key was absent, so it is removed again and the app's own default applies, as
// before the run.
void restoreKey(Defaults &defaults, const QString &key, const std::optional<QVariant> &value)
{
    if (value)
        defaults.setValue(key, *value);
    else
        defaults.remove(key);
}

void quitApp(AppModel &app, const KitRunParts &parts)
{
    if (parts.quit)
        parts.quit();
    else
        appQuitSteps(app).terminate();
}

} // namespace

// keepState(), keptStateFrom() and putBack() all go through this list. A hint that run() sets but
// that is missing here would be neither kept nor restored.
const QStringList &kitHintKeys()
{
    static const QStringList keys{QStringLiteral("soundsIntroSeen"), QStringLiteral("connectionsBannerHidden"),
                                  QStringLiteral("connectionsNudged"), QStringLiteral("messyBannerHiddenUntil")};
    return keys;
}

KeptState keepState(AppModel &app)
{
    Defaults &defaults = Defaults::shared();
    KeptState kept;
    if (defaults.contains(kAppearance))
        kept.appearance = defaults.stringValue(kAppearance);
    for (const QString &key : kitHintKeys())
        if (defaults.contains(key))
            kept.hints.insert(key, defaults.value(key));
    kept.partOverrides = app.songParts().partOverrides();
    return kept;
}

QJsonObject keptStateJson(const KeptState &kept)
{
    QJsonObject hints;
    for (auto it = kept.hints.cbegin(); it != kept.hints.cend(); ++it)
        hints.insert(it.key(), QJsonValue::fromVariant(it.value()));
    QJsonObject parts;
    for (auto it = kept.partOverrides.cbegin(); it != kept.partOverrides.cend(); ++it)
        parts.insert(it.key(), it.value());
    QJsonObject json{{QStringLiteral("hints"), hints}, {QStringLiteral("parts"), parts}};
    // An absent key stands for "no appearance was stored", which putBack() answers by removing the
    // setting.
    if (kept.appearance)
        json.insert(kAppearance, *kept.appearance);
    return json;
}

// A wrong shape rejects the whole file, so a half-read state is not put back: a part that is a
// number gives nullopt. Hint keys outside kitHintKeys() are skipped without failing. Empty "hints"
// and "parts" objects are valid and mean that no hint or override was stored.
std::optional<KeptState> keptStateFrom(const QJsonObject &json)
{
    const QJsonValue hints = json.value(QStringLiteral("hints"));
    const QJsonValue parts = json.value(QStringLiteral("parts"));
    const QJsonValue appearance = json.value(kAppearance);
    if (!hints.isObject() || !parts.isObject() || !(appearance.isUndefined() || appearance.isString()))
        return std::nullopt;
    KeptState kept;
    if (appearance.isString())
        kept.appearance = appearance.toString();
    const QJsonObject hintObject = hints.toObject();
    for (auto it = hintObject.constBegin(); it != hintObject.constEnd(); ++it)
        if (kitHintKeys().contains(it.key()))
            kept.hints.insert(it.key(), it.value().toVariant());
    const QJsonObject partObject = parts.toObject();
    for (auto it = partObject.constBegin(); it != partObject.constEnd(); ++it) {
        if (!it.value().isString())
            return std::nullopt;
        kept.partOverrides.insert(it.key(), it.value().toString());
    }
    return kept;
}

// Hints without a kept value are removed, not left as the run set them. The put-back file doesn't
// hold the connections' readiness, so a put-back at launch passes none and leaves it alone. The
// help-finish cache is dropped because it may rest on the staged parts.
void putBack(AppModel &app, const KeptState &kept, std::optional<bool> connectionsReady)
{
    Defaults &defaults = Defaults::shared();
    for (const QString &key : kitHintKeys())
        restoreKey(defaults, key, kept.hints.contains(key) ? std::optional<QVariant>(kept.hints.value(key)) : std::nullopt);
    app.songParts().setPartOverrides(kept.partOverrides);
    // The staged parts were saved to parts.json along the way: the file follows the put-back.
    app.songParts().savePartOverrides();
    if (connectionsReady)
        app.relations().setConnectionsReady(*connectionsReady);
    app.setNamingRevision(app.namingRevision() + 1);
    app.finish().dropHelpFinishCache();
    if (kept.appearance) {
        applyStoredAppearance(*kept.appearance);
    } else {
        defaults.remove(kAppearance);
        if (qApp)
            applyAppAppearance();
    }
}

QString putBackFilePath() { return stateFileLocation(kPutBackFile); }

bool writePutBackFile(const KeptState &kept)
{
    return writeStateBytes(kPutBackFile, Result<QByteArray>(QJsonDocument(keptStateJson(kept)).toJson())).ok();
}

// The file is removed whether or not it could be read, so a damaged one is logged once and not met
// again at each launch. False therefore also covers a file that was found but not understood.
bool putBackLeftovers(AppModel &app)
{
    QFile file(putBackFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    file.close();
    const std::optional<KeptState> kept = document.isObject() ? keptStateFrom(document.object()) : std::nullopt;
    if (kept) {
        putBack(app, *kept);
        appLogger().notice("Kit: put back what a run cut short left");
    } else {
        appLogger().error("Kit: the put-back file could not be read");
    }
    removeStateFile(putBackFilePath());
    return kept.has_value();
}

// Text and parts are taken by value, so the coroutine's frame holds them across the awaits; `app`
// is a reference and must outlive the run.
QCoro::Task<> run(AppModel &app, QString text, KitRunParts parts)
{
    // Plain statements: a co_await inside a conditional expression is miscompiled here.
    bool listened = false;
    if (parts.waitForListen)
        listened = co_await parts.waitForListen(app);
    else
        listened = co_await waitForFirstListen(app, 1500);
    // This exit and the one for a missing window come before anything is changed, so they have
    // nothing to put back.
    if (!listened) {
        harnessNote(QStringLiteral("Kit: the listen didn't finish"));
        quitApp(app, parts);
        co_return;
    }
    co_await pause(1500);
    // A QPointer turns null if the window is destroyed during an await, which the test before the
    // frame is restored relies on.
    const QPointer<QWidget> window = parts.window ? parts.window() : mainWindowForTests();
    if (!window) {
        harnessNote(QStringLiteral("Kit: no window"));
        quitApp(app, parts);
        co_return;
    }

    const bool keptUnconstrained = framesUnconstrained();
    framesUnconstrained() = true;
    const bool keptHoverHold = hoverHolds().harnessHoverHold;
    hoverHolds().harnessHoverHold = true;
    const QRect keptFrame = window->geometry();
    const KeptState kept = keepState(app);
    // Kept on disk before the first stored change: a run cut short is put back next launch.
    writePutBackFile(kept);

    Defaults &defaults = Defaults::shared();
    applyStoredAppearance(QStringLiteral("light"));
    for (const QString &key : {QStringLiteral("soundsIntroSeen"), QStringLiteral("connectionsBannerHidden"),
                               QStringLiteral("connectionsNudged")})
        defaults.setValue(key, true);
    // 14 days of 86,400 seconds, counted from now.
    defaults.setValue(QStringLiteral("messyBannerHiddenUntil"), double(QDateTime::currentSecsSinceEpoch() + 1'209'600));
    makeKitFolders();
    co_await app.listening().checkConnectionsStep();
    co_await pause(600);
    // Read after the connections step, so the value restored later includes what that step did.
    const bool keptReady = app.relations().connectionsReady();
    app.relations().setConnectionsReady(true);
    prepareHelpFinishSong(app);

    const KitParts asked = kitParts(text);
    if (asked.stills && parts.stills)
        co_await parts.stills(app, window);
    else if (asked.stills)
        co_await makeStills(app, window);
    if (asked.kiosk && parts.kiosk)
        co_await parts.kiosk(app, window);
    else if (asked.kiosk)
        co_await makeKioskPictures(app, window);
    // Upright and wide films share one call, with the two flags saying which are wanted.
    if ((asked.clips || asked.wide) && parts.clips)
        co_await parts.clips(app, window, asked.clips, asked.wide);
    else if (asked.clips || asked.wide)
        co_await makeClips(app, window, asked.clips, asked.wide);

    framesUnconstrained() = keptUnconstrained;
    putBack(app, kept, keptReady);
    hoverHolds().harnessHoverHold = keptHoverHold;
    if (window)
        window->setGeometry(keptFrame);
    // If the app ends before this line, the next launch puts the same values back once more, which
    // does no harm.
    removeStateFile(putBackFilePath());
    harnessNote(QStringLiteral("Kit done: ") + text);
    co_await pause(500);
    quitApp(app, parts);
}

void start(AppModel &app)
{
    if (!isSelfCheckBuild())
        return;
    // Comes before the switch is read, so leftovers are put back even at a launch without devKit.
    putBackLeftovers(app);
    const QVariant text = Defaults::shared().switchValue(QStringLiteral("devKit"));
    if (!text.isValid())
        return;
    static bool started = false;
    if (started)
        return;
    started = true;
    // The model and text are passed as arguments, not captured: a coroutine copies its parameters
    // into its frame, while captures would go with the temporary lambda at the end of this
    // statement. The task starts at once and runs on after its handle is dropped.
    [](AppModel *model, QString asked) -> QCoro::Task<void> { co_await run(*model, asked); }(&app, text.toString());
}

} // namespace vellory::Session27Kit
