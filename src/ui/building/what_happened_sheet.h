#pragma once
// "So what just happened?": the recap after the first build. The counts page tells what the
// build found; with enough wild memo names a second page offers tidy ones; "Skip" goes
// straight in and "Show me around" starts the tour. Opened from the Help menu it is one page
// with "Done".
#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

namespace vellory {

class WrappedPage;

class AppModel;
class BrandButton;
class QuietLink;

class WhatHappenedSheet : public QWidget
{
    Q_OBJECT
public:
    struct CountRow
    {
        int count = 0;
        QString label;
        bool operator==(const CountRow &) const = default;
    };
    struct NameRow
    {
        QString id;
        QString old;
        QString fresh;
    };
    // The counts page's rows: the six in their order, only those above 0.
    static QList<CountRow> counts(int memos, int songs, int connections, int bestTakes, int lyrics, int setAside);

    // The bar's buttons, left to right: "Back" past the first page, then "Done" when opened
    // from help, else "Skip" and "Show me around" on any page but the names page.
    static QStringList barTitles(bool fromHelp, int page, bool namesPage);

    // Set by the Help menu entry before it opens the sheet; taken by the next sheet.
    static bool &openFromHelp();
    // The page the next sheet opens on, unless opened from help (developer pictures).
    static int &startPage();

    // `startTour` starts the guided tour; `showSettings` brings the Settings window forward.
    WhatHappenedSheet(AppModel &model, std::function<void()> startTour, std::function<void()> showSettings,
                      QWidget *parent = nullptr);

    int page() const { return m_page; }
    int pageCount() const;
    bool fromHelp() const { return m_fromHelp; }
    // The year in review the sheet shows in place of its pages; none for the pages.
    WrappedPage *wrappedPage() const { return m_wrapped; }
    bool namesOffer() const;
    QList<CountRow> countRows() const;
    QList<NameRow> nameRows() const;
    // The sheet's Escape: closes with no page switch and no tour.
    void dismiss();

    // The time the sheet takes to come in, faded from clear to whole.
    static constexpr qint64 kEnterMs = 250;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    void enterFrame(qint64 startMs);
    void choose(bool showAround);
    void finish();
    void close();

    AppModel &m_model;
    std::function<void()> m_startTour;
    std::function<void()> m_showSettings;
    int m_page = 0;
    bool m_fromHelp = false;
    WrappedPage *m_wrapped = nullptr;
    std::optional<QList<NameRow>> m_keptNames;
    std::optional<bool> m_showAround;
    QWidget *m_content;
    QWidget *m_bar;
    QPointer<QAbstractButton> m_default;
    bool m_entered = false;
};

} // namespace vellory
