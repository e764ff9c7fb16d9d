#pragma once
// The rows of the Settings window's Import section: where memos come from (the Voice Memos library and
// every import source, each with "Remove"), "Add a folder", and the memos an import left
// out as duplicates, any of which can be brought in after all.
#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace vellory {

class AppModel;

class SourcesSettings : public QWidget
{
    Q_OBJECT
public:
    explicit SourcesSettings(AppModel &model, QWidget *parent = nullptr);

    bool showDupes() const { return m_showDupes; }
    // As wide as it is let be: a section lays its rows at their preferred width.
    QSize sizeHint() const override;

private:
    void rebuild();

    AppModel &m_model;
    bool m_showDupes = false;
    qsizetype m_voiceMemos = 0; // the count the Voice Memos row shows
    QPointer<QWidget> m_rows;
    QVBoxLayout *m_column;
};

} // namespace vellory
