#pragma once
// The warning about memos at risk in Voice Memos' Recently Deleted, and the same sheet
// showing their copy and its result. Up while recentlyDeleted().showingDeletedWarning is
// true; its buttons answer through the model. While closing it keeps its last look, so a
// finished "All safe." never flips back to the warning as the exporter goes idle.
#include "model/recentlydeleted/deleted_warning.h"

#include <QWidget>
#include <optional>

class QLabel;
class QProgressBar;
class QHBoxLayout;

namespace vellory {

class AppModel;
class BrandButton;
class BuildText;

class DeletedWarningSheet : public QWidget
{
    Q_OBJECT
public:
    using Look = DeletedWarningLook;

    explicit DeletedWarningSheet(AppModel &model, QWidget *parent = nullptr);

    // Computed afresh from the model and its exporter; changes nothing.
    static Look lookOf(AppModel &model);
    // The look drawn now.
    const Look &shown() const { return m_drawn; }
    // "Show in Files": the folder the copies went into, selected in the file manager.
    void showCopiesInFiles();

    QWidget *warningSign() const { return m_sign; }
    QProgressBar *progressBar() const { return m_bar; }
    BuildText *progressLine() const { return m_progress; }
    // The visible bottom buttons, in order.
    QList<BrandButton *> buttons() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refresh();
    BrandButton *addButton(const QString &title, bool primary, const QString &help, void (DeletedWarningSheet::*run)());
    void done();
    void remindTomorrow();
    void saveCopies();

    AppModel &m_model;
    std::optional<Look> m_last;
    Look m_drawn;
    QWidget *m_sign = nullptr;
    QLabel *m_heading = nullptr;
    QLabel *m_line = nullptr;
    QLabel *m_extra = nullptr;
    QWidget *m_running = nullptr;
    QProgressBar *m_bar = nullptr;
    BuildText *m_progress = nullptr; // in digits of equal width: the count ticks over as it copies
    QWidget *m_buttonRow = nullptr;
    QHBoxLayout *m_buttonLayout = nullptr;
    QList<BrandButton *> m_buttons;
    // What Return and Escape do in the drawn state; none when the key does nothing.
    void (DeletedWarningSheet::*m_returnKey)() = nullptr;
    void (DeletedWarningSheet::*m_escapeKey)() = nullptr;
};

} // namespace vellory
