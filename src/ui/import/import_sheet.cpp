/*
 * Draws the import sheet as a small state machine: state() derives the current state from m_scan,
 * m_picked and m_missing, and rebuild() empties the body and makes new widgets for it. A picked
 * folder goes through pick() to folderPicked(), which starts a coroutine that counts it while a
 * timer polls the shared counter; the finished count sets m_scan and rebuilds the sheet. Files
 * chosen or dropped skip the count and go straight to importFiles(). Both kinds of import end by
 * telling the import model to close the sheet. The picker seam, the file dialog, the readings and
 * the preset service are process-wide statics, so they carry over from one sheet to the next.
 */
#include "ui/import/import_sheet.h"

#include "model/app_model.h"
#include "model/import/drop_files.h"
#include "model/import/import_model.h"
#include "model/import/import_source.h"
#include "model/import/import_texts.h"
#include "platform/announce.h"
#include "platform/app_identity.h"
#include "platform/uptime.h"
#include "platform/defaults.h"
#include "songs/songs_model.h"
#include "store/state_file.h"
#include "ui/design/controls/build_text.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/controls/brand_checkbox.h"
#include "ui/design/controls/pixel_heading.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/motion/breathing_dots.h"
#include "ui/design/tokens/kept_colour.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/import/import_pickers.h"
#include "ui/import/import_places.h"
#include "ui/import/drop_zone.h"
#include "ui/design/controls/focus_ring.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>
#include <qcoro/qcorotask.h>
#include <cmath>

