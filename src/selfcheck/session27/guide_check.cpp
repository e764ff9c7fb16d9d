/*
 * Judges the in-app guide in two ways: pure functions turn a guide document, a shortcuts table or
 * a read-back PDF into a line of text with a verdict, and one coroutine gathers the real inputs,
 * feeds them in and drives the guide window. What is expected is held in fixed lists here, so a
 * change to the guide's sections or the menu keys has to be matched in them. The typed search and
 * the chosen section are shared state that the window follows, so the window steps depend on their
 * order, and the closing step clears both.
 */
#include "selfcheck/session27/guide_check.h"

#include "app/main_commands.h"
#include "app/window_registry.h"
#include "platform/defaults.h"
#include "platform/maker_addresses.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/input.h"
#include "selfcheck/kit/marks.h"
#include "selfcheck/kit/texts.h"
#include "selfcheck/session27/guide_hear_probes.h"
#include "songs/songs_model.h"
#include "ui/design/environment/film_director.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QTextBoundaryFinder>
#include <QWidget>
#include <cmath>

namespace vellory {
namespace {

// A4 in PDF points, 72 to the inch: 210 mm / 25.4 * 72 = 595.28 and 297 mm / 25.4 * 72 = 841.89.
constexpr double kA4Width = 595.28;
constexpr double kA4Height = 841.89;
// The rows of the guide's shortcuts table, as the line states it.
constexpr int kShortcutRows = 29;

QString guideCount(qsizetype n) { return QString::number(n); }

// A set, so rows that share the same keys count once and the lookups don't depend on the table's
// order.
QSet<QString> tableKeys(const QList<AppShortcut> &table)
{
    QSet<QString> keys;
    for (const AppShortcut &row : table)
        keys.insert(row.keys);
    return keys;
}

// Counts what a reader sees as characters, not UTF-16 units: an e followed by a combining accent
// is 2 units but 1 here.
qsizetype graphemeCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // The finder starts at 0 and gives the end of each cluster in turn, then -1: for "abc" it
    // gives 1, 2, 3 and the count is 3.
    while (finder.toNextBoundary() >= 0)
        ++count;
    return text.isEmpty() ? 0 : count;
}

// Less than a point of difference each way is let through, so a page rounded to 595 by 842 passes.
// Only portrait counts: 842 by 595 fails.
bool isA4(const QSizeF &size)
{
    return std::abs(size.width() - kA4Width) < 1 && std::abs(size.height() - kA4Height) < 1;
}

// Puts the PDF's text on one line, so that a title broken across lines is still found by a plain
// search: "Snippets, best takes\r\nand demos" becomes "Snippets, best takes and demos".
QString spacedText(const GuidePDFFacts &facts)
{
    // The reader ends lines with a carriage return and a line feed: each line end is one space.
    QString text = facts.text;
    // The pair goes first. Replacing the single characters before it would turn each line end into
    // two spaces, and a title broken there would no longer match.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

} // namespace

// Order and exact spelling both count: the sections note compares the whole list, and the A4 note
// looks for each title in the PDF's text. A section added, renamed or moved in the guide has to be
// changed here too.
const QStringList &guideExpectedTitles()
{
    static const QStringList titles{
        QStringLiteral("Start here"),
        QStringLiteral("Bringing memos in"),
        QStringLiteral("Home"),
        QStringLiteral("Songs"),
        QStringLiteral("The memo screen"),
        QStringLiteral("Snippets, best takes and demos"),
        QStringLiteral("Help me finish and Hear it as a song"),
        QStringLiteral("Connections"),
        QStringLiteral("Sounds"),
        QStringLiteral("All and searching"),
        QStringLiteral("Names"),
        QStringLiteral("New memos"),
        QStringLiteral("Dragging out and exporting"),
        QStringLiteral("Wrapped"),
        QStringLiteral("Settings"),
        QStringLiteral("Privacy"),
        QStringLiteral("Keyboard shortcuts"),
        QStringLiteral("Fixes for common problems"),
    };
    return titles;
}

// Matched as exact strings against the table's keys, so each has to be spelled as its row spells
// it: "Ctrl + 1" would not match "Ctrl+1".
const QStringList &guideFixedKeys()
{
    static const QStringList keys{
        QStringLiteral("Ctrl+1"), QStringLiteral("Ctrl+2"), QStringLiteral("Ctrl+3"), QStringLiteral("Ctrl+4"),
        QStringLiteral("Ctrl+5"), QStringLiteral("Ctrl+["), QStringLiteral("Ctrl+,"), QStringLiteral("Ctrl+?"),
        QStringLiteral("Ctrl+N"), QStringLiteral("Ctrl+R"), QStringLiteral("Ctrl+Z"), QStringLiteral("Ctrl+E"),
    };
    return keys;
}

// One list comparison settles number, order and spelling. The count in the text helps to read a
// failure: 18 found in a failing note means a title was renamed or moved.
GuideNote guideSectionsNote(const GuideDoc &doc)
{
    QStringList titles;
    for (const GuideSection &section : doc.sections)
        titles << section.title;
    return {QStringLiteral("the guide has its ") + guideCount(guideExpectedTitles().size()) +
                QStringLiteral(" sections, in order (") + guideCount(titles.size()) + QStringLiteral(" found)"),
            titles == guideExpectedTitles()};
}

// The lookup is passed in, so the note can be judged without the app's images; the check hands
// over one that loads each picture.
GuideNote guidePicturesNote(const GuideDoc &doc, const std::function<bool(const QString &)> &hasPicture)
{
    QStringList names;
    for (const GuideSection &section : doc.sections)
        for (const GuideBlock &block : section.blocks)
            if (block.image)
                names << *block.image;
    QStringList missing;
    for (const QString &name : names)
        if (!hasPicture(name))
            missing << name;
    // The floor of 8 keeps a document that names no pictures from passing merely because none is
    // missing.
    return {guideCount(names.size()) + QStringLiteral(" pictures are named and all are in the app (missing: ") +
                textListLiteral(missing) + QStringLiteral(")"),
            names.size() >= 8 && missing.isEmpty()};
}

// Only the number of table blocks decides the verdict: none fails, and so does a second one.
GuideNote guideShortcutsBlockNote(const GuideDoc &doc)
{
    int tables = 0;
    for (const GuideSection &section : doc.sections)
        for (const GuideBlock &block : section.blocks)
            tables += block.kind == GuideBlock::Kind::shortcuts ? 1 : 0;
    return {QStringLiteral("one block is the shortcuts table, ") + QString::number(kShortcutRows) +
                QStringLiteral(" shortcuts"),
            tables == 1};
}

// Looks at the blocks' texts only, not at the section titles.
GuideNote guideTextNote(const GuideDoc &doc)
{
    QStringList texts;
    for (const GuideSection &section : doc.sections)
        for (const GuideBlock &block : section.blocks) {
            // `remove` changes the string it is called on, so the bold markers come out of a copy
            // and the loaded document stays as it is.
            QString text = block.text;
            texts << text.remove(QStringLiteral("**"));
        }
    // Joined with a space so that two neighbouring blocks can't form a mark between them, such as
    // one ending in "[" before one that starts with "[".
    const QString joined = texts.join(QLatin1Char(' '));
    bool clean = true;
    // The first two are the em dash and the en dash; a plain hyphen passes. One hit of the four is
    // enough to fail.
    for (const QString &mark : {QStringLiteral("\u2014"), QStringLiteral("\u2013"), QStringLiteral("[["), QStringLiteral("{{")})
        clean = clean && !joined.contains(mark, Qt::CaseSensitive);
    return {QStringLiteral("no long dashes, and nothing left of the source's marks"), clean};
}

// Works from the fixed list, so it notices a key that has vanished from the menus and the table
// together. The next note works from the live menus and notices a key added there without a row.
GuideNote guideFixedKeysNote(const QList<AppShortcut> &table)
{
    const QSet<QString> keys = tableKeys(table);
    bool all = !keys.isEmpty();
    for (const QString &key : guideFixedKeys())
        all = all && keys.contains(key);
    return {QStringLiteral("every menu shortcut is in the table"), all};
}

// The text names the keys that have no row. The floor of 8 matters when the menus could not be
// read: the list is then empty, and nothing in it could be unlisted.
GuideNote guideMenuKeysNote(const QStringList &menuKeys, const QList<AppShortcut> &table)
{
    const QSet<QString> keys = tableKeys(table);
    QStringList unlisted;
    for (const QString &key : menuKeys)
        if (!keys.contains(key))
            unlisted << key;
    return {QStringLiteral("the Song, Go and Help menus' ") + guideCount(menuKeys.size()) +
                QStringLiteral(" shortcuts, read from the menus, are all in the table (not listed: ") +
                textListLiteral(unlisted) + QStringLiteral(")"),
            menuKeys.size() >= 8 && unlisted.isEmpty()};
}

// The key is judged as well as shown, so an item that exists with another key, or none, fails and
// the line says which key it had.
GuideNote guideHelpItemNote(bool found, const QString &key)
{
    return {QStringLiteral("Help has \"Vellory Guide\" with Ctrl+? (key \"") + key + QStringLiteral("\")"),
            found && key == QStringLiteral("Ctrl+?")};
}

// A plain line without a verdict. The size is cut to whole units of 1024 bytes, so 2047 bytes
// reads as 1 KB. The characters are counted in the raw text, where a carriage return and line feed
// pair is one cluster.
QString guidePDFLine(const GuidePDFFacts &facts, qsizetype bytes)
{
    return QStringLiteral("the PDF: ") + QString::number(facts.pages) + QStringLiteral(" pages, ") +
           QString::number(bytes / 1024) + QStringLiteral(" KB, ") + QString::number(graphemeCount(facts.text)) +
           QStringLiteral(" characters of text");
}

GuideNote guidePDFA4Note(const GuidePDFFacts &facts)
{
    const QStringList lacking = notContained(guideExpectedTitles(), spacedText(facts));
    // `all_of` gives true for an empty list, so the sizes alone can't fail a PDF without pages;
    // the floor of 8 pages in the verdict does.
    const bool allA4 = std::all_of(facts.sizes.begin(), facts.sizes.end(), isA4);
    return {QStringLiteral("the PDF is one file of A4 pages (") + QString::number(facts.pages) +
                QStringLiteral(") with every section's heading as real text (lacking: ") + textListLiteral(lacking) +
                QStringLiteral(")"),
            facts.pages >= 8 && allA4 && lacking.isEmpty()};
}

// Both phrases are matched exactly, with case, in the spaced text, so a line break inside one does
// no harm. Rewording either in the guide means changing it here.
GuideNote guidePDFWordsNote(const GuidePDFFacts &facts)
{
    const QString text = spacedText(facts);
    return {QStringLiteral("the PDF holds the shortcuts and the last fix"),
            text.contains(QStringLiteral("Jump to the next good bit")) && text.contains(QStringLiteral("Still stuck?"))};
}

// A missing window or command object gives an empty list, which the menu keys note then fails by
// its floor.
QStringList guideMenuKeys(QWidget *mainWindow)
{
    QStringList keys;
    const MainCommands *commands = mainWindow ? mainWindow->findChild<MainCommands *>() : nullptr;
    if (!commands)
        return keys;
    // The outer loop is over the menus, so the keys come grouped as Song, Go, Help, and in the
    // commands' order only within each menu.
    for (const QString &menu : {QStringLiteral("Song"), QStringLiteral("Go"), QStringLiteral("Help")})
        for (const QAction *action : commands->actions())
            if (commands->menuName(action) == menu && !action->shortcut().isEmpty())
                keys << action->shortcut().toString(QKeySequence::NativeText);
    return keys;
}

// Qt's list also holds hidden windows, and closed ones that are not yet deleted, hence the
// visibility test before name and title.
QWidget *guideWindowForTests()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible() && (window->objectName().contains(QStringLiteral("guide"), Qt::CaseInsensitive) ||
                                    window->windowTitle() == QStringLiteral("Vellory Guide")))
            return window;
    return nullptr;
}

