/*
 * Builds the Settings window's content: a sidebar of pages and a scroll area that holds one page
 * at a time. The stored page key is the source of truth: a click on a row writes it, the Defaults
 * signal calls showStoredPage, and that marks the rows and makes the page. Pages read the scale
 * and many colours while being built, so a change of scale, appearance or accent makes the page
 * anew instead of adjusting it. Controls write their settings directly, and the refresh methods
 * bring the marks and lines back in step with what is stored. A page can therefore go at any such
 * change, and callbacks that may outlive it hold a QPointer.
 */
#include "ui/settings/settings_pages.h"
#include "ui/design/environment/environment.h"

#include "model/app_model.h"
#include "model/navigation/navigation_model.h"
#include "model/recentlydeleted/recently_deleted_model.h"
#include "model/study/export_actions.h"
#include "model/study/study_actions.h"
#include "platform/defaults.h"
#include "platform/maker_addresses.h"
#include "platform/reveal_in_files.h"
#include "platform/stem_availability.h"
#include "songs/songs_model.h"
#include "store/state_file.h"
#include "study/memo_study.h"
#include "ui/design/controls/equal_digits_label.h"
#include "ui/design/art/symbol_image.h"
#include "ui/settings/settings_symbols.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/controls/pixel_heading.h"
#include "ui/design/controls/quiet_link.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/environment/link_opener.h"
#include "ui/design/controls/focus_ring.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/tokens/kept_colour.h"
#include "ui/design/tokens/app_appearance.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/feedback/feedback_sheet.h"
#include "ui/import/last_checked_line.h"
#include "ui/names/naming_settings.h"
#include "ui/settings/appearance_settings.h"
#include "ui/settings/brand_toggle.h"
#include "ui/settings/choice_button.h"
#include "ui/settings/models_folder_row.h"
#include "ui/settings/settings_section.h"
#include "ui/updates/update_check.h"
#include "model/listening/listening_model.h"

#include <QDialog>
#include <QEnterEvent>
#include <QTimer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace vellory {
namespace {

const QString kSettingsPageKey = QStringLiteral("settingsPage");

// A wrapping line as wide as a page's column and exactly as tall as its lines need there.
void settingsFitCaption(QLabel *label)
{
    const int width = int(440 * interfaceScale());
    label->setFixedWidth(width);
    // A wrapped label has no fixed height of its own, so it is measured at the width just set.
    // Empty text still gets the height of one line. The height does not follow later changes:
    // whoever changes the text or width has to measure again, as GeneralSettings::refresh does.
    label->setFixedHeight(label->text().isEmpty() ? label->fontMetrics().height() : label->heightForWidth(width));
}

QLabel *settingsCaption(const QString &text, double points, double opacity, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setFont(appFont(Face::instrumentSansRegular, points * interfaceScale()));
    keepColour(label, QPalette::WindowText, Theme::ink, opacity);
    settingsFitCaption(label);
    return label;
}

// Lays the items side by side, centred in height and pushed left by a stretch, or, with
// `vertical`, stacked at the left without one. The items are taken over as children of the row, so
// callers may make them without a parent.
QWidget *settingsRowOf(QWidget *parent, std::initializer_list<QWidget *> items, int spacing, bool vertical = false)
{
    auto *row = new QWidget(parent);
    QBoxLayout *layout = vertical ? static_cast<QBoxLayout *>(new QVBoxLayout(row)) : new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget *item : items) {
        item->setParent(row);
        layout->addWidget(item, 0, vertical ? Qt::AlignLeft : Qt::AlignVCenter);
    }
    if (!vertical)
        layout->addStretch(1);
    return row;
}

// `spacing` is given unscaled and multiplied here. The layout is already installed on the page, so
// callers just add to it.
QVBoxLayout *settingsPageColumn(QWidget *page, double spacing)
{
    const double s = interfaceScale();
    auto *column = new QVBoxLayout(page);
    const int inset = int(28 * s);
    column->setContentsMargins(inset, inset, inset, inset);
    column->setSpacing(int(spacing * s));
    return column;
}

// The sidebar's fill, with its ink line along the trailing edge.
class SettingsSidebarFill : public QWidget
{
public:
    explicit SettingsSidebarFill(QWidget *parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        const double s = interfaceScale();
        QPainter p(this);
        p.fillRect(rect(), Theme::card.in(this));
        // Painted inside the widget's own width, over the fill. At scale 1 a sidebar 180 wide has
        // its line from 178 to 180.
        p.fillRect(QRectF(width() - 2 * s, 0, 2 * s, height()), Theme::ink.in(this));
    }
};

} // namespace

// The order here is the order of the sidebar. The list also serves the lookup of stored text, so a
// page missing from it would have no row and its stored text would not be recognised.
const QList<SettingsPage> &allSettingsPages()
{
    static const QList<SettingsPage> pages{SettingsPage::general,   SettingsPage::look,      SettingsPage::names,
                                           SettingsPage::importing, SettingsPage::exporting, SettingsPage::about};
    return pages;
}

