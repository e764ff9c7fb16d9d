#include "ui/export/export_sheet.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace vellory {

ExportSheet::ExportSheet(Exporter &exporter, QWidget *parent) : QWidget(parent), m_exporter(exporter)
{
    auto *layout = new QVBoxLayout(this);
    m_title = new QLabel(this);
    QFont heading = m_title->font();
    heading.setBold(true);
    m_title->setFont(heading);
    m_detail = new QLabel(this);
    m_detail->setWordWrap(true);
    m_progress = new QProgressBar(this);
    m_primary = new QPushButton(this);
    m_secondary = new QPushButton(this);
    m_primary->setObjectName(QStringLiteral("primary"));
    m_secondary->setObjectName(QStringLiteral("secondary"));
    auto *buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(m_secondary);
    buttons->addWidget(m_primary);
    layout->addWidget(m_title);
    layout->addWidget(m_detail);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);

    connect(m_primary, &QPushButton::clicked, this, [this] {
        switch (m_exporter.phase().kind) {
        case Exporter::Phase::Kind::choosing:
            emit confirmed();
            break;
        case Exporter::Phase::Kind::running:
            m_exporter.cancel();
            break;
        default:
            m_exporter.dismiss();
            emit closed();
        }
    });
    connect(m_secondary, &QPushButton::clicked, this, [this] {
        if (m_exporter.phase().kind == Exporter::Phase::Kind::finished) {
            emit revealRequested();
            return;
        }
        m_exporter.dismiss();
        emit closed();
    });
    connect(&m_exporter, &Exporter::phaseChanged, this, &ExportSheet::refresh);
    refresh();
}

QString ExportSheet::summaryText(const ExportSummary &s)
{
    QStringList lines;
    lines << tr("%1 of %2 files written, %3 already there.").arg(s.written).arg(s.total).arg(s.skipped);
    if (s.failedConversions > 0)
        lines << tr("%1 copied unchanged because they could not be converted.").arg(s.failedConversions);
    if (s.errors > 0)
        lines << tr("%1 could not be copied: %2").arg(s.errors).arg(s.firstError.value_or(QString()));
    if (s.cancelled)
        lines << tr("Stopped before the end.");
    return lines.join(QLatin1Char('\n'));
}

void ExportSheet::refresh()
{
    const Exporter::Phase &phase = m_exporter.phase();
    m_progress->setVisible(phase.kind == Exporter::Phase::Kind::running);
    m_secondary->setVisible(phase.kind != Exporter::Phase::Kind::running);
    switch (phase.kind) {
    case Exporter::Phase::Kind::idle:
    case Exporter::Phase::Kind::choosing:
        m_title->setText(phase.songID ? tr("Export this song") : tr("Export all songs"));
        m_detail->setText(tr("Vellory makes copies. Your voice memos stay where they are."));
        m_primary->setText(tr("Export"));
        m_secondary->setText(tr("Cancel"));
        break;
    case Exporter::Phase::Kind::running:
        m_title->setText(tr("Exporting"));
        m_detail->setText(tr("%1 of %2").arg(phase.done).arg(phase.total));
        m_progress->setRange(0, std::max(phase.total, 1));
        m_progress->setValue(phase.done);
        m_primary->setText(tr("Stop"));
        break;
    case Exporter::Phase::Kind::finished:
        m_title->setText(tr("Export finished"));
        m_detail->setText(summaryText(phase.summary));
        m_primary->setText(tr("Done"));
        m_secondary->setText(tr("Show in Files"));
        break;
    }
}

std::optional<QString> chooseExportFolder(QWidget *parent, const QString &startIn)
{
    QFileDialog dialog(parent, QObject::tr("Choose where to put your sorted songs. Vellory makes copies. Your voice memos "
                                           "stay where they are."),
                       startIn);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setLabelText(QFileDialog::Accept, QObject::tr("Save here"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

} // namespace vellory
