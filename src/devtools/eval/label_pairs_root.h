#pragma once
// The marking screen: the main window's whole content in the marking mode. It runs the
// app's launch itself, prepares the marking session once the connections are ready and the
// listener is idle, and shows the pair or lyric check at hand with its answers; every key
// press of the application goes to the marking keys first. Main thread.
#include <QPointer>
#include <QWidget>

class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace vellory {

class AppModel;
class LabelSession;
class PixelHeading;

class LabelPairsRoot : public QWidget
{
    Q_OBJECT
public:
    explicit LabelPairsRoot(AppModel *model, QWidget *parent = nullptr);

    // Connections ready and the listener idle.
    bool readyToPrepare() const;
    QString titleText() const;
    QString progressText() const; // empty when not shown

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refresh();
    void refreshCards();
    // A stamp of what the shown item's page reads from the model, so a change draws it anew.
    QString shownStamp() const;
    void rebuildContent();
    void applyFadedInk();
    QWidget *messagePage(const QString &title, const QString &detail);
    QWidget *pairPage();
    QWidget *lyricPage();

    AppModel *m_model;
    LabelSession &m_session;
    PixelHeading *m_title;
    QLabel *m_repoNotice;
    QLabel *m_progress;
    QStackedWidget *m_content;
    QPointer<QWidget> m_page;
    QString m_shownFor; // what the content page was built for
    bool m_keysInstalled = false;
    bool m_launched = false;
    bool m_wasReady = false;
};

// Gives the main window the marking screen for the marking mode.
void installMarkingMode();

} // namespace vellory
