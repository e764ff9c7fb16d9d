#pragma once
// "Where are your memos?": the sheet that brings recordings in from other places. The
// places are the Voice Memos library, any folder, and the Google Drive and Dropbox folders;
// a drop zone takes files dragged onto it or chosen with a click. A picked folder is counted
// (with a running count), then brought in with "Bring them in", kept watched or not.
#include "model/import/cloud_service.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <utility>


namespace vellory {

class AppModel;
class BuildText;
class PixelHeading;
struct ScanCount;

class ImportSheet : public QWidget
{
    Q_OBJECT
public:
    enum class State { places, serviceCard, counting, found, nothingFound };

    // The one seam for every picker of the sheet (the folder pickers and the drop zone's
    // click): folders only or files and folders, the panel's message and its start folder;
    // gives the chosen paths (none when cancelled).
    using Picker = std::function<QStringList(bool foldersOnly, const QString &message, const QString &start)>;
    static void setPicker(Picker picker);
    // The drive whose card the next sheet opens on (self-checks and pictures).
    static void setStartMissing(std::optional<CloudService> service);

    // What the sheets showed and said, kept for the self-check harness; nothing the user
    // sees reads them.
    struct Readings
    {
        QString shownHeading;     // the heading as last drawn, "" with none
        QString shownLine;        // the running count or the result line as last drawn
        QStringList announcements; // every announcement a sheet made, in order
        // (seconds of uptime, count) at each count tick, in self-check builds only, at most 2000.
        QList<std::pair<double, int>> countTicks;
        std::optional<bool> openedFromSettings;
        QPointer<QFileDialog> openPanel; // the panel last shown
    };
    static Readings &readings();
    static constexpr qsizetype kMaxCountTicks = 2000;
    // The one file dialog every picker reuses, made when a sheet first comes on screen.
    static QFileDialog *keptPanel();

    // `connectVoiceMemos` asks for the Recordings folder (the sheet is closed first).
    // `fromSettings`: shown in place of the Settings window's Import page, with a way back.
    ImportSheet(AppModel &model, std::function<void()> connectVoiceMemos, bool fromSettings = false,
                QWidget *parent = nullptr);
    ~ImportSheet() override;

    State state() const;
    QString heading() const;
    QString line() const;
    bool keepWatching() const { return m_keepWatching; }
    bool fromSettings() const { return m_fromSettings; }
    std::optional<CloudService> missing() const { return m_missing; }

    // The places' actions, as the tiles and the drop zone run them.
    void pickFolder();
    void pickCloudFolder(CloudService service);
    void folderPicked(const QStringList &paths, const QString &name);
    void chooseFiles();
    void bringThemIn();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void rebuild();
    static int placeColumns(int width);
    void importFiles(const QStringList &paths);
    void say(const QString &text);
    void countTick();
    void close();

    AppModel &m_model;
    std::function<void()> m_connect;
    std::optional<std::pair<QString, QString>> m_picked; // path and name
    std::optional<std::pair<int, int>> m_scan;           // found, already here
    bool m_ownFolder = false;                            // the folder picked is our data folder or inside it
    std::shared_ptr<ScanCount> m_counting;
    std::optional<CloudService> m_missing;
    bool m_fromSettings = false;
    int m_columns = 2;
    bool m_keepWatching = true;
    PixelHeading *m_heading;
    QWidget *m_body;
    BuildText *m_countLine = nullptr;
    QTimer m_poll;
    QPointer<QAbstractButton> m_default;
    std::shared_ptr<bool> m_alive;
};

} // namespace vellory
