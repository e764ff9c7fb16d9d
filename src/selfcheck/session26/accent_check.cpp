/*
 * Tests the accent colours by measurement and by picture. It first surveys the recoloured logo and
 * works out the contrast of each accent, which needs no page to be shown. It then drives the real
 * main window through five screens for each accent, once light and once dark, and scales every
 * picture into a grid with a row per accent and a column per screen. The grids are written as PNG
 * files whose paths go into the report. Because this changes the user's accent, appearance, page
 * and window frame, those steps sit between saving the old values and restoring them.
 */
#include "selfcheck/session26/accent_check.h"

#include "app/settings_window.h"
#include "app/window_registry.h"
#include "devtools/window_picture.h"
#include "model/app_model.h"
#include "model/navigation/navigation_model.h"
#include "model/study/study_actions.h"
#include "platform/defaults.h"
#include "platform/temp_folder.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/texts.h"
#include "selfcheck/session26/group4_pieces.h"
#include "selfcheck/session26/group4_rules.h"
#include "songs/songs_model.h"
#include "ui/design/art/logo_image.h"
#include "ui/design/art/picture.h"
#include "ui/design/tokens/appearance.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPointer>
#include <QSaveFile>

#include <algorithm>
#include <limits>

namespace vellory {
namespace {

// The sheets are 2000 by 1512 pixels, which makes room for five columns and six rows of this size.
constexpr double kCellWidth = 400, kCellHeight = 252;

// Gives an empty image when there is no picture or it has no fitting version; callers test for
// that with isNull. The returned image shares ownership of its pixels, so it stays valid after the
// picture is released.
QImage pictureImage(const std::shared_ptr<const Picture> &picture)
{
    if (!picture)
        return {};
    const QImage *best = picture->bestFor(2.0);
    return best ? *best : QImage();
}

void logoNote(Session24Tests::Checks &checks)
{
    QStringList entries;
    const QImage plain = pictureImage(resourcePicture(QStringLiteral("Logo")));
    for (AccentChoice accent : allAccentChoices()) {
        // The survey measures how much of the logo's blue is gone, which says nothing about the
        // blue accent itself.
        if (accent == AccentChoice::blue)
            continue;
        const QString name = accentNoteName(accent);
        const QImage tinted = pictureImage(LogoImage::tinted(QStringLiteral("Logo"), accent));
        if (plain.isNull() || tinted.isNull()) {
            entries += name + QStringLiteral(": no picture");
            continue;
        }
        const LogoSurvey before = logoSurvey(plain), after = logoSurvey(tinted);
        entries += logoEntry(name, before.blue, after.blue, int(after.steps.size()));
    }
    // The verdict is read from the entries' text: each must end in ": ok". An entry saying "no
    // picture" doesn't, so a missing image fails the note. A change to the wording of logoEntry
    // has to keep that ending.
    checks.note(QStringLiteral("the logo drawn in each accent has none of its blue left (but for a few pixels at its "
                               "edges) and keeps its lighter and darker steps: ") +
                    textListLiteral(entries),
                std::all_of(entries.cbegin(), entries.cend(), [](const QString &e) { return e.endsWith(QLatin1String(": ok")); }));
}

void paleStepNote(Session24Tests::Checks &checks)
{
    QStringList steps;
    for (AccentChoice accent : allAccentChoices())
        steps += accentColourText(accent);
    checks.add(QStringLiteral("the pale step of each accent (as used by chips, hovers and the Connections page): ") +
               textListLiteral(steps));
}

void contrastNote(Session24Tests::Checks &checks)
{
    // Starts at the largest double so the first ratio replaces it. Only the worst ratio over all
    // accents and both looks is judged, since the others are at least as good.
    double lowest = std::numeric_limits<double>::max();
    for (AccentChoice accent : allAccentChoices()) {
        for (bool dark : {false, true})
            lowest = std::min(lowest, contrastRatio(accentColour(dark, accent), Theme::paper.resolve(dark)));
    }
    checks.note(contrastNoteText(lowest), contrastHolds(lowest));
}

// Fits the picture into its cell without distortion and centres it. A 1240 by 780 window is
// limited by width: 400/1240 is about 0.323, giving 400 by 251.6 with a margin of about 0.2 above
// and below. An empty picture leaves the cell clear.
void drawCell(QImage &sheet, const QImage &picture, int row, int column)
{
    if (picture.isNull())
        return;
    const QSizeF size = picture.deviceIndependentSize();
    const double scale = std::min(kCellWidth / size.width(), kCellHeight / size.height());
    const double w = size.width() * scale, h = size.height() * scale;
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(kCellWidth * column + (kCellWidth - w) / 2, kCellHeight * row + (kCellHeight - h) / 2, w, h),
                      picture);
}

// Searches the open top-level windows anew on each call and gives null when there is none, so it
// serves both as the wait's condition and to fetch the window afterwards.
QWidget *accentSettingsWindow()
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (isSettingsWindow(top))
            return top;
    }
    return nullptr;
}