// The event loop runs during each wait, and the window can close and be deleted meanwhile, so it
// is held in a guarded pointer and tested before it is used. Both ways out go through `finish`, so
// the shared state is put back after a failed opening too.
QCoro::Task<bool> session27GuideTest()
{
    Session24Tests::Checks checks;
    const QString title = QStringLiteral("Guide test");
    const GuideDoc &doc = GuideDoc::loaded();
    GuideState &state = GuideState::shared();
    hoverHolds().forgetMarksOnDisappear = true;
    // The verdict is taken before the clean-up and handed back after it. The window is looked up
    // anew here, so this also works on the path where none was found.
    auto finish = [&]() -> bool {
        const bool result = checks.report(title);
        hoverHolds().forgetMarksOnDisappear = false;
        GuideState::shared().setTyped(QString());
        GuideState::shared().setChosen(std::nullopt);
        if (QWidget *window = guideWindowForTests())
            window->close();
        return result;
    };
    auto noteIt = [&](const GuideNote &note) { checks.note(note.text, note.holds); };

    // These notes need no guide window, so they come first and give their lines even when the
    // opening below fails.
    noteIt(guideSectionsNote(doc));
    noteIt(guidePicturesNote(doc, [](const QString &name) { return !guideImage(name).isNull(); }));
    noteIt(guideShortcutsBlockNote(doc));
    noteIt(guideTextNote(doc));
    noteIt(guideFixedKeysNote(AppShortcut::all()));
    // May be null. There are then no menu keys and no Help item, so both of those notes fail, and
    // no opening is tried.
    QWidget *mainWindow = mainWindowForTests();
    noteIt(guideMenuKeysNote(guideMenuKeys(mainWindow), AppShortcut::all()));
    {
        // The item is found by menu and exact text alone. Its key is left to the note, so an item
        // whose key has changed is still found and its key shown.
        const MainCommands *commands = mainWindow ? mainWindow->findChild<MainCommands *>() : nullptr;
        const QAction *guideItem = nullptr;
        if (commands)
            for (const QAction *action : commands->actions())
                if (commands->menuName(action) == QStringLiteral("Help") && action->text() == QStringLiteral("Vellory Guide")) {
                    guideItem = action;
                    break;
                }
        noteIt(guideHelpItemNote(guideItem != nullptr,
                                 guideItem ? guideItem->shortcut().toString(QKeySequence::NativeText) : QString()));
    }

    // Opening.
    // The guide opens from Help, a command of the main window: without one the opening fails
    // at once.
    if (mainWindow) {
        const auto opener = windowOpener();
        opener(QStringLiteral("guide"));
        // Gives the window and its mark up to 5 seconds. The result is not used, since the lookup
        // that follows decides.
        co_await waitUntil(5, [] { return guideWindowForTests() && markFrame(QStringLiteral("guide:window")); });
    }
    const QPointer<QWidget> window = guideWindowForTests();
    if (!window) {
        checks.note(QStringLiteral("the guide's window opens"), false);
        co_return finish();
    }
    co_await pause(600);

    // The first section.
    {
        bool holds = !doc.sections.isEmpty();
        for (const char *mark : {"guide:title", "guide:search", "guide:pdf"})
            holds = holds && markFrame(QString::fromLatin1(mark)).has_value();
        for (const GuideSection &section : doc.sections)
            holds = holds && markExists(QStringLiteral("guide:section:") + section.id);
        // Worked out from the document and the guide's state, not read off the screen; only the
        // marks above come from the window.
        const std::optional<GuideSection> shown = guideShownSection(doc.sections, state.typed(), state.chosen());
        // `holds` is already false for an empty document, so `first()` is reached only when there
        // is a section.
        holds = holds && shown && shown->id == doc.sections.first().id;
        checks.note(QStringLiteral("it opens on the first section, with the search box, the list and Download as PDF"),
                    holds);
    }
    if (!doc.sections.isEmpty()) {
        // Only the first picture of the opening section is looked for; a section without one adds
        // no note.
        std::optional<QString> picture;
        for (const GuideBlock &block : doc.sections.first().blocks)
            if (block.image) {
                picture = *block.image;
                break;
            }
        if (picture) {
            const QString id = QStringLiteral("guide:image:") + *picture;
            co_await waitUntil(3, [&] { return markExists(id); });
            checks.note(QStringLiteral("its picture of the app is on the page"), markFrame(id).has_value());
        }
    }

    // Clicking Songs, up to three times while Songs is not chosen.
    const QString songsRow = QStringLiteral("guide:section:songs");
    // Kept beside the state so that a guide already on Songs does not pass: at least one click on
    // a row that was found is needed.
    bool attempted = false;
    bool found = false;
    for (int attempt = 0; attempt < 3; ++attempt) {
        // After a click that worked, the remaining rounds end here without clicking again.
        if (guideShowsSongs(state.chosen()))
            continue;
        attempted = true;
        // Read anew for each try, as the row may have moved since the last one.
        const std::optional<QRectF> row = markFrame(songsRow);
        found = row.has_value() && window;
        if (found)
            co_await click(framePoint(*row, 0.5, 0.5, window), window);
        // A try that misses costs the full 1.5 seconds, so three misses take about 4.5.
        co_await waitUntil(1.5, [&] { return guideShowsSongs(GuideState::shared().chosen()); });
    }
    {
        // Read again after the clicks, so that a failure can be set against the window's size and
        // the row's place.
        const std::optional<QRectF> row = markFrame(songsRow);
        const QRect frame = window ? window->frameGeometry() : QRect();
        checks.add(QStringLiteral("window ") + QString::number(frame.width()) + QStringLiteral("x") +
                   QString::number(frame.height()) + QStringLiteral(", Songs row at ") +
                   (row ? rectText(row->center().x(), row->center().y(), QStringLiteral(",")) : QStringLiteral("none")));
        checks.note(QStringLiteral("clicking Songs shows Songs"), attempted && found && guideShowsSongs(state.chosen()));
    }

    // Choosing a section, then searching.
    state.setChosen(QStringLiteral("privacy"));
    co_await pause(500);
    // Privacy is still chosen while this word is typed, so the search has to hide its row and show
    // the first hit in its place.
    state.setTyped(QStringLiteral("varispeed"));
    co_await pause(700);
    {
        QStringList hits;
        for (const GuideSection &section : guideShownSections(doc.sections, state.typed()))
            hits << section.id;
        const std::optional<GuideSection> shown = guideShownSection(doc.sections, state.typed(), state.chosen());
        // A search that filtered nothing would still hold the memo screen, so the hits must also
        // be fewer than the sections and Privacy's row must be gone. `first()` is reached only
        // once the hits are known not to be empty.
        const bool holds = hits.contains(QStringLiteral("the-memo-screen")) && hits.size() < doc.sections.size() &&
                           !markFrame(QStringLiteral("guide:section:privacy")) && !hits.isEmpty() && shown &&
                           shown->id == hits.first();
        checks.note(QStringLiteral("searching \"varispeed\" leaves ") + textListLiteral(hits) +
                        QStringLiteral(" and shows the memo screen"),
                    holds);
    }
    state.setTyped(QStringLiteral("qqzz"));
    co_await pause(600);
    checks.note(QStringLiteral("a search with no match says so"), markFrame(QStringLiteral("guide:nothing")).has_value());
    // Cleared before the later steps: a word left over would narrow the list while the shots below
    // choose their sections.
    state.setTyped(QString());
    co_await pause(400);

    // The PDF, made as Download as PDF makes it.
    const QByteArray pdf = GuidePDF::data(doc.title, doc.sections, MakerAddresses::shared().webHost);
    const GuidePDFFacts facts = guidePDFFacts(pdf);
    checks.add(guidePDFLine(facts, pdf.size()));
    noteIt(guidePDFA4Note(facts));
    noteIt(guidePDFWordsNote(facts));

    // Files are written only with this setting on, into a Snapshots folder beside the sort file,
    // made if missing. Whether the PDF was written is a plain line and does not touch the verdict.
    if (Defaults::shared().boolValue(QStringLiteral("devGuidePDF"))) {
        const QString folder = QFileInfo(SongsModel::sortFileURL()).absolutePath() + QStringLiteral("/Snapshots");
        QDir().mkpath(folder);
        const bool written = saveGuidePDF(folder + QStringLiteral("/Vellory Guide.pdf"), pdf);
        checks.add(QStringLiteral("PDF written: ") + (written ? QStringLiteral("true") : QStringLiteral("false")));
        const std::pair<const char *, const char *> shots[] = {{"guide-window-songs", "songs"},
                                                               {"guide-window-keys", "keyboard-shortcuts"}};
        for (const auto &[name, section] : shots) {
            GuideState::shared().setChosen(QString::fromLatin1(section));
            // The grab takes what the window shows at that moment, so the newly chosen section
            // gets 900 ms to appear.
            co_await pause(900);
            if (window)
                window->grab().save(folder + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".png"), "PNG");
        }
    }
    co_return finish();
}

} // namespace vellory