namespace vellory {

namespace {
double s() { return interfaceScale(); }
// Scales a design measure and rounds it to the nearest whole pixel: at a scale of 1.25, 14 becomes
// 17.5 and then 18.
int px(double design) { return int(std::lround(design * s())); }
// runDialog() writes the last folder under this key and chooseFiles() reads it back, so both must
// use the same one.
const QString kPickerPlace = QStringLiteral("importPickerPlace");

// The counting band: the breathing dots over the accent wash at 45 %, in rounded corners.
class CountingBand : public QWidget
{
public:
    CountingBand() : m_dots(new BreathingDotsView(this))
    {
        setObjectName(QStringLiteral("CountingBand"));
        // The band is decoration to a screen reader: folderPicked() announces the start of the
        // search and its result in words.
        hideFromAccessibility(this);
        hideFromAccessibility(m_dots);
        setFixedHeight(px(64));
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        m_dots->setGeometry(rect());
        // The dots end at the same corners as the wash under them.
        m_dots->setMask(QRegion(continuousRoundedRect(QRectF(rect()), 14 * s()).toFillPolygon().toPolygon()));
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor wash = Tint::shared().washColour().in(this);
        // Multiplied, not set, so a wash that is already translucent keeps its share: an alpha of
        // 0.2 becomes 0.09.
        wash.setAlphaF(wash.alphaF() * 0.45f);
        painter.fillPath(continuousRoundedRect(QRectF(rect()), 14 * s()), wash);
    }

private:
    BreathingDotsView *m_dots;
};

// Empty until setPicker() fills it. A static inside a function is built at first use, so it does
// not depend on the order in which globals are set up.
ImportSheet::Picker &pickerSeam()
{
    static ImportSheet::Picker picker;
    return picker;
}

// A QPointer turns null when its dialog is destroyed, which lets keptPanel() notice and make
// another.
QPointer<QFileDialog> &keptDialog()
{
    static QPointer<QFileDialog> kept;
    return kept;
}

// The self-check build's older drop-zone panel: made afresh each time, shown at once.
bool olderPickerAsked() { return Defaults::shared().switchOn(QStringLiteral("devPickerOld")); }

// The one file dialog every picker of the sheet reuses, made once for the process.
QStringList runDialog(bool foldersOnly, const QString &message, const QString &start)
{
    QFileDialog *kept = ImportSheet::keptPanel();
    // Stored before exec(), which does not return until the dialog is closed, so the harness can
    // reach the panel while it is up.
    ImportSheet::readings().openPanel = kept;
    // One dialog serves both kinds of pick and still holds the settings of its last run, so it is
    // set up again each time.
    if (foldersOnly)
        setUpImportFolderPicker(*kept, start);
    else
        setUpImportFilesPicker(*kept, start);
    kept->setLabelText(QFileDialog::LookIn, message);
    kept->setWindowTitle(message.isEmpty() ? QStringLiteral("Choose files…") : message);
    // Cancelling gives an empty list, which the callers take as "no choice", and leaves the
    // remembered place as it was.
    if (kept->exec() != QDialog::Accepted)
        return {};
    // This is the folder the dialog was showing, not the path chosen in it. Folder picks store it
    // too, though only chooseFiles() starts from it.
    const QString place = QDir(kept->directory()).absolutePath();
    // A place inside an app's own container is not one of the user's folders.
    if (!place.contains(QStringLiteral("/Library/Containers/")))
        Defaults::shared().setValue(kPickerPlace, place);
    return kept->selectedFiles();
}

// Every picker goes through here except the older panel in chooseFiles(). A picker set through the
// seam replaces the dialog entirely, so nothing is shown and no place is remembered.
QStringList pick(bool foldersOnly, const QString &message, const QString &start)
{
    if (pickerSeam())
        return pickerSeam()(foldersOnly, message, start);
    return runDialog(foldersOnly, message, start);
}

// The constructor reads this without clearing it, so each sheet made afterwards opens on the card
// until setStartMissing() is given nullopt.
std::optional<CloudService> &startMissingPreset()
{
    static std::optional<CloudService> preset;
    return preset;
}

// The square close button: an "xmark" on the button face, outlined in ink.
class SheetCloseButton : public QAbstractButton
{
public:
    SheetCloseButton()
    {
        setAccessibleName(QStringLiteral("Close"));
        setToolTip(QStringLiteral("Close"));
        setCursor(Qt::PointingHandCursor);
        setFixedSize(px(28), px(28));
        focusRingModifier(this, 8);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF face = QRectF(rect());
        painter.fillPath(continuousRoundedRect(face, 8 * s()), Theme::buttonFill.in(this));
        strokeInside(painter, face, 8 * s(), 1.5 * s(), Theme::ink.in(this));
        // Each arm reaches 4.5 from the centre, so the cross is 9 by 9 inside the 28 square at
        // scale 1.
        const double half = 4.5 * s();
        const QPointF c = face.center();
        painter.setPen(QPen(Theme::ink.in(this), 2 * s(), Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(c + QPointF(-half, -half), c + QPointF(half, half));
        painter.drawLine(c + QPointF(-half, half), c + QPointF(half, -half));
    }
};

// "‹ Settings": back to the Settings window's Import page.
class SettingsBackRow : public QAbstractButton
{
public:
    SettingsBackRow()
    {
        setText(QStringLiteral("Settings"));
        setAccessibleName(QStringLiteral("Back to Settings"));
        setToolTip(QStringLiteral("Back to Settings"));
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(appFont(Face::instrumentSansSemiBold, 14 * s()));
        // At scale 1 the chevron's 12 and a gap of 4 put the text at 16, where paintEvent() draws
        // it; change the two together.
        return {px(12) + px(4) + metrics.horizontalAdvance(text()), std::max(metrics.height(), px(16))};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor accent = Tint::shared().accentColour().in(this);
        if (isDown())
            accent.setAlphaF(0.75f);
        const double mid = height() / 2.0;
        painter.setPen(QPen(accent, 2 * s(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The chevron runs from x = 8 to its tip at x = 3 and back, 5 above and below the middle.
        painter.drawPolyline(QPolygonF{QPointF(8 * s(), mid - 5 * s()), QPointF(3 * s(), mid), QPointF(8 * s(), mid + 5 * s())});
        painter.setFont(appFont(Face::instrumentSansSemiBold, 14 * s()));
        painter.drawText(QRectF(px(16), 0, width() - px(16), height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    }
};

// Empties the host's layout but keeps the layout itself for refilling. takeAt() hands over each
// item, so the items have to be deleted here.
QLayout *clearLayout(QWidget *host)
{
    QLayout *layout = host->layout();
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // deleteLater() acts only in a later turn of the event loop, so the old widget is
            // hidden now or it would show beside the new ones. The delay is needed because
            // rebuild() often runs inside a click on one of these very widgets.
            w->hide();
            w->deleteLater();
        } else if (QLayout *inner = item->layout())
            delete inner;
        delete item;
    }
    return layout;
}
} // namespace

// Passing an empty function brings the real dialog back.
void ImportSheet::setPicker(Picker picker) { pickerSeam() = std::move(picker); }

// One record for the whole process: a new sheet adds to the announcements and ticks of the earlier
// ones, while the shown heading and line are overwritten.
ImportSheet::Readings &ImportSheet::readings()
{
    static Readings kept;
    return kept;
}

// The dialog has no parent, so closing a sheet does not destroy it and the next sheet finds it
// ready.
QFileDialog *ImportSheet::keptPanel()
{
    QPointer<QFileDialog> &kept = keptDialog();
    if (!kept)
        kept = new QFileDialog;
    return kept;
}

void ImportSheet::setStartMissing(std::optional<CloudService> service) { startMissingPreset() = service; }

// m_heading and m_body start without a parent and are adopted when the layouts below take them in.
ImportSheet::ImportSheet(AppModel &model, std::function<void()> connectVoiceMemos, bool fromSettings, QWidget *parent)
    : QWidget(parent), m_model(model), m_connect(std::move(connectVoiceMemos)), m_missing(startMissingPreset()),
      m_fromSettings(fromSettings),
      m_heading(new PixelHeading(QString(), 30 * s())), m_body(new QWidget), m_alive(std::make_shared<bool>(true))
{
    setObjectName(QStringLiteral("ImportView"));
    // Over the main window the sheet is 640 wide; in Settings it takes the page's width.
    if (m_fromSettings)
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    else
        setFixedWidth(px(640));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(px(28), px(28), px(28), px(28));
    column->setSpacing(px(18));
    if (m_fromSettings) {
        auto *back = new SettingsBackRow;
        connect(back, &QAbstractButton::clicked, this, [this] { this->close(); });
        column->addWidget(back, 0, Qt::AlignLeft);
    }
    auto *header = new QWidget;
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    markAsHeading(m_heading);
    filmMark(m_heading, "import:heading");
    headerRow->addWidget(m_heading, 0, Qt::AlignVCenter);
    headerRow->addStretch(1);
    auto *close = new SheetCloseButton;
    connect(close, &QAbstractButton::clicked, this, [this] { this->close(); });
    headerRow->addWidget(close, 0, Qt::AlignVCenter);
    column->addWidget(header);
    // This layout has to be in place before the first rebuild(), which refills it and relies on
    // its being a QVBoxLayout.
    auto *bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_body);
    setAcceptDrops(true);
    // Return presses "Bring them in" or "Try another folder" (the drop zone takes its own).
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        // Qt treats Return and the keypad's Enter as two keys, so each gets its own shortcut. They
        // fire only while the focus is in the sheet or one of its children.
        auto *shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] {
            // Null in the states without a default button, where the key then does nothing here.
            if (m_default)
                m_default->click();
        });
    }
    // Escape closes the sheet in every state, in Settings as over the main window.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Window-wide, unlike Return, so Escape works even when the focus is elsewhere in the window.
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, [this] { this->close(); });
    // The running count is polled four times a second, not told at every recording.
    m_poll.setInterval(250);
    connect(&m_poll, &QTimer::timeout, this, &ImportSheet::countTick);
    // Keeps the "Connected: … memos." tile current. The signal can come in any state, so rebuild()
    // must be able to redraw from the members alone, even in the middle of a count.
    connect(&m_model, &AppModel::voiceMemoCountChanged, this, &ImportSheet::rebuild);
    rebuild();
}

ImportSheet::~ImportSheet() { *m_alive = false; }

void ImportSheet::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    readings().openedFromSettings = m_fromSettings;
    // The panel is made before any click, so a click brings it up at once.
    if (!(isSelfCheckBuild() && olderPickerAsked()))
        keptPanel();
}

