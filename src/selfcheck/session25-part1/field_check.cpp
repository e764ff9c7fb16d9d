/*
 * Types into the app's text fields, ends the typing by Return, by a click outside or by Escape,
 * and checks which endings save. Name fields go through checkNameFieldEndings, which gets its way
 * of opening, reading and restoring a name from a NameFieldRun; the custom section row goes
 * through BrandMenuController, with keys handed to it directly. Results collect in one Checks
 * object that session25FieldTest reports at the end. The app, window and menu can go away during a
 * wait, so they are held in QPointers and tested again between steps.
 */
#include "selfcheck/session25-part1/field_check.h"

#include "app/window_registry.h"
#include "library/memo.h"
#include "model/app_enums.h"
#include "model/app_model.h"
#include "model/navigation/navigation_model.h"
#include "model/study/study_actions.h"
#include "platform/harness_note.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/input.h"
#include "songs/songs_model.h"
#include "study/memo_marks.h"
#include "study/memo_study.h"
#include "ui/design/motion/brand_icon.h"
#include "ui/menus/brand_menu_controller.h"
#include "ui/menus/brand_menu_item.h"
#include "ui/menus/menu_pasteboard.h"
#include "ui/shelves/field_rule.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QWidget>
#include <memory>

namespace vellory {
namespace {

using SavedTexts = std::shared_ptr<QStringList>;

QString fieldFlag(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// The focus widget when it is a text field taking typing, else none.
QWidget *typingField()
{
    QWidget *focus = QApplication::focusWidget();
    if (qobject_cast<QLineEdit *>(focus) || qobject_cast<QTextEdit *>(focus) || qobject_cast<QPlainTextEdit *>(focus))
        return focus;
    return nullptr;
}

// Selects everything in the field and types `text` over it.
void replaceFieldText(QWidget *field, const QString &text)
{
    // The selection has to come first, because an insert replaces selected text and would
    // otherwise join the old name to the new one. The text is only put in the field; saving it is
    // left to the ending under test.
    if (auto *line = qobject_cast<QLineEdit *>(field)) {
        line->selectAll();
        line->insert(text);
    } else if (auto *edit = qobject_cast<QTextEdit *>(field)) {
        edit->selectAll();
        edit->insertPlainText(text);
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(field)) {
        plain->selectAll();
        plain->insertPlainText(text);
    }
}

QCoro::Task<bool> pollForTypingField(double seconds)
{
    co_return co_await waitUntil(seconds, [] { return typingField() != nullptr; });
}

// A left down and up 30 points in from the window's right edge and 40 up from its bottom,
// through the event queue as a real click comes.
QCoro::Task<> clickOutsideField(QWidget *window)
{
    const QPointF at(window->width() - 30, 40);
    // The pause after the press gives the event loop a turn to deliver it before the release is
    // posted; the longer one leaves time for the field to close and save.
    postMouseEvent(MouseAction::leftDown, window, at);
    co_await pause(20);
    postMouseEvent(MouseAction::leftUp, window, at);
    co_await pause(250);
}

enum class FieldEnding { byReturn, byClick, byEscape };

// One name field as checkNameFieldEndings sees it. The functions hide whether a memo, song or
// snippet is behind it, and name reads the model, so text that merely shows in the field does not
// count as saved.
struct NameFieldRun
{
    QString label;
    // The callers pass coroutine lambdas, whose captures live in the function object and not in
    // the coroutine's frame, so the NameFieldRun must outlive the awaited task.
    // checkNameFieldEndings takes it by value for that.
    std::function<QCoro::Task<>()> start;
    std::function<QString()> name;
    std::function<void(const QString &)> restore; // none: nothing to put back
};

QCoro::Task<> checkNameFieldEndings(NameFieldRun run, QPointer<QWidget> window, Session24Tests::Checks &checks)
{
    struct Way
    {
        FieldEnding ending;
        QString label;
        QString suffix;
    };
    const Way ways[] = {
        {FieldEnding::byReturn, QStringLiteral("Return"), QStringLiteral(" by Return")},
        {FieldEnding::byClick, QStringLiteral("a click outside"), QStringLiteral(" by click")},
        {FieldEnding::byEscape, QStringLiteral("Escape"), QStringLiteral(" by Escape")},
    };
    const QString starting = run.name();
    QStringList entries;
    for (const Way &way : ways) {
        // Read anew for each way, since the ones before have renamed the item. With a memo called
        // Take 1, the Escape way starts from "memo name by click" and expects that name back,
        // while starting keeps Take 1 for the end.
        const QString before = run.name();
        co_await run.start();
        const bool typing = co_await pollForTypingField(2.0);
        const QString typed = run.label + way.suffix;
        if (QWidget *field = typingField()) {
            replaceFieldText(field, typed);
            co_await pause(120);
        }
        if (!window)
            co_return;
        if (way.ending == FieldEnding::byClick) {
            co_await clickOutsideField(window);
        } else {
            // Return and Escape are sent only while a text field has the focus, so that they do
            // not act on something else in the window.
            if (typingField()) {
                if (way.ending == FieldEnding::byReturn)
                    sendKeyPress(36, QStringLiteral("\r"), window);
                else
                    sendKeyPress(53, QStringLiteral("\x1b"), window);
            }
            co_await pause(300);
        }
        const QString after = run.name();
        const bool matches = way.ending == FieldEnding::byEscape ? after == before : after == typed;
        entries << way.label + QStringLiteral(": ") + (typing ? QString() : QStringLiteral("never typing, ")) +
                       QLatin1Char('"') + after + QLatin1Char('"') + (matches ? QStringLiteral(" ok") : QStringLiteral(" wrong"));
        // With no field open, Escape would seem to work because the name is unchanged, so a way
        // that did not reach typing fails even when the names match.
        if (!matches || !typing)
            checks.note(run.label + QStringLiteral(", ") + way.label, false);
        if (QWidget *focus = QApplication::focusWidget())
            focus->clearFocus();
        co_await pause(150);
    }
    checks.add(run.label + QStringLiteral(": ") + fieldListText(entries));
    if (run.restore) {
        run.restore(starting);
        co_await pause(200);
    }
}

// ---- the custom section menu ---------------------------------------------------------------

// The key a character's press gives here: printable Latin-1 keys are their upper-case code.
MenuKey characterKey(QChar c)
{
    // The key code and the text are kept apart: o gives key 79 with the text o, H gives 72 with
    // the text H and no Shift, and é gives key 0, leaving the text alone to carry it.
    const char16_t upper = c.toUpper().unicode();
    return MenuKey{upper >= 0x20 && upper < 0x7f ? int(upper) : 0, Qt::NoModifier, QString(c)};
}

void handMenuKey(BrandMenuController &menu, const MenuKey &key)
{
    if (!menu.closed())
        menu.handleKey(key);
}

// Row 1 is the one openCustomSectionMenu picks, so the order of the rows matters. The shared
// pointer is copied into the handler, so the list lives as long as a menu can still append to it.
BrandMenuItems customSectionRows(const SavedTexts &saved)
{
    return {
        BrandMenuItem::action(QStringLiteral("Verse"), BrandIcon::none(), [] {}),
        BrandMenuItem::input(QStringLiteral("Custom…"), BrandIcon::symbol(QStringLiteral("pencil"), IconMove::wiggle),
                             QStringLiteral("Section name"), 24, [saved](const QString &typed) { saved->append(typed); }),
    };
}

// Opens the two rows at `at` (screen) and starts typing in "Custom…"; the menu when it types.
QCoro::Task<QPointer<BrandMenuController>> openCustomSectionMenu(SavedTexts saved, QPointer<QWidget> window, QPointF at)
{
    if (BrandMenuController *open = BrandMenuController::current())
        open->close(false, QString());
    co_await pause(60);
    QPointer<BrandMenuController> menu = BrandMenuController::open(customSectionRows(saved), window, std::nullopt, at);
    if (!menu)
        co_return QPointer<BrandMenuController>();
    menu->setSimulatedPointer(true);
    co_await pause(120);
    // The menu may close and be deleted during the pause or by pick, so it is tested after both.
    // Null stands for all failures here, which lets callers test just the result.
    if (!menu)
        co_return QPointer<BrandMenuController>();
    menu->pick(1, false);
    if (!menu || !menu->typingIndex())
        co_return QPointer<BrandMenuController>();
    co_return menu;
}

QPointF fieldScreenPoint(QWidget *window, QPointF windowPoint)
{
    return window->mapToGlobal(widgetPointFromWindowPoint(window, windowPoint));
}

QString lastOf(const QStringList &texts) { return texts.isEmpty() ? QString() : texts.last(); }

} // namespace

std::optional<QUuid> fieldTestSong(const SongsModel &songs)
{
    for (const Song &song : songs.state().songs)
        if (songs.memosOfSong(song.id).size() >= 2)
            return song.id;
    return std::nullopt;
}

QString fieldListText(const QStringList &texts)
{
    QStringList quoted;
    // Works on a copy because replace changes the text in place. The single text say "hi" comes
    // out as ["say \"hi\""], and an empty list as [].
    for (QString text : texts)
        quoted << QLatin1Char('"') + text.replace(QLatin1Char('"'), QStringLiteral("\\\"")) + QLatin1Char('"');
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

const QStringList &customSectionTypedTexts()
{
    static const QStringList texts{QStringLiteral("Hook"),     QStringLiteral("HoXok"),        QStringLiteral("HoXk"),
                                   QStringLiteral("Bridge 2"), QStringLiteral("Pre chorus B"), QStringLiteral("Pre chorus ")};
    return texts;
}

void typeIntoMenu(BrandMenuController &menu, const QString &text)
{
    for (const QChar c : text)
        handMenuKey(menu, characterKey(c));
}

// Plays one editing session and reads the field after each edit. It overwrites the menu
// pasteboard, so the caller must have put the check's own one in place first.
CustomSectionScript runCustomSectionScript(BrandMenuController &menu)
{
    // Ctrl stands where the system's command key is, Alt where its option key is.
    const MenuKey left{Qt::Key_Left, Qt::NoModifier, {}};
    const MenuKey selectAll{Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01")};
    CustomSectionScript script;
    typeIntoMenu(menu, QStringLiteral("Hook"));
    script.typed << menu.typed();
    // Two steps left from the end of Hook put the caret after Ho, so X should give HoXok, and
    // Delete then takes the o after the caret, giving HoXk.
    handMenuKey(menu, left);
    handMenuKey(menu, left);
    typeIntoMenu(menu, QStringLiteral("X"));
    script.typed << menu.typed();
    handMenuKey(menu, MenuKey{Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7f")});
    script.typed << menu.typed();
    handMenuKey(menu, selectAll);
    typeIntoMenu(menu, QStringLiteral("Bridge 2"));
    script.typed << menu.typed();
    // The line break tests that a paste stays on one line: Pre chorus B is expected. Alt+Backspace
    // should then take the last word, B, and leave the space before it.
    brandMenuPasteboard().setText(QStringLiteral("Pre chorus\nB"));
    handMenuKey(menu, selectAll);
    handMenuKey(menu, MenuKey{Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16")});
    script.typed << menu.typed();
    handMenuKey(menu, MenuKey{Qt::Key_Backspace, Qt::AltModifier, QStringLiteral("\b")});
    script.typed << menu.typed();
    // Home and three steps right with Shift should select Pre, the text Ctrl+C is expected to
    // copy.
    handMenuKey(menu, MenuKey{Qt::Key_Home, Qt::NoModifier, {}});
    for (int i = 0; i < 3; ++i)
        handMenuKey(menu, MenuKey{Qt::Key_Right, Qt::ShiftModifier, {}});
    handMenuKey(menu, MenuKey{Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03")});
    const QString copied = brandMenuPasteboard().text();
    script.copied = copied.isNull() ? QString(QLatin1String("")) : copied;
    // Return saves and should close the menu, so it comes last, after the readings are in script.
    // The expected saved text is Pre chorus, without the space at the end.
    handMenuKey(menu, MenuKey{Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")});
    return script;
}

QCoro::Task<bool> session25FieldTest(AppModel &app)
{
    QPointer<AppModel> alive(&app);
    Session24Tests::Checks checks;
    QPointer<QWidget> window = mainWindowForTests();
    SongsModel &songs = app.songs();
    const std::optional<QUuid> songID = fieldTestSong(songs);
    if (!window || !songID) {
        harnessNote(QStringLiteral("Field test: needs a song with two memos. Holds: false"));
        co_return false;
    }
    // A copy, so it stays valid for makeSnippet after the waits and renames in between, though its
    // title is then still the one read here.
    const Memo memo = songs.memosOfSong(*songID).first();

    app.navigation().showTab(AppTab::all);
    co_await pause(800);
    if (!alive)
        co_return false;
    NameFieldRun memoRun{QStringLiteral("memo name"),
                         [&songs, id = memo.id]() -> QCoro::Task<> {
                             songs.setRenamingMemoID(id);
                             co_await pause(300);
                         },
                         [&songs, id = memo.id] {
                             for (const Memo &m : songs.allMemos())
                                 if (m.id == id)
                                     return m.title;
                             return QString();
                         },
                         [&songs, id = memo.id](const QString &name) { songs.renameMemo(id, name); }};
    co_await checkNameFieldEndings(std::move(memoRun), window, checks);
    if (!alive)
        co_return false;

    app.openSong(*songID, true);
    co_await pause(900);
    if (!alive)
        co_return false;
    NameFieldRun songRun{QStringLiteral("song name"),
                         [&songs, id = *songID]() -> QCoro::Task<> {
                             songs.setRenamingSongID(id);
                             co_await pause(300);
                         },
                         [&songs, id = *songID] { return songs.songName(id); },
                         [&songs, id = *songID](const QString &name) { songs.renameSong(id, name); }};
    co_await checkNameFieldEndings(std::move(songRun), window, checks);
    if (!alive)
        co_return false;

    StudyActions &study = app.study();
    const std::optional<QUuid> snippet = study.makeSnippet(memo, 1.0, 3.0, std::nullopt);
    if (!snippet) {
        checks.note(QStringLiteral("a snippet could be made for the snippet name"), false);
    } else {
        co_await pause(600);
        if (!alive)
            co_return false;
        // No restore is given because the snippet was made for this check and is deleted below.
        NameFieldRun snippetRun{QStringLiteral("snippet name"),
                                [&study, id = *snippet]() -> QCoro::Task<> {
                                    study.study().setRenamingSnippet(id);
                                    co_await pause(300);
                                },
                                [&study, id = *snippet, memoID = memo.id] {
                                    for (const Snippet &s : study.marks().snippetsForMemo(memoID))
                                        if (s.id == id)
                                            return s.name;
                                    return QString();
                                },
                                {}};
        co_await checkNameFieldEndings(std::move(snippetRun), window, checks);
        if (!alive)
            co_return false;
        study.deleteSnippet(*snippet);
    }
    // Three name fields get one outside click each, so a count above 2 is wanted. If no snippet
    // could be made, this run clicks just twice.
    checks.note(QStringLiteral("memo, song and snippet names: Return and a click outside saved, Escape left the name (") +
                    QString::number(clicksEndedTyping()) + QStringLiteral(" clicks ended typing)"),
                clicksEndedTyping() > 2);

    // The check's copy and paste never reach the user's clipboard; the system's comes back
    // when the check ends, however it ends.
    brandMenuPasteboard() = MenuPasteboard::ownText();
    // The destructor runs when the coroutine's locals go, which covers the early co_return lines
    // below as well.
    struct PasteboardPutBack
    {
        ~PasteboardPutBack() { brandMenuPasteboard() = MenuPasteboard::general(); }
    } putBack;
    // All three menus below append here, so their order matters: Return should leave Pre chorus,
    // the click adds Tag, and Escape adds nothing, so Tag is still last.
    auto saved = std::make_shared<QStringList>();
    if (!window)
        co_return false;
    // Window points count up from the bottom: in a window of 1000 by 800 this is (400, 560), 240
    // below the top and away from the corner clicked later.
    const QPointF menuAt = fieldScreenPoint(window, QPointF(window->width() * 0.4, window->height() * 0.7));

    if (QPointer<BrandMenuController> menu = co_await openCustomSectionMenu(saved, window, menuAt)) {
        // Return may delete the menu, so a null QPointer counts as closed in the check.
        const CustomSectionScript script = runCustomSectionScript(*menu);
        checks.note(QStringLiteral("typing in the custom section field: ") + fieldListText(script.typed) +
                        QStringLiteral(", Ctrl+C took \"") + script.copied + QStringLiteral("\", Return saved ") +
                        fieldListText(*saved),
                    script.typed == customSectionTypedTexts() && script.copied == QLatin1String("Pre") &&
                        *saved == QStringList{QStringLiteral("Pre chorus")} && (!menu || menu->closed()));
    } else {
        checks.note(QStringLiteral("the custom section field opened for typing"), false);
    }
    if (!alive || !window)
        co_return false;

    if (QPointer<BrandMenuController> menu = co_await openCustomSectionMenu(saved, window, menuAt)) {
        typeIntoMenu(*menu, QStringLiteral("Tag"));
        // The point (5, 5) lies in the window's bottom left corner, away from where the menu
        // opened. The press is handed straight to the menu, not posted to the window.
        if (menu && !menu->closed())
            menu->handle(MenuPointerEvent{MenuPointerEvent::Type::leftDown, fieldScreenPoint(window, QPointF(5, 5)), 0, false});
        const bool closed = !menu || menu->closed();
        checks.note(QStringLiteral("a click outside the menu saved what was typed: ") + fieldListText(*saved) +
                        QStringLiteral(", the menu closed (") + fieldFlag(closed) + QStringLiteral(")"),
                    lastOf(*saved) == QLatin1String("Tag") && closed);
    }
    if (!alive || !window)
        co_return false;

    if (QPointer<BrandMenuController> menu = co_await openCustomSectionMenu(saved, window, menuAt)) {
        typeIntoMenu(*menu, QStringLiteral("Nope"));
        handMenuKey(*menu, MenuKey{Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b")});
        // Escape should end the typing but not the menu. A deleted menu would pass as not typing,
        // so open is tested too.
        const bool open = menu && !menu->closed();
        const bool notTyping = !menu || !menu->typingIndex();
        checks.note(QStringLiteral("Escape left the row as it was (") + lastOf(*saved) +
                        QStringLiteral("), the menu still open (") + fieldFlag(open) + QStringLiteral("), not typing (") +
                        fieldFlag(notTyping) + QStringLiteral(")"),
                    lastOf(*saved) == QLatin1String("Tag") && open && notTyping);
        if (menu)
            menu->close(false, QString());
    }
    if (!alive)
        co_return false;

    app.navigation().showTab(AppTab::home);
    co_return checks.report(QStringLiteral("Field test"));
}

} // namespace vellory
