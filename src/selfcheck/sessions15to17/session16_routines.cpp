/*
 * Small helpers that look at app state, write harness notes and inspect files, holding no state of
 * their own but one process-wide offset into the notes file. rememberNotesStart fixes that offset,
 * notesStartOfThisLaunch hands it out, and notesHaveBigPlayerLine takes such an offset as the
 * place to start reading. The toast poll keeps its progress in the caller's variables, so it can
 * be called again until it gives true.
 */
#include "selfcheck/sessions15to17/session16_routines.h"

#include "library/memo.h"
#include "model/app_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/connections/connections_ui.h"
#include "platform/defaults.h"
#include "platform/harness_note.h"

#include <QFile>
#include <QFileInfo>

namespace vellory {

bool watchTenAddedToast(AppModel &app, bool &sawSorting, std::optional<QUuid> &undoToken, int toastsBefore)
{
    if (app.screen() == Screen::sorting)
        sawSorting = true;
    if (!undoToken) {
        const QStringList &history = app.cornerCards().toastHistory();
        // A negative toastsBefore is raised to 0, and one at or past the end skips the loop.
        for (qsizetype i = std::max(0, toastsBefore); i < history.size(); ++i)
            if (history[i].startsWith(QStringLiteral("10 added."))) {
                // The history holds only text, so the token comes from the action showing at this
                // moment. With none showing, undoToken stays empty and the next poll searches
                // again.
                if (const std::optional<ToastAction> action = app.connectionsUI().toastAction())
                    undoToken = action->token;
                break;
            }
    }
    return undoToken.has_value();
}

void noteFlowSummary(const QString &name, const QStringList &lines)
{
    harnessNote(name + QStringLiteral(": ") + lines.join(QStringLiteral("; ")));
}

void noteBrandMenuTest(const QStringList &lines)
{
    harnessNote(QStringLiteral("Brand menu test: ") + lines.join(QStringLiteral("; ")));
}

void restoreAskBeforeRemoving(const std::optional<QVariant> &saved, Defaults &defaults)
{
    if (saved)
        defaults.setValue(QStringLiteral("askBeforeRemoving"), *saved);
    else
        defaults.remove(QStringLiteral("askBeforeRemoving"));
}

std::optional<QString> fileStampOfPath(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || !info.isReadable())
        return std::nullopt;
    const QDateTime changed = info.lastModified().toUTC();
    // A 1200-byte file without a valid change time gives "1200 0".
    return QString::number(info.size()) + QLatin1Char(' ')
           + (changed.isValid() ? changed.toString(Qt::ISODateWithMs) : QStringLiteral("0"));
}

std::optional<QString> fileStamp(const Memo &memo) { return fileStampOfPath(memo.url); }

qint64 notesFileSize(const QString &notesPath) { return QFileInfo(notesPath).size(); }

namespace {
std::optional<qint64> &notesStartSlot()
{
    static std::optional<qint64> start;
    return start;
}
} // namespace

void rememberNotesStart()
{
    // The optional tells "not noted yet" from a noted size of 0, so a later call can't overwrite a
    // start at an empty file.
    if (!notesStartSlot())
        notesStartSlot() = notesFileSize(harnessNotesPath());
}

qint64 notesStartOfThisLaunch() { return notesStartSlot().value_or(0); }

bool notesHaveBigPlayerLine(const QString &notesPath, qint64 from)
{
    QFile file(notesPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // With from 500 and a file of 200 bytes the seek is skipped and reading starts at byte 0.
    if (from > 0 && from <= file.size())
        file.seek(from);
    return QString::fromUtf8(file.readAll()).contains(QStringLiteral("big player navigation holds"));
}

} // namespace vellory