// Recording and announcing go together, so the harness's list matches what was sent to the screen
// reader.
void ImportSheet::say(const QString &text)
{
    readings().announcements.append(text);
    announce(text);
}

void ImportSheet::countTick()
{
    // rebuild() clears m_countLine and only the counting body sets it again, so a tick in another
    // state writes nothing.
    if (!m_countLine || !m_counting)
        return;
    const int count = m_counting->read();
    const QString text = QStringLiteral("Found %1 so far").arg(count);
    m_countLine->setText(text);
    Readings &kept = readings();
    kept.shownLine = text;
    // At four ticks a second the 2000 entries last for about 500 seconds of counting; later ticks
    // still update the line but are not recorded.
    if (isSelfCheckBuild() && kept.countTicks.size() < kMaxCountTicks)
        kept.countTicks.append({systemUptime(), count});
}

// The order of the tests matters. m_picked stays set after the count ends, so m_scan has to be
// asked first or the sheet would remain in counting. With {12, 3} in m_scan the state is found,
// with {0, 0} it is nothingFound, and with only m_picked set it is counting.
ImportSheet::State ImportSheet::state() const
{
    if (m_scan)
        return m_scan->first > 0 ? State::found : State::nothingFound;
    if (m_picked)
        return State::counting;
    return m_missing ? State::serviceCard : State::places;
}

