#pragma once
// The export sheet: the chooser, the progress while copies are made, and then plain
// sentences about what happened. It holds no export state: it draws the exporter's phase
// (or, while that phase is idle, the last other phase it drew, so a closing sheet never goes
// blank) and hands every action to the exporter or, for "Export", to its `confirmed` signal.
#include "export/exporter.h"

#include <QUuid>
#include <QWidget>
#include <functional>

class QVBoxLayout;

namespace vellory {

class ExportSheet : public QWidget
{
    Q_OBJECT
public:
    // `songName` names the chooser's song.
    explicit ExportSheet(Exporter &exporter, std::function<QString(const QUuid &)> songName = {},
                         QWidget *parent = nullptr);

    // The finished run's one sentence, and its further lines (none to four).
    static QString headline(const ExportSummary &summary);
    static QStringList detailLines(const ExportSummary &summary);
    // Why a run stopped at its destination and what to do, in the user's words: "The disk is
    // full. Free some space, or choose another place." The counts stay with the other lines.
    static QString stoppedLine(ErrorKind failure);
    // The fixed summaries give their fixed words.
    static bool examplesHold();
    // The picture beside a finished run: never beside "Stopped. …" or "Couldn't copy anything there."
    static bool showsPicture(const ExportSummary &summary);

    // The phase drawn now.
    const Exporter::Phase &shown() const;

    void close();
    void cancelCopying();
    void showInFiles();

signals:
    void confirmed();
    void closed();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void remember();
    void rebuild();
    void clearColumn();

    Exporter &m_exporter;
    std::function<QString(const QUuid &)> m_songName;
    Exporter::Phase m_last;
    std::optional<Exporter::Phase> m_built;
    QVBoxLayout *m_column;
};

// The panel's title for what is being asked: sorted songs, or the copies of a rescue.
QString exportPanelTitle(Exporter::Asking asking);

// The sheet's heading: "Export " and the song's name for one song, "Export" for all.
QString exportSheetHeading(const std::optional<QString> &songName);

} // namespace vellory
