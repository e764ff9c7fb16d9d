#pragma once
// The panel under a demo's blocks that offers the song's other takes of one block's part:
// hear each, "Use" one. The host gives the takes (best first) and the memos' titles, and
// wires the signals to the app model.
#include "study/demo_records.h"

#include <QHash>
#include <QWidget>

namespace vellory {

class SwapTakePanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMostTakes = 8;

    SwapTakePanel(const DemoBlock &block, const QList<DemoTake> &takes, const QHash<QString, QString> &titles,
                  QWidget *parent = nullptr);

    // The takes listed: none of the block's own memo, at most eight, in the order given.
    static QList<DemoTake> listed(const QList<DemoTake> &takes, const QString &blockMemoID);
    const QList<DemoTake> &shown() const { return m_shown; }

Q_SIGNALS:
    void heard(const DemoTake &take);
    void used(const DemoTake &take);
    void closed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QList<DemoTake> m_shown;
};

} // namespace vellory