QString ImportSheet::heading() const
{
    switch (state()) {
    case State::places: return QStringLiteral("Where are your memos?");
    // The service card gets no heading; rebuild() hides the heading label when the text is empty.
    case State::serviceCard: return {};
    case State::counting: return QStringLiteral("Looking for your memos…");
    case State::found: return m_picked ? m_picked->second : QString();
    case State::nothingFound: return QStringLiteral("No memos in there.");
    }
    return {};
}

// Gives the running count, read afresh from the shared counter on each call, until m_scan is set,
// and the result sentence from then on.
QString ImportSheet::line() const
{
    if (!m_scan)
        return m_counting ? QStringLiteral("Found %1 so far").arg(m_counting->read()) : QString();
    if (m_scan->first == 0)
        return QStringLiteral("No memos in there.");
    return foundRecordingsLine(m_scan->first, m_picked ? m_picked->second : QString(), m_scan->second);
}

// Hides QWidget::close(), so the calls in this class ask the import model to end the import
// instead of closing the widget directly.
void ImportSheet::close() { m_model.importModel().closeImport(); }

void ImportSheet::rebuild()
{
    // Read once, so the whole pass draws a single state.
    const State now = state();
    m_columns = placeColumns(m_fromSettings ? width() : px(640));
    const QString text = heading();
    m_heading->setText(text);
    m_heading->setAccessibleName(text);
    m_heading->setColour(accentInk());
    m_heading->setVisible(!text.isEmpty());
    m_heading->updateGeometry();
    readings().shownHeading = text;
    readings().openedFromSettings = m_fromSettings;
    // Both buttons and labels are about to go. m_countLine is a plain pointer and would dangle;
    // m_default would turn null only when the old button is really deleted, and until then Return
    // could still click it.
    m_countLine = nullptr;
    m_default = nullptr;
    auto *body = static_cast<QVBoxLayout *>(clearLayout(m_body));
    body->setSpacing(px(16));
    switch (now) {
    case State::places:
    case State::serviceCard: {
        if (now == State::places) {
            auto *grid = new QWidget;
            auto *gridLayout = new QGridLayout(grid);
            gridLayout->setContentsMargins(0, 0, 0, 0);
            gridLayout->setSpacing(px(14));
            const bool connected = m_model.hasVoiceMemosFolder();
            // Stays empty when the folder is already connected, so the tile is given no action.
            std::function<void()> connectAction;
            if (!connected)
                connectAction = [this] {
                    close();
                    if (m_connect)
                        m_connect();
                };
            // The index into importWaysIn() has to fit the tile: 0 Voice Memos, 1 folder, 2 Google
            // Drive, 3 Dropbox. The marks and the loop below follow the same order.
            auto *memos = new ImportTile(ImportBrand::voiceMemos, importWaysIn()[0],
                                         connected ? QStringLiteral("Connected: %1 memos.").arg(m_model.songs().countedVoiceMemos())
                                                   : QStringLiteral("Not connected. Click to add."),
                                         connectAction);
            auto *folder = new ImportTile(ImportBrand::folder, importWaysIn()[1],
                                          QStringLiteral("Any folder on this computer"), [this] { pickFolder(); });
            auto *drive = new ImportTile(ImportBrand::googleDrive, importWaysIn()[2], QString(),
                                         [this] { pickCloudFolder({CloudService::googleDrive}); });
            auto *dropbox = new ImportTile(ImportBrand::dropbox, importWaysIn()[3], QString(),
                                           [this] { pickCloudFolder({CloudService::dropbox}); });
            const char *marks[] = {"import:tile:0", "import:tile:1", "import:tile:2", "import:tile:3"};
            int i = 0;
            for (ImportTile *tile : {memos, folder, drive, dropbox}) {
                filmMark(tile, marks[i]);
                if (m_fromSettings)
                    tile->setMinimumWidth(0); // the columns follow the page's width instead
                // Fills row by row: with two columns, tile 2 lands in row 1, column 0; with one
                // column it lands in row 2.
                gridLayout->addWidget(tile, i / m_columns, i % m_columns);
                ++i;
            }
            body->addWidget(grid);
        } else {
            auto *zone = new DropZone(QStringLiteral("Drop your download here"), QStringLiteral("Or click to choose it."));
            zone->dropped = [this](const QStringList &paths) { importFiles(paths); };
            connect(zone, &QAbstractButton::clicked, this, &ImportSheet::chooseFiles);
            // The callback removes the card that called it and goes back to the places. This works
            // because clearLayout() only schedules the deletion.
            body->addWidget(new CloudMissingView(*m_missing, [this] {
                m_missing.reset();
                rebuild();
            }, zone));
            // Leaves the switch here, since the card carries its own drop zone and the one below
            // belongs to the places.
            m_poll.stop();
            break;
        }
        auto *zone = new DropZone(QStringLiteral("Add memos here"), QStringLiteral("Drag in files or folders, or click to choose."));
        zone->dropped = [this](const QStringList &paths) { importFiles(paths); };
        connect(zone, &QAbstractButton::clicked, this, &ImportSheet::chooseFiles);
        body->addSpacing(px(2));
        body->addWidget(zone);
        m_poll.stop();
        break;
    }
    case State::counting: {
        m_countLine = new BuildText(line(), Face::instrumentSansRegular, 16);
        m_countLine->setEqualDigits(true);
        // Hidden from screen readers, which would otherwise meet a text that changes up to four
        // times a second.
        hideFromAccessibility(m_countLine);
        body->addWidget(m_countLine);
        body->addWidget(new CountingBand);
        m_poll.start();
        // The timer first fires after 250 ms, so one tick is made by hand to fill in the line and
        // the readings at once. m_countLine must be set by then.
        countTick();
        break;
    }
    case State::found: {
        readings().shownLine = line();
        auto *result = new BuildText(line(), Face::instrumentSansRegular, 16);
        result->setWraps(true);
        body->addWidget(result);
        // The tick lives in m_keepWatching, not in the checkbox, because each rebuild() makes a
        // new checkbox.
        auto *watch = new BrandCheckbox(QStringLiteral("Keep watching this folder"), m_keepWatching);
        watch->setToolTip(QStringLiteral("Bring in new recordings from here"));
        connect(watch, &QAbstractButton::toggled, this, [this](bool on) { m_keepWatching = on; });
        body->addWidget(watch);
        auto *bring = new BrandButton(QStringLiteral("Bring them in"), BrandButton::Style::primary);
        bring->setToolTip(QStringLiteral("Add these recordings to Vellory"));
        m_default = bring;
        connect(bring, &QAbstractButton::clicked, this, &ImportSheet::bringThemIn);
        body->addWidget(bring, 0, Qt::AlignLeft);
        m_poll.stop();
        break;
    }
    case State::nothingFound: {
        // A refused own folder shares this state through its count of zero. Only then is there a
        // sentence giving the reason; for an ordinary folder without memos the heading says it
        // all.
        readings().shownLine = m_ownFolder ? ownFolderRefusedLine() : QString();
        if (m_ownFolder) {
            auto *why = new BuildText(ownFolderRefusedLine(), Face::instrumentSansRegular, 16);
            why->setWraps(true);
            body->addWidget(why);
        }
        auto *again = new BrandButton(QStringLiteral("Try another folder"), BrandButton::Style::primary);
        again->setToolTip(QStringLiteral("Pick a different folder"));
        filmMark(again, "import:tryanother");
        m_default = again;
        // The old pick is cleared and the places are drawn before the picker opens, so cancelling
        // it leaves the user at the places and not at the old result.
        connect(again, &QAbstractButton::clicked, this, [this] {
            m_picked.reset();
            m_scan.reset();
            m_ownFolder = false;
            rebuild();
            pickFolder();
        });
        body->addWidget(again, 0, Qt::AlignLeft);
        m_poll.stop();
        break;
    }
    }
    // In Settings the page decides the size and only needs to hear of the new hint; over the main
    // window the sheet fits its own height to the new body.
    if (m_fromSettings)
        updateGeometry();
    else
        adjustSize();
    update();
}