// These words are kept in the user's settings. Changing one makes a choice stored under the old
// word unknown, and showStoredPage then falls back to General.
QString storedText(SettingsPage page)
{
    switch (page) {
    case SettingsPage::general: return QStringLiteral("general");
    case SettingsPage::look: return QStringLiteral("look");
    case SettingsPage::names: return QStringLiteral("names");
    case SettingsPage::importing: return QStringLiteral("importing");
    case SettingsPage::exporting: return QStringLiteral("exporting");
    case SettingsPage::about: return QStringLiteral("about");
    }
    return {};
}

// Kept apart from the stored words so that a title can change without touching settings: the page
// stored as "look" is titled "Theme".
QString settingsPageTitle(SettingsPage page)
{
    switch (page) {
    case SettingsPage::general: return QStringLiteral("General");
    case SettingsPage::look: return QStringLiteral("Theme");
    case SettingsPage::names: return QStringLiteral("Names");
    case SettingsPage::importing: return QStringLiteral("Import");
    case SettingsPage::exporting: return QStringLiteral("Export");
    case SettingsPage::about: return QStringLiteral("About");
    }
    return {};
}

static QString settingsPageSymbol(SettingsPage page)
{
    switch (page) {
    case SettingsPage::general: return QStringLiteral("gearshape");
    case SettingsPage::look: return QStringLiteral("paintpalette");
    case SettingsPage::names: return QStringLiteral("textformat");
    case SettingsPage::importing: return QStringLiteral("square.and.arrow.down");
    case SettingsPage::exporting: return QStringLiteral("square.and.arrow.up");
    case SettingsPage::about: return QStringLiteral("info.circle");
    }
    return {};
}

// The reverse of storedText, by exact match: "names" finds its page, "Names" finds nothing. The
// caller picks the fallback.
std::optional<SettingsPage> settingsPageFromStoredText(const QString &text)
{
    for (SettingsPage page : allSettingsPages())
        if (storedText(page) == text)
            return page;
    return std::nullopt;
}

// ---- TextLink ------------------------------------------------------------------------------

TextLink::TextLink(const QString &title, const QUrl &url, QWidget *parent) : QAbstractButton(parent)
{
    setText(title);
    setAccessibleName(title);
    markAsLink(this);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    focusRingModifier(this, 4);
    // The lambda holds its own copy of the address, so the link needs no member for it.
    connect(this, &QAbstractButton::clicked, this, [url] { openLink(url); });
}

QSize TextLink::sizeHint() const
{
    // Has to be the font paintEvent uses, or the text would not fit the size asked for. The
    // underline adds no width, so it is left out here.
    const QFontMetrics fm(appFont(Face::instrumentSansSemiBold, 13 * interfaceScale()));
    return QSize(fm.horizontalAdvance(text()) + 2, fm.height() + 2);
}

void TextLink::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QFont font = appFont(Face::instrumentSansSemiBold, 13 * interfaceScale());
    // The underline follows the pointer: the enter and leave handlers set the flag and ask for a
    // repaint.
    font.setUnderline(m_hovering);
    p.setFont(font);
    p.setPen(Tint::shared().accentColour().in(this));
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
}

