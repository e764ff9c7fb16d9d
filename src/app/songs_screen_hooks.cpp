/*
 * Builds the widgets and sheets the songs screen asks its host for, wiring them to the app model
 * and the shell's wording. The factory hands out the host behind its interface, so its caller
 * needs none of the concrete classes. Widgets are created here without a parent, except sheets,
 * which hang on the window.
 */
#include "app/songs_screen_hooks.h"

#include "app/first_run/loading_view.h"
#include "app/memo_menu.h"
#include "app/sheet_window.h"
#include "app/wording.h"
#include "model/app_model.h"
#include "ui/finish/help_finish_views.h"
#include "ui/memos/confirm_sheet.h"
#include "ui/panels/detail_panel.h"
#include "ui/songpage/help_finish_panel_for.h"

#include <QPointer>
#include <memory>

namespace vellory {

namespace {

class AppSongsScreenHost final : public SongsScreenHost
{
public:
    AppSongsScreenHost(AppModel &model, QWidget *window) : m_model(model), m_window(window) {}

    QWidget *loadingView() override { return new LoadingView; }
    QWidget *detailPanel() override
    {
        // The callbacks capture this plain pointer by value rather than the host, so they don't
        // depend on the host's lifetime, but the model must outlive the panel.
        AppModel *m = &m_model;
        PanelTexts texts;
        texts.clock = [](std::optional<double> seconds) { return clockText(seconds); };
        texts.dateTime = [](const QDateTime &date) { return dateTimeText(date); };
        texts.durationWords = [](double seconds) { return durationWords(seconds); };
        return new DetailPanel(*m, std::move(texts),
                               [m](const QUuid &songID) -> QWidget * {
                                   return helpFinishPanelFor(*m, songID, [m](const Memo &memo) {
                                       return memoMenuItems(*m, memo, std::nullopt, false);
                                   });
                               });
    }
    QDialog *sheet(const QString &name, QWidget *content) override
    {
        // Escape closes these sheets. The parent is the top-level window around the given widget,
        // or none once that widget is gone.
        auto *sheet = new SheetWindow(name, content, true, m_window ? m_window->window() : nullptr);
        // Closing deletes the sheet, so a pointer kept to it must be guarded.
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        return sheet;
    }
    QWidget *resortConfirm(std::function<void(bool)> answer) override
    {
        return new ConfirmSheet(QStringLiteral("Sort again from scratch?"),
                                QStringLiteral("This replaces your renames, moves, merges and break ups with a fresh "
                                               "sort. Undo brings them back."),
                                QStringLiteral("Sort again"), QStringLiteral("Cancel"), true, std::move(answer));
    }

private:
    AppModel &m_model;
    QPointer<QWidget> m_window;
};

} // namespace

std::unique_ptr<SongsScreenHost> songsScreenHost(AppModel &model, QWidget *window)
{
    return std::make_unique<AppSongsScreenHost>(model, window);
}

} // namespace vellory