void ImportSheet::pickFolder()
{
    const QString start = guessPickerFolder(realHomeFolder());
    // The panel opens in a later turn, so the click that asked for it returns first.
    QTimer::singleShot(0, this, [this, start] {
        // The empty name makes folderPicked() show the folder's own, so ".../Old memos" is shown
        // as "Old memos".
        folderPicked(pick(true, QStringLiteral("Pick the folder your memos are in."), start), QString());
    });
}

// With no folder found for the service, the sheet turns to its card and no picker opens. Otherwise
// the picker starts in the folder found, and the pick is shown under the service's name, whatever
// the chosen folder is called.
void ImportSheet::pickCloudFolder(CloudService service)
{
    const CloudService::Place place = service.findPlace();
    if (place.kind == CloudService::Place::Kind::missing) {
        m_missing = service;
        rebuild();
        return;
    }
    QTimer::singleShot(0, this, [this, service, start = place.path] {
        folderPicked(pick(true, service.pickMessage(), start), service.displayName());
    });
}

void ImportSheet::folderPicked(const QStringList &paths, const QString &name)
{
    // A cancelled picker changes nothing, not even a count still running for an earlier pick.
    if (paths.isEmpty())
        return;
    const QString path = paths.first();
    const QString shown = name.isEmpty() ? QFileInfo(path).fileName() : name;
    m_picked = std::pair{path, shown};
    // Our own folder is never searched: the sheet says why at once.
    m_ownFolder = liesInOwnDataFolder(path);
    if (m_ownFolder) {
        // Zero found leads state() to nothingFound without a search. Dropping m_counting also
        // makes the result of an earlier count, if one is still running, fail its check below.
        m_scan = std::pair{0, 0};
        m_counting.reset();
        say(ownFolderRefusedLine());
        rebuild();
        return;
    }
    m_scan.reset();
    // A new counter for each pick has two uses: the scan and countTick() share the number through
    // it, and its address tells this pick from any other when the count ends.
    m_counting = std::make_shared<ScanCount>();
    say(QStringLiteral("Looking for your memos"));
    // Drawn before the count starts, so a result that comes quickly replaces the counting body and
    // is not overwritten by it.
    rebuild();
    // The lambda captures nothing and takes its values as parameters, which are copied into the
    // coroutine's frame; captures would be lost with the temporary lambda at the first suspension.
    // QCoro starts the task at once and lets it run on after the returned Task is dropped. The
    // pointers to sheet and model do not keep either alive.
    [](QPointer<ImportSheet> self, std::weak_ptr<bool> alive, QPointer<AppModel> model, QString path, QString shown,
       std::shared_ptr<ScanCount> counter) -> QCoro::Task<> {
        if (!model)
            co_return;
        const ImportModel::FolderCount result = co_await model->importModel().countFolder(path, shown, counter);
        // A count that ends once the sheet closed, or after a newer pick, is dropped.
        if (alive.expired() || !self || self->m_counting != counter)
            co_return;
        // m_scan is set first because line() and rebuild() both read it. A result of 12 found with
        // 3 already here is kept as {12, 3} and shows the found body.
        self->m_scan = std::pair{result.found, result.alreadyHere};
        self->say(self->line());
        self->rebuild();
    }(this, m_alive, &m_model, path, shown, m_counting);
}