void TextLink::enterEvent(QEnterEvent *event)
{
    m_hovering = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TextLink::leaveEvent(QEvent *event)
{
    m_hovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}

// ---- sidebar rows --------------------------------------------------------------------------

SettingsSidebarRow::SettingsSidebarRow(SettingsPage page, QWidget *parent) : QAbstractButton(parent), m_page(page)
{
    setText(settingsPageTitle(page));
    setAccessibleName(text());
    setToolTip(QStringLiteral("Show ") + text() + QStringLiteral(" settings"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    registerSettingsSymbols();
}

void SettingsSidebarRow::setSelected(bool selected)
{
    // showStoredPage calls this on all rows at each change. The check keeps the repaint and the
    // accessibility notice to the rows whose state really differs.
    if (m_selected == selected)
        return;
    m_selected = selected;
    setAccessibleSelected(this, selected);
    update();
}

QSize SettingsSidebarRow::sizeHint() const
{
    const double s = interfaceScale();
    // 152 is what the sidebar leaves inside its margins: 180 - 2 * 14.
    return QSize(int(152 * s), int(34 * s));
}

void SettingsSidebarRow::paintEvent(QPaintEvent *)
{
    const double s = interfaceScale();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    if (m_selected)
        p.fillPath(continuousRoundedRect(r, 8 * s), Tint::shared().accentColour().in(this));
    const QColor text = m_selected ? Theme::paper.in(this) : Theme::ink.in(this);
    // At scale 1, in a row 34 high, the symbol starts at x 12 and y (34 - 18) / 2 = 8.
    const QRectF symbol(12 * s, (r.height() - 18 * s) / 2, 18 * s, 18 * s);
    paintSymbol(p, settingsPageSymbol(m_page), symbol, text);
    p.setPen(text);
    p.setFont(appFont(Face::instrumentSansSemiBold, 14 * s));
    // With the symbol ending at 30, the text starts at 40. In a row 152 wide it gets 152 - 30 - 22
    // = 100, which ends 12 short of the right edge, the same margin as on the left.
    p.drawText(QRectF(symbol.right() + 10 * s, 0, r.width() - symbol.right() - 22 * s, r.height()),
               Qt::AlignLeft | Qt::AlignVCenter, this->text());
    if (hasFocus()) {
        // On a selected row the ring is ink, because an accent ring would disappear into the
        // accent fill.
        p.setPen(QPen(m_selected ? Theme::ink.in(this) : Tint::shared().accentColour().in(this), 2 * s));
        p.setBrush(Qt::NoBrush);
        // Pulled in by a pixel because the pen is centred on the path and half of it would fall
        // outside the row.
        p.drawPath(continuousRoundedRect(r.adjusted(1, 1, -1, -1), 8 * s));
    }
}

// ---- General -------------------------------------------------------------------------------

GeneralSettings::GeneralSettings(AppModel &model, ResortConfirm resortConfirm, QWidget *parent)
    : QWidget(parent), m_model(model), m_resortConfirm(std::move(resortConfirm))
{
    setObjectName(QStringLiteral("GeneralSettings"));
    // The lambdas below keep this reference, and m_model is a reference too, so the AppModel has
    // to outlive the page.
    Defaults &defaults = model.defaults();
    const double s = interfaceScale();
    QVBoxLayout *column = settingsPageColumn(this, 22);

    auto *general = new SettingsSection(QStringLiteral("General"), this);
    const QString tidyHelp = QStringLiteral("New recordings go into the right song, named your way.");
    m_keepTidy = new BrandToggle(QStringLiteral("Sort and name new memos for me"), defaults.boolValue(QStringLiteral("keepNewMemosTidy")));
    m_keepTidy->setToolTip(tidyHelp);
    // Connected after the constructor has set the starting state, so building the page does not
    // write the setting back.
    connect(m_keepTidy, &QAbstractButton::toggled, this,
            [&defaults](bool on) { defaults.setValue(QStringLiteral("keepNewMemosTidy"), on); });
    LastCheckedLine *checked = makeLastCheckedLine(model, nullptr);
    general->addRow(settingsRowOf(general, {m_keepTidy, settingsCaption(tidyHelp, 12, 0.7, this), checked}, int(4 * s), true));

    ChapterSetting &chapters = model.study().chapterSetting();
    m_chapters = new BrandToggle(QStringLiteral("Chapters on long memos"), chapters.on(), general);
    m_chapters->setObjectName(QStringLiteral("settings:chapters"));
    filmMark(m_chapters, m_chapters->objectName());
    m_chapters->setToolTip(QStringLiteral("Off hides the chapter strip and the Chapters tab. Nothing is thrown away."));
    connect(m_chapters, &QAbstractButton::toggled, this, [&chapters](bool on) { chapters.setOn(on); });
    // The switch and the setting follow each other. The circle ends here, because setChecked with
    // the state already shown emits no toggled signal.
    connect(&chapters, &ChapterSetting::onChanged, m_chapters, [this, &chapters] { m_chapters->setChecked(chapters.on()); });
    general->addRow(m_chapters);

    const QString host = MakerAddresses::shared().webHost;
    // A build that names no web server never asks: the switch shows off and cannot be turned on.
    const bool canAsk = !host.isEmpty() || updateFetchOverride();
    // When the build cannot ask, the switch shows off whatever is stored. The stored value stays
    // untouched, since the signal is not yet connected.
    m_checkUpdates = new BrandToggle(QStringLiteral("Check for updates"), canAsk && updateChecksOn());
    m_checkUpdates->setObjectName(QStringLiteral("settings:updates"));
    filmMark(m_checkUpdates, m_checkUpdates->objectName());
    m_checkUpdates->setEnabled(canAsk);
    // Three cases: the build cannot ask; it can, but through the override and with no host to
    // name; or it can, and the text names the host.
    m_checkUpdates->setToolTip(!canAsk ? QStringLiteral("Update checks are off in this build.")
                               : host.isEmpty()
                                   ? QStringLiteral("Once a day, Vellory asks whether there is a newer version. "
                                                    "Nothing about you or your computer is sent.")
                                   : QStringLiteral("Once a day, Vellory asks ") + host +
                                         QStringLiteral(" whether there is a newer version. Nothing about you or your "
                                                        "computer is sent."));
    connect(m_checkUpdates, &QAbstractButton::toggled, this,
            [&defaults](bool on) { defaults.setValue(QStringLiteral("checkForUpdates"), on); });
    auto *checkNow = new BrandButton(QStringLiteral("Check now"), BrandButton::Style::secondary, true);
    checkNow->setObjectName(QStringLiteral("settings:checknow"));
    filmMark(checkNow, checkNow->objectName());
    checkNow->setToolTip(canAsk ? QStringLiteral("Ask now whether there is a newer version")
                                : QStringLiteral("Update checks are off in this build."));
    checkNow->setEnabled(canAsk);
    connect(checkNow, &QAbstractButton::clicked, this, [] { checkForUpdates(true); });
    general->addRow(settingsRowOf(general, {m_checkUpdates, checkNow}, int(12 * s)));

    // Read once while the page is built; a later change shows when the page is next made.
    if (!StemAvailability::isAvailable()) {
        QLabel *old = settingsCaption(QStringLiteral("Voice only, lyrics and best takes are off on this computer for now."), 12,
                                      0.7, general);
        old->setObjectName(QStringLiteral("settings:oldmac"));
        filmMark(old, old->objectName());
        general->addRow(old);
    }
    // m_includeDeleted and m_deletedRows are made in this branch alone, so refresh and
    // refreshDeletedRows test the pointers before using them.
    if (model.hasVoiceMemosFolder()) {
        // The Recently Deleted switch, with what of Recently Deleted is backed up and the ways
        // to back up the rest.
        auto *deleted = new QWidget(general);
        auto *deletedColumn = new QVBoxLayout(deleted);
        deletedColumn->setContentsMargins(0, 0, 0, 0);
        deletedColumn->setSpacing(int(6 * s));
        m_includeDeleted =
            new BrandToggle(QStringLiteral("Include Recently Deleted"), defaults.boolValue(QStringLiteral("includeRecentlyDeleted")),
                            deleted);
        connect(m_includeDeleted, &QAbstractButton::toggled, this, [this, &defaults](bool on) {
            // Both settings are stored before the model is called, so that anything it reads from
            // them is already current. Flipping the switch also counts as having answered the
            // question about Recently Deleted.
            defaults.setValue(QStringLiteral("includeRecentlyDeleted"), on);
            defaults.setValue(QStringLiteral("askedRecentlyDeleted"), true);
            m_model.recentlyDeleted().setAsideRecentlyDeleted();
            refresh();
        });
        deletedColumn->addWidget(m_includeDeleted, 0, Qt::AlignLeft);
        m_deletedRows = new QWidget(deleted);
        m_deletedRows->setObjectName(QStringLiteral("settings:deletedRows"));
        auto *deletedRows = new QVBoxLayout(m_deletedRows);
        deletedRows->setContentsMargins(0, 0, 0, 0);
        deletedRows->setSpacing(int(8 * s));
        // Stays hidden until refreshDeletedRows has rows to show.
        m_deletedRows->hide();
        deletedColumn->addWidget(m_deletedRows);
        general->addRow(deleted);
    }
    column->addWidget(general);

    auto *models = new SettingsSection(QStringLiteral("Models"), this);
    m_models = new ModelsFolderRow(models);
    models->addRow(m_models);
    column->addWidget(models);

    auto *removed = new SettingsSection(QStringLiteral("Removed"), this);
    // Made empty: refresh fills in the text and then sets the width and height to suit.
    m_removedLine = settingsCaption(QString(), 13, 1.0, removed);
    m_removedLine->setObjectName(QStringLiteral("settings:removedLine"));
    m_bringBack = new BrandButton(QStringLiteral("Bring them back"), BrandButton::Style::secondary, true);
    m_bringBack->setToolTip(QStringLiteral("Show the removed memos again"));
    connect(m_bringBack, &QAbstractButton::clicked, this, [this] {
        // The set is emptied in memory and then on disk, so both agree before the listening model
        // and the page look again.
        m_model.songs().setRemovedIDs({});
        saveStateFile(QStringList(), QStringLiteral("removed.json"));
        m_model.listening().refreshJunkReasons();
        refresh();
    });
    removed->addRow(settingsRowOf(removed, {m_removedLine, m_bringBack}, int(12 * s)));
    // A missing key counts as on, so the app asks until the user turns it off. Only a stored false
    // shows the switch off.
    m_askBeforeRemoving = new BrandToggle(QStringLiteral("Ask before removing"),
                                          !defaults.contains(QStringLiteral("askBeforeRemoving")) ||
                                              defaults.boolValue(QStringLiteral("askBeforeRemoving")),
                                          removed);
    m_askBeforeRemoving->setToolTip(QStringLiteral("Check before a memo leaves Vellory"));
    connect(m_askBeforeRemoving, &QAbstractButton::toggled, this,
            [&defaults](bool on) { defaults.setValue(QStringLiteral("askBeforeRemoving"), on); });
    removed->addRow(m_askBeforeRemoving);
    column->addWidget(removed);

    m_resort = new BrandButton(QStringLiteral("Start the sort over"), BrandButton::Style::danger, true, this);
    m_resort->setObjectName(QStringLiteral("settings:resort"));
    filmMark(m_resort, m_resort->objectName());
    m_resort->setToolTip(QStringLiteral("Sort every memo into songs again, from scratch"));
    connect(m_resort, &QAbstractButton::clicked, this, &GeneralSettings::askResort);
    column->addSpacing(int(14 * s));
    column->addWidget(m_resort, 0, Qt::AlignLeft);
    column->addStretch(1);

    connect(&model.songs(), &SongsModel::removedIDsChanged, this, &GeneralSettings::refresh);
    // The sort button depends on the current screen and on there being memos, so the page follows
    // the whole model and not just the removed memos.
    connect(&model, &AppModel::changed, this, &GeneralSettings::refresh);
    refresh();
}

// Counts the removed ids that still belong to a known memo. With a, b and c removed and memos b, c
// and d present, the result is 2; an id whose memo is gone is not counted.
int GeneralSettings::removedCount(const AppModel &model)
{
    int n = 0;
    for (const QString &id : model.songs().removedIDs())
        if (model.songs().memos().contains(id))
            ++n;
    return n;
}

void GeneralSettings::refresh()
{
    const int n = removedCount(m_model);
    if (n == 0) {
        m_removedLine->setText(QStringLiteral("Nothing removed. Removing a memo never touches the original."));
        keepColour(m_removedLine, QPalette::WindowText, Theme::ink, 0.75);
    } else {
        m_removedLine->setText(n == 1 ? QStringLiteral("1 memo removed from Vellory.")
                                      : QString::asprintf("%lld", qlonglong(n)) + QStringLiteral(" memos removed from Vellory."));
        keepColour(m_removedLine, QPalette::WindowText, Theme::ink);
    }
    // The line is narrower while the button stands beside it: 300 against 440 at scale 1. The
    // order matters: text first, then width, then the height measured from both.
    m_removedLine->setFixedWidth(int((n > 0 ? 300 : 440) * interfaceScale()));
    m_removedLine->setFixedHeight(m_removedLine->heightForWidth(m_removedLine->width()));
    m_bringBack->setVisible(n > 0);
    // A new sort can be started from the songs screen alone, and only when there is at least one
    // memo.
    m_resort->setEnabled(m_model.screen() == Screen::songs && !m_model.songs().memos().isEmpty());
    refreshDeletedRows();
    if (m_includeDeleted) {
        // When all memos are in Recently Deleted, turning the switch off would leave nothing to
        // sort, so it is locked on. A switch that is off stays enabled, so the user can still turn
        // it on.
        const bool locked = m_model.recentlyDeleted().everyMemoDeleted() && m_includeDeleted->isChecked();
        m_includeDeleted->setEnabled(!locked);
        m_includeDeleted->setToolTip(locked ? QStringLiteral("Every memo in Voice Memos is in Recently Deleted, so they're always used")
                                            : QStringLiteral("Sort memos from Voice Memos' Recently Deleted too"));
    }
}

void GeneralSettings::refreshDeletedRows()
{
    using RecentlyDeleted::SettingsRow;
    // Null when the model has no Voice Memos folder.
    if (!m_deletedRows)
        return;
    const RecentlyDeleted::Listing listing = m_model.recentlyDeleted().recentlyDeletedMemos();
    const QList<SettingsRow> rows = RecentlyDeleted::settingsRows(listing.rescued.size(), listing.notRescued.size());
    // refresh runs at each change of the model. Leaving equal rows alone saves the rebuild and
    // keeps a focused button in place.
    if (rows == m_deletedRowsShown)
        return;
    m_deletedRowsShown = rows;
    auto *layout = static_cast<QVBoxLayout *>(m_deletedRows->layout());
    // A row's own button may be the one telling us: let it finish before it goes.
    for (QWidget *old : m_deletedRows->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        old->hide();
        // Taken out of the parent at once. Deletion waits for the event loop, and until then
        // another call would find the old row among the children again.
        old->setParent(nullptr);
        old->deleteLater();
    }
    // Deletes the layout items that are left, not the widgets they stood for; those belong to
    // deleteLater.
    while (layout->count() > 0)
        delete layout->takeAt(0);
    const double s = interfaceScale();
    for (const SettingsRow &row : rows) {
        QLabel *line = settingsCaption(row.line, 12, 0.75, m_deletedRows);
        // settingsCaption measured the line for the full 440. Here it shares the row with a
        // button, so it is made narrower and its height is taken again.
        line->setFixedWidth(int(300 * s));
        line->setFixedHeight(line->heightForWidth(line->width()));
        QWidget *action = nullptr;
        if (row.action == SettingsRow::Action::showInFiles) {
            action = new QuietLink(row.button, 12 * s, QStringLiteral("Show the backed up copies in Files"),
                                   QuietLink::accent(), [this] {
                                       const RecentlyDeletedModel &area = m_model.recentlyDeleted();
                                       // The folder is looked up at the click and not when the row
                                       // is made. Without one, nothing opens.
                                       if (const std::optional<QString> folder = area.rescued().folder)
                                           revealInFiles(*folder);
                                   });
        } else {
            auto *button = new BrandButton(row.button, BrandButton::Style::secondary, true);
            button->setToolTip(QStringLiteral("Copy them to a folder you choose, before Voice Memos clears them"));
            connect(button, &QAbstractButton::clicked, this,
                    [this] { m_model.recentlyDeleted().rescueRecentlyDeleted(); });
            action = button;
        }
        action->setAccessibleName(row.button);
        layout->addWidget(settingsRowOf(m_deletedRows, {line, action}, int(12 * s)));
    }
    m_deletedRows->setVisible(!rows.isEmpty());
}

void GeneralSettings::askResort()
{
    // One question at a time, and none at all when the page was given no way to ask.
    if (m_resortSheet || !m_resortConfirm)
        return;
    // The page can be replaced while the question is open, for example by a new accent colour. The
    // QPointer turns null then, and a late answer is dropped.
    m_resortSheet = m_resortConfirm(window(), [self = QPointer<GeneralSettings>(this)](bool sortAgain) {
        if (self)
            self->answerResort(sortAgain);
    });
    // The function may return no sheet; there is then nothing to open or to follow.
    if (!m_resortSheet)
        return;
    // Closed by other means (Esc, the window going): as "Cancel".
    connect(m_resortSheet, &QDialog::finished, this, [this] { answerResort(false); });
    m_resortSheet->open();
}

void GeneralSettings::answerResort(bool sortAgain)
{
    if (QPointer<QDialog> sheet = m_resortSheet) {
        // Closing the sheet emits finished, which is connected to answerResort(false). Clearing
        // the member and disconnecting first stops a "yes" from coming round again as a "Cancel".
        // The local QPointer keeps hold of the sheet meanwhile.
        m_resortSheet = nullptr;
        sheet->disconnect(this);
        sheet->close();
    }
    if (sortAgain)
        m_model.sortAgainFromScratch();
}

// ---- Export --------------------------------------------------------------------------------

ExportSettings::ExportSettings(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ExportSettings"));
    const double s = interfaceScale();
    QVBoxLayout *column = settingsPageColumn(this, 22);
    auto *section = new SettingsSection(QStringLiteral("Export"), this);
    auto *choices = new QWidget(section);
    auto *row = new QHBoxLayout(choices);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(int(10 * s));
    // The stored word, then the title. refresh relies on this order: index 0 is WAV and index 1 is
    // M4A.
    const QList<std::pair<QString, QString>> formats{{QStringLiteral("wav"), QStringLiteral("WAV (best for your DAW)")},
                                                     {QStringLiteral("m4a"), QStringLiteral("M4A (smaller)")}};
    for (const auto &[stored, title] : formats) {
        auto *choice = new ChoiceButton(title, false, nullptr, choices);
        // `stored` is copied because the binding refers into `formats`, which ends with the
        // constructor. The buttons do not mark themselves when clicked, so refresh moves the mark.
        connect(choice, &QAbstractButton::clicked, this, [this, stored = stored] {
            Defaults::shared().setValue(QStringLiteral("exportFormat"), stored);
            refresh();
        });
        m_formats.append(choice);
        row->addWidget(choice);
    }
    row->addStretch(1);
    section->addRow(choices);
    // The starting state is a placeholder: refresh, at the end of the constructor, puts in the
    // real one without sending toggled.
    m_embeds = new BrandToggle(QStringLiteral("Tag exported files with key, tempo and song"), true);
    m_embeds->setToolTip(QStringLiteral("Write the key, tempo and song into each exported file"));
    connect(m_embeds, &QAbstractButton::toggled, this,
            [](bool on) { Defaults::shared().setValue(QStringLiteral("exportEmbedsDetails"), on); });
    section->addRow(settingsRowOf(
        section, {m_embeds, settingsCaption(QStringLiteral("Apps like Reaper and Files can read them."), 12, 0.7, this)},
        int(4 * s), true));
    column->addWidget(section);
    column->addStretch(1);
    refresh();
}

void ExportSettings::refresh()
{
    Defaults &defaults = Defaults::shared();
    // With nothing stored, WAV is marked. The default is shown but not written.
    const QString format = defaults.contains(QStringLiteral("exportFormat")) ? defaults.stringValue(QStringLiteral("exportFormat"))
                                                                            : QStringLiteral("wav");
    m_formats.at(0)->setSelected(format == QLatin1String("wav"));
    m_formats.at(1)->setSelected(format == QLatin1String("m4a"));
    // Without this, setChecked could emit toggled and store the value just read, turning a default
    // into a choice the user never made.
    const QSignalBlocker quiet(m_embeds);
    m_embeds->setChecked(exportEmbedsDetailsSetting(defaults));
}

// ---- About ---------------------------------------------------------------------------------

QString AboutSettings::versionText()
{
    // A build without a version number shows "1.0", so the line is never blank.
    const QString version = builtShortVersion();
    return version.isEmpty() ? QStringLiteral("1.0") : version;
}

AboutSettings::AboutSettings(AppModel &model, QWidget *parent) : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("AboutSettings"));
    const double s = interfaceScale();
    QVBoxLayout *column = settingsPageColumn(this, 18);
    auto *section = new SettingsSection(QStringLiteral("About"), this);
    auto *name = new PixelHeading(QStringLiteral("Vellory"), 26 * s, section);
    name->setColour(accentInk());
    section->addRow(name);
    auto *versionWord = new QLabel(QStringLiteral("Version"));
    versionWord->setFont(appFont(Face::instrumentSansRegular, 13 * s));
    auto *version = new EqualDigitsLabel;
    version->setText(versionText());
    version->setObjectName(QStringLiteral("settings:version"));
    version->setFont(appFont(Face::instrumentSansSemiBold, 13 * s));
    keepAccentColour(version, QPalette::WindowText);
    section->addRow(settingsRowOf(section, {versionWord, version}, int(6 * s)));
    auto *feedback = new BrandButton(QStringLiteral("Send feedback"), BrandButton::Style::secondary, true);
    feedback->setToolTip(QStringLiteral("Write to us by email"));
    connect(feedback, &QAbstractButton::clicked, this, [this] {
        auto *sheet = new QDialog(window());
        sheet->setObjectName(QStringLiteral("SettingsFeedback"));
        // The dialog frees itself when closed, and each click makes a fresh one.
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        auto *layout = new QVBoxLayout(sheet);
        layout->setContentsMargins(0, 0, 0, 0);
        // The content closes its dialog through a QPointer, so a call that comes after the dialog
        // has gone does nothing.
        auto *content = new FeedbackSheet(m_model, [sheet = QPointer<QDialog>(sheet)] {
            if (sheet)
                sheet->close();
        });
        // The Settings it stands over are marked covered meanwhile; the sheet's controls are not.
        setEnvironmentValue(content, env::behindDim, false);
        layout->addWidget(content);
        sheet->open();
    });
    section->addRow(feedback);
    // The maker's web host is set when the app is built; a build without one has no page to
    // open, and a link to "https:///privacy.html" would open nothing. The links stand only
    // where the address does.
    const QString host = MakerAddresses::shared().webHost;
    if (!host.isEmpty()) {
        auto *privacy = new TextLink(QStringLiteral("Privacy"), QUrl(QStringLiteral("https://") + host + QStringLiteral("/privacy.html")));
        privacy->setToolTip(QStringLiteral("Open the privacy page in your browser"));
        auto *terms = new TextLink(QStringLiteral("Terms"), QUrl(QStringLiteral("https://") + host + QStringLiteral("/terms.html")));
        terms->setToolTip(QStringLiteral("Open the terms in your browser"));
        section->addRow(settingsRowOf(section, {privacy, terms}, int(18 * s)));
    }
    column->addWidget(section);
    column->addStretch(1);
}

// ---- the content ---------------------------------------------------------------------------

SettingsContent::SettingsContent(AppModel *model, Pages pages, QWidget *parent)
    : QWidget(parent), m_model(model), m_pages(std::move(pages))
{
    setObjectName(QStringLiteral("SettingsContent"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Needed for the page colour that rescale puts in the palette to be painted behind the
    // content.
    setAutoFillBackground(true);
    m_sidebar = new SettingsSidebarFill(this);
    m_sidebar->setObjectName(QStringLiteral("SettingsSidebar"));
    m_sidebarColumn = new QVBoxLayout(m_sidebar);
    for (SettingsPage page : allSettingsPages()) {
        auto *r = new SettingsSidebarRow(page, m_sidebar);
        // The click only stores the page. The Defaults connection below does the showing, so any
        // code that writes the key can open a page in the same way.
        connect(r, &QAbstractButton::clicked, this,
                [page] { Defaults::shared().setValue(kSettingsPageKey, storedText(page)); });
        m_rows.append(r);
        m_sidebarColumn->addWidget(r);
    }
    m_sidebarColumn->addStretch(1);
    row->addWidget(m_sidebar);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("SettingsPageArea"));
    // The page takes the width of the area and scrolls in height alone, as the horizontal bar is
    // off.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    row->addWidget(m_scroll, 1);
    connect(&Defaults::shared(), &Defaults::changed, this, [this](const QString &key) {
        if (key == kSettingsPageKey)
            showStoredPage();
    });
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this, [this] {
        // The frame and palette are brought up to date first. Clearing m_shown then makes
        // showStoredPage build the page again, though the stored page is the same.
        rescale();
        m_shown.clear();
        showStoredPage();
    });
    // The content can be made without a model, and then there is no navigation to follow.
    if (model)
        connect(&model->navigation(), &NavigationModel::settingsTopTokenChanged, this, &SettingsContent::backToTop);
    // The pages hold their colours: light or dark and the accent make them again. Later, so a
    // Theme page choice that changed them has finished its click first.
    const auto recolourSoon = [this] {
        // The appearance and the accent may change in the same turn. The flag folds such changes
        // into one rebuild.
        if (m_recolouring)
            return;
        m_recolouring = true;
        QTimer::singleShot(0, this, [this] { recolour(); });
    };
    connect(&AppAppearance::shared(), &AppAppearance::changed, this, recolourSoon);
    connect(&Tint::shared(), &Tint::tintChanged, this, recolourSoon);
    // Sets the margins, palette and size before the first page is made inside them.
    rescale();
    showStoredPage();
}

void SettingsContent::recolour()
{
    // Cleared first, so that a change arriving during the work below can ask for another round.
    m_recolouring = false;
    // Taken before the rebuild, because showStoredPage scrolls the new page to the top. The last
    // step puts it back, so changing a colour does not lose the user's place.
    const int scrolled = m_scroll->verticalScrollBar()->value();
    rescale();
    for (SettingsSidebarRow *r : m_rows)
        r->update();
    m_sidebar->update();
    m_shown.clear();
    showStoredPage();
    // Once the new page is laid out.
    QTimer::singleShot(0, this, [this, scrolled] { m_scroll->verticalScrollBar()->setValue(scrolled); });
}

// Sets what lasts from page to page: the sidebar's measures, the palette and the outer size. The
// colours are resolved to fixed values here, which is why recolour has to call it too.
void SettingsContent::rescale()
{
    const double s = interfaceScale();
    const int inset = int(14 * s);
    m_sidebarColumn->setContentsMargins(inset, inset, inset, inset);
    m_sidebarColumn->setSpacing(int(4 * s));
    m_sidebar->setFixedWidth(int(180 * s));
    // Text in ink on the page colour, under the pages too.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Theme::paper.in(this));
    pal.setColor(QPalette::Base, Theme::paper.in(this));
    pal.setColor(QPalette::WindowText, Theme::ink.in(this));
    setPalette(pal);
    m_scroll->viewport()->setAutoFillBackground(true);
    // At scale 1 the page area gets 720 - 180 = 540, and 540 - 2 * 28 = 484 of it lies inside a
    // page's insets, before any scroll bar.
    setFixedSize(int(720 * s), int(520 * s));
}

void SettingsContent::showStoredPage()
{
    const QString stored = Defaults::shared().contains(kSettingsPageKey) ? Defaults::shared().stringValue(kSettingsPageKey)
                                                                         : QStringLiteral("general");
    // Done before the early return, so the marks are right even when the page itself is kept.
    for (SettingsSidebarRow *r : m_rows)
        r->setSelected(storedText(r->page()) == stored);
    // The page is kept, along with its scroll position, when the same one is asked for again.
    // rescale and recolour changes get past this because their callers clear m_shown.
    if (stored == m_shown && m_page)
        return;
    m_shown = stored;
    const SettingsPage page = settingsPageFromStoredText(stored).value_or(SettingsPage::general);
    QWidget *made = nullptr;
    // Without a model, just the Theme and Export pages can be made, since neither takes one. Any
    // other page becomes the blank widget below.
    if (m_model) {
        switch (page) {
        case SettingsPage::general: made = new GeneralSettings(*m_model, m_pages.resortConfirm); break;
        case SettingsPage::look: made = new AppearanceSettings; break;
        // Names and Import need parts handed in through m_pages. If a part is missing, `made`
        // stays null and a blank page is shown.
        case SettingsPage::names:
            if (m_pages.names)
                made = new NamingSettings(*m_pages.names, m_pages.renameConfirm);
            break;
        case SettingsPage::importing:
            if (m_pages.importing) {
                made = new QWidget;
                made->setObjectName(QStringLiteral("ImportSettings"));
                QVBoxLayout *column = settingsPageColumn(made, 26);
                // m_pages.importing is called each time the page is made, so it has to supply a
                // new widget every time: the previous one was deleted with its page.
                column->addWidget(m_pages.importing());
                column->addStretch(1);
            }
            break;
        case SettingsPage::exporting: made = new ExportSettings; break;
        case SettingsPage::about: made = new AboutSettings(*m_model); break;
        }
    } else if (page == SettingsPage::look) {
        made = new AppearanceSettings;
    } else if (page == SettingsPage::exporting) {
        made = new ExportSettings;
    }
    if (!made)
        made = new QWidget;
    m_page = made;
    m_scroll->setWidget(made); // the old page goes with it
    // The scroll bar outlives the pages, so the last page's position would otherwise carry over.
    backToTop();
}

void SettingsContent::backToTop() { m_scroll->verticalScrollBar()->setValue(0); }

} // namespace vellory
