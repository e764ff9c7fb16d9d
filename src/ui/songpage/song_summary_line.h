#pragma once
// One quiet line summing up memos: how many (when asked), how long in all, over which days,
// in which key and at which tempo.
#include "analysis/features/analysis_result.h"
#include "library/memo.h"

#include <QDateTime>
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;

namespace vellory {

class ElidedLabel;

class AppModel;

struct SummaryWords
{
    std::function<QString(double seconds)> duration;                          // "12 min"
    std::function<QString(const QDateTime &from, const QDateTime &to)> days; // "3 Mar to 9 May"
};

class SongSummaryLine : public QWidget
{
    Q_OBJECT
public:
    SongSummaryLine(AppModel &model, QList<Memo> memos, bool showsCount, SummaryWords words, QWidget *parent = nullptr);

    // `analyses` line up with `memos`.
    static QString summaryText(const QList<Memo> &memos, const QList<std::optional<AnalysisResult>> &analyses,
                               bool showsCount, const SummaryWords &words);
    // The whole line, however much of it the width shows.
    QString text() const;

private:
    void refresh(AppModel &model, const QList<Memo> &memos, bool showsCount, const SummaryWords &words);

    QLabel *m_count = nullptr;
    ElidedLabel *m_text;
};

} // namespace vellory