void ImportSheet::chooseFiles()
{
    // A picker set through the seam wins over the older panel, so it is still asked even with that
    // switch on.
    if (isSelfCheckBuild() && olderPickerAsked() && !pickerSeam()) {
        // A fresh panel at once, files and folders, remembering no place.
        QFileDialog fresh;
        fresh.setFileMode(QFileDialog::ExistingFiles);
        // openPanel is a QPointer, so it turns null by itself when this local dialog is destroyed
        // on return.
        readings().openPanel = &fresh;
        if (fresh.exec() == QDialog::Accepted && !fresh.selectedFiles().isEmpty())
            importFiles(fresh.selectedFiles());
        return;
    }
    // Checking contains() first keeps "never stored" apart from a stored value;
    // importPickerStart() chooses the folder in either case.
    const QString start = importPickerStart(Defaults::shared().contains(kPickerPlace)
                                                ? std::optional(Defaults::shared().stringValue(kPickerPlace))
                                                : std::nullopt);
    QTimer::singleShot(0, this, [this, start] {
        const QStringList paths = pick(false, QString(), start);
        if (!paths.isEmpty())
            importFiles(paths);
    });
}

// Imports at once, with no count and no confirmation. The coroutine holds the model and not the
// sheet, so closing the sheet does not stop it. The model is tested again after the wait because
// it may have gone in the meantime.
void ImportSheet::importFiles(const QStringList &paths)
{
    [](QPointer<AppModel> model, QStringList paths) -> QCoro::Task<> {
        if (!model)
            co_return;
        co_await model->importModel().importDroppedFiles(paths);
        if (model)
            model->importModel().closeImport();
    }(&m_model, paths);
}