// Does nothing unless the big player is showing, so it can be called from any page.
void closeMemoScreen(AppModel &app)
{
    if (app.showingBigPlayer()) {
        app.setShowingBigPlayer(false);
        app.study().closeMemoStudy();
    }
}

// The look is stored before it is applied, because the applying call is not told which look to
// use.
void forceLook(const QString &look)
{
    Defaults::shared().setValue(QStringLiteral("appearance"), look);
    applyAppAppearance();
}

} // namespace

QString accentSheetFolder()
{
    const Result<QString> folder = makeTempFolder(QStringLiteral("s26-accent-"));
    return folder ? *folder : QString();
}

QStringList writeAccentSheets(const QList<std::pair<QString, QImage>> &sheets, const QString &folder)
{
    QStringList paths;
    // An empty folder name means none could be made. Going on would write into the current
    // directory, which is how QDir reads an empty path.
    if (folder.isEmpty())
        return paths;
    for (const auto &[name, image] : sheets) {
        const QString path = QDir(folder).filePath(name);
        QSaveFile file(path);
        // The order matters: QSaveFile puts the file in place only at commit, so an image that
        // fails to encode leaves an earlier file untouched and its path out of the list.
        if (!image.isNull() && file.open(QIODevice::WriteOnly) && image.save(&file, "PNG") && file.commit())
            paths += path;
    }
    return paths;
}

