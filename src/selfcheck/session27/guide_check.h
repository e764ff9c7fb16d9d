#pragma once
// The guide check: without a window it reads the guide document, the shortcuts table and
// the main window's Song, Go and Help commands; then it opens the guide window, clicks the
// Songs row, searches through the guide's state, and makes and reads back the PDF as
// Download as PDF does. It puts the guide's state back and closes the window. Main thread.
#include "ui/guide/guide_doc.h"
#include "ui/guide/guide_pdf.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace vellory {

struct GuideNote
{
    QString text;
    bool holds = false;
};

// The 18 section titles in their order, and the 12 menu keys the table must hold.
const QStringList &guideExpectedTitles();
const QStringList &guideFixedKeys();

// The document's section titles are the expected ones, in order.
GuideNote guideSectionsNote(const GuideDoc &doc);
// Every named picture (in document order, repeats kept) is one `hasPicture` finds, 8 at least.
GuideNote guidePicturesNote(const GuideDoc &doc, const std::function<bool(const QString &)> &hasPicture);
// Exactly one block is the shortcuts table.
GuideNote guideShortcutsBlockNote(const GuideDoc &doc);
// No block text, bold markers dropped, holds a long dash, "[[" or "{{".
GuideNote guideTextNote(const GuideDoc &doc);
// The table's keys hold every fixed menu key.
GuideNote guideFixedKeysNote(const QList<AppShortcut> &table);
// The keys read from the Song, Go and Help commands are all in the table, 8 at least.
GuideNote guideMenuKeysNote(const QStringList &menuKeys, const QList<AppShortcut> &table);
// Help's "Vellory Guide" command and its key ("Ctrl+?"); empty when there is none.
GuideNote guideHelpItemNote(bool found, const QString &key);
// The PDF read back: its plain line, then the A4 note and the shortcuts-and-last-fix note.
QString guidePDFLine(const GuidePDFFacts &facts, qsizetype bytes);
GuideNote guidePDFA4Note(const GuidePDFFacts &facts);
GuideNote guidePDFWordsNote(const GuidePDFFacts &facts);

// The keys of the main window's commands listed under the Song, Go and Help menus, in the
// commands' order, as the shortcut's own text ("Ctrl+1"); none without a main window.
QStringList guideMenuKeys(QWidget *mainWindow);
// The first shown top-level window whose identifier holds "guide" (any letter case) or
// whose title is "Vellory Guide"; none when there is none.
QWidget *guideWindowForTests();

// The check: reports "Guide test" and gives whether every note held.
QCoro::Task<bool> session27GuideTest();

} // namespace vellory