void ImportSheet::bringThemIn()
{
    if (!m_picked)
        return;
    // The path, name and checkbox value are copied at the click, so later changes in the sheet do
    // not affect an import under way.
    [](QPointer<AppModel> model, QString path, QString name, bool watching) -> QCoro::Task<> {
        if (!model)
            co_return;
        co_await model->importModel().addImportFolder(path, name, watching);
        if (model)
            model->importModel().closeImport();
    }(&m_model, m_picked->first, m_picked->second, m_keepWatching);
}

// Columns at least 250 wide, 14 apart, as many as the width takes.
int ImportSheet::placeColumns(int width)
{
    // Each column brings a gap but the last one needs none, so one gap is added before dividing.
    // At scale 1 a width of 640 leaves 584 inside, and 598 / 264 gives 2 columns. A width of 300
    // would give 258 / 264 = 0, which is raised to 1; this also keeps rebuild() from dividing by
    // zero.
    const int inner = width - 2 * px(28);
    return std::max(1, (inner + px(14)) / (px(250) + px(14)));
}

void ImportSheet::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Rebuilds only when the number of columns changes, so dragging the window's edge does not
    // remake the tiles at every pixel. Other states have no grid, and rebuild() measures the width
    // again on the way back to the places.
    if (const int columns = placeColumns(width()); columns != m_columns && state() == State::places) {
        m_columns = columns;
        rebuild();
    }
}

void ImportSheet::paintEvent(QPaintEvent *) { QPainter(this).fillRect(rect(), Theme::paper.in(this)); }

// Files dropped anywhere on the places are taken like those on the drop zone.
void ImportSheet::dragEnterEvent(QDragEnterEvent *event)
{
    // While counting or showing a result the sheet refuses drags. dropEvent() relies on this and
    // does not look at the state itself.
    if (event->mimeData()->hasUrls() && (state() == State::places || state() == State::serviceCard))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ImportSheet::dropEvent(QDropEvent *event)
{
    QStringList paths;
    // A link dragged from a browser has no local path and is left out; if nothing remains, no
    // import starts.
    for (const QUrl &url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    event->acceptProposedAction();
    if (!paths.isEmpty())
        importFiles(paths);
}

} // namespace vellory