QCoro::Task<bool> session26AccentTest(AppModel &app)
{
    Session24Tests::Checks checks;
    QPointer<QWidget> window = mainWindowForTests();
    if (!window)
        co_return false;
    SongsModel &songs = app.songs();
    std::optional<QUuid> songID;
    std::optional<Memo> memo;
    for (const Song &song : songs.state().songs) {
        const QList<Memo> memos = songs.memosOfSong(song.id);
        // Takes the first song with at least three memos, and that song's first memo. Without such
        // a song the test gives up below, before anything has been changed.
        if (memos.size() >= 3) {
            songID = song.id;
            memo = memos.first();
            break;
        }
    }
    if (!songID)
        co_return false;
    Tint &tint = Tint::shared();
    const AccentChoice savedAccent = tint.choice();
    Defaults &defaults = Defaults::shared();
    // Remembers whether the setting existed at all, so that a missing one is removed again at the
    // end and not stored as an empty value.
    const bool hadAppearance = defaults.contains(QStringLiteral("appearance"));
    const QString savedAppearance = defaults.stringValue(QStringLiteral("appearance"));
    const QRect savedFrame = window->geometry();
    // Keeps the bottom edge in place. QRect's bottom() is one less than y plus height, hence the +
    // 1: a frame at y 100 with height 900 has bottom() 999, so the new y is 220 and 220 + 780 is
    // again 1000.
    window->setGeometry(savedFrame.x(), savedFrame.bottom() + 1 - 780, 1240, 780);
    window->repaint();
    co_await pause(600, &app);

    logoNote(checks);
    paleStepNote(checks);
    contrastNote(checks);

    const QString folder = accentSheetFolder();
    QList<std::pair<QString, QImage>> sheets;
    const std::pair<const char *, const char *> passes[] = {{"light", "accents-light.png"}, {"dark", "accents-dark.png"}};
    for (const auto &[look, fileName] : passes) {
        forceLook(QString::fromLatin1(look));
        co_await pause(500, &app);
        QImage sheet(2000, 1512, QImage::Format_ARGB32_Premultiplied);
        sheet.fill(Qt::transparent);
        const QList<AccentChoice> accents = allAccentChoices();
        for (int row = 0; row < accents.size(); ++row) {
            if (tint.choice() != accents[row])
                tint.change(accents[row], 0.12);
            co_await pause(500, &app);
            // Leaves only the row loop when the window is gone, so the accent and appearance are
            // still restored below.
            if (!window)
                break;

            // Returns to a known starting point, as the first row can begin on any page and later
            // rows follow the Connections page.
            closeMemoScreen(app);
            app.backFromSongPage();
            app.navigation().showTab(AppTab::home);
            co_await pause(500, &app);
            drawCell(sheet, windowPicture(window, {}, 1.0), row, 0);

            app.navigation().showTab(AppTab::songs);
            app.openSong(*songID, true);
            co_await pause(600, &app);
            drawCell(sheet, windowPicture(window, {}, 1.0), row, 1);

            app.study().openMemoStudy(*memo);
            QCoro::Task<bool> bigWait = waitUntil(3, [&app] { return app.showingBigPlayer(); }, &app);
            co_await std::move(bigWait);
            co_await pause(700, &app);
            // The picture is taken while the memo is still open; it is then closed so the big
            // player isn't showing on the pages that follow.
            const QImage memoPicture = windowPicture(window, {}, 1.0);
            closeMemoScreen(app);
            co_await pause(300, &app);
            drawCell(sheet, memoPicture, row, 2);

            app.backFromSongPage();
            app.navigation().showTab(AppTab::connections);
            co_await pause(600, &app);
            drawCell(sheet, windowPicture(window, {}, 1.0), row, 3);

            showSettingsWindow();
            QCoro::Task<bool> settingsWait = waitUntil(3, [] { return accentSettingsWindow() != nullptr; }, &app);
            co_await std::move(settingsWait);
            co_await pause(600, &app);
            // Settings is a window of its own, so it is pictured instead of the main one. If it
            // did not appear in time, its cell stays clear. The picture is taken before the window
            // is closed.
            if (QPointer<QWidget> settings = accentSettingsWindow()) {
                const QImage settingsPicture = windowPicture(settings, {}, 1.0);
                settings->close();
                co_await pause(300, &app);
                drawCell(sheet, settingsPicture, row, 4);
            }
        }
        sheets += {QString::fromLatin1(fileName), sheet};
    }
    const QStringList paths = writeAccentSheets(sheets, folder);

    QStringList names, columns;
    for (AccentChoice accent : allAccentChoices())
        names += accentNoteName(accent);
    // These names follow the column numbers 0 to 4 passed to drawCell above, and a new screen
    // needs a change in both places.
    columns << QStringLiteral("Home") << QStringLiteral("a song") << QStringLiteral("a memo") << QStringLiteral("Connections")
            << QStringLiteral("Settings");
    // This note holds when both files were written; how the accents look on them is left to the
    // person who opens them.
    checks.note(QStringLiteral("Home, a song, a memo, Connections and Settings drawn in all ") +
                    QString::number(allAccentChoices().size()) + QStringLiteral(" accents, light and dark: ") +
                    QString::number(paths.size()) + QStringLiteral(" sheets written (rows ") + textListLiteral(names) +
                    QStringLiteral(", columns ") + textListLiteral(columns) + QStringLiteral(")"),
                paths.size() == 2);
    checks.add(QStringLiteral("the sheets: ") + textListLiteral(paths));

    if (tint.choice() != savedAccent)
        tint.change(savedAccent, 0.12);
    if (hadAppearance)
        defaults.setValue(QStringLiteral("appearance"), savedAppearance);
    else
        defaults.remove(QStringLiteral("appearance"));
    // Applied only after the stored value is back, so the app returns to the user's own look.
    applyAppAppearance();
    app.backFromSongPage();
    app.navigation().showTab(AppTab::home);
    // The window may have been closed during the pauses, so its frame is restored only if it still
    // exists.
    if (window) {
        window->setGeometry(savedFrame);
        window->repaint();
    }
    co_await pause(500, &app);
    co_return checks.report(QStringLiteral("Accent test"));
}

} // namespace vellory
