#pragma once
// The Settings window's content: a sidebar of six pages beside the open page, which is the
// stored "settingsPage" so Settings opens where the user left it, and the General, Export
// and About pages. The Theme page is the design system's, the Names page the naming view,
// the Import page the import sources (made by whoever owns them and handed in).
#include "library/recently_deleted_texts.h"
#include "ui/names/naming_settings.h"

#include <QAbstractButton>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace vellory {

class AppModel;
class BrandButton;
class BrandToggle;
class ChoiceButton;
class ModelsFolderRow;
class NamesPageSource;

enum class SettingsPage { general, look, names, importing, exporting, about };
const QList<SettingsPage> &allSettingsPages();
QString storedText(SettingsPage page);
QString settingsPageTitle(SettingsPage page);
std::optional<SettingsPage> settingsPageFromStoredText(const QString &text);

// A link in the accent colour, underlined while the pointer is over it; opens `url`.
class TextLink : public QAbstractButton
{
    Q_OBJECT
public:
    TextLink(const QString &title, const QUrl &url, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    bool hovering() const { return m_hovering; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool m_hovering = false;
};

// One row of the sidebar: its symbol and title, filled with the accent while selected.
class SettingsSidebarRow : public QAbstractButton
{
    Q_OBJECT
public:
    SettingsSidebarRow(SettingsPage page, QWidget *parent = nullptr);
    SettingsPage page() const { return m_page; }
    bool selected() const { return m_selected; }
    void setSelected(bool selected);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SettingsPage m_page;
    bool m_selected = false;
};

// "Sort again from scratch?" as a sheet over `window`; `answer` hears true for "Sort again".
// The page closes the sheet it gives once answered.
using ResortConfirm = std::function<QDialog *(QWidget *window, std::function<void(bool)> answer)>;

class GeneralSettings : public QWidget
{
    Q_OBJECT
public:
    GeneralSettings(AppModel &model, ResortConfirm resortConfirm, QWidget *parent = nullptr);

    BrandToggle *keepTidy() const { return m_keepTidy; }
    BrandToggle *chapters() const { return m_chapters; }
    BrandToggle *checkUpdates() const { return m_checkUpdates; }
    BrandToggle *includeDeleted() const { return m_includeDeleted; }
    BrandToggle *askBeforeRemoving() const { return m_askBeforeRemoving; }
    QLabel *removedLine() const { return m_removedLine; }
    BrandButton *bringBack() const { return m_bringBack; }
    BrandButton *resort() const { return m_resort; }
    ModelsFolderRow *models() const { return m_models; }

    // How many removed memos are still in the library.
    static int removedCount(const AppModel &model);
    // Works the model's parts of the page out again.
    void refresh();

    // The Recently Deleted rows: what is backed up, and the ways to back up the rest; none
    // without a Voice Memos folder.
    QWidget *deletedRows() const { return m_deletedRows; }
    // The open "Sort again from scratch?" sheet; none while not confirming.
    QDialog *resortSheet() const { return m_resortSheet; }

private:
    void askResort();
    void answerResort(bool sortAgain);
    void refreshDeletedRows();

    AppModel &m_model;
    ResortConfirm m_resortConfirm;
    QPointer<QDialog> m_resortSheet;
    QWidget *m_deletedRows = nullptr;
    QList<RecentlyDeleted::SettingsRow> m_deletedRowsShown;
    BrandToggle *m_keepTidy;
    BrandToggle *m_chapters;
    BrandToggle *m_checkUpdates;
    BrandToggle *m_includeDeleted = nullptr;
    BrandToggle *m_askBeforeRemoving;
    QLabel *m_removedLine;
    BrandButton *m_bringBack;
    BrandButton *m_resort;
    ModelsFolderRow *m_models;
};

class ExportSettings : public QWidget
{
    Q_OBJECT
public:
    explicit ExportSettings(QWidget *parent = nullptr);
    const QList<ChoiceButton *> &formats() const { return m_formats; }
    BrandToggle *embeds() const { return m_embeds; }

private:
    void refresh();
    QList<ChoiceButton *> m_formats;
    BrandToggle *m_embeds;
};

class AboutSettings : public QWidget
{
    Q_OBJECT
public:
    explicit AboutSettings(AppModel &model, QWidget *parent = nullptr);
    static QString versionText();

private:
    AppModel &m_model;
};

class SettingsContent : public QWidget
{
    Q_OBJECT
public:
    struct Pages
    {
        NamesPageSource *names = nullptr;
        std::function<QWidget *()> importing;
        ResortConfirm resortConfirm;
        RenameConfirm renameConfirm;
    };
    SettingsContent(AppModel *model, Pages pages, QWidget *parent = nullptr);

    const QList<SettingsSidebarRow *> &rows() const { return m_rows; }
    QWidget *page() const { return m_page; }
    QScrollArea *scrollArea() const { return m_scroll; }
    // Shows the stored page, from its top.
    void showStoredPage();
    // Sends the open page back to its top.
    void backToTop();

private:
    void rescale();
    // The open page made again in the new colours, where it was scrolled to.
    void recolour();

    QPointer<AppModel> m_model;
    Pages m_pages;
    bool m_recolouring = false;
    QWidget *m_sidebar;
    QVBoxLayout *m_sidebarColumn;
    QList<SettingsSidebarRow *> m_rows;
    QScrollArea *m_scroll;
    QWidget *m_page = nullptr;
    QString m_shown;
};

} // namespace vellory
