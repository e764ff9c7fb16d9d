/*
 * Boils a list of memos down to one comma-separated line and keeps it current. The constructor
 * builds the row once; after that each change of the model runs refresh, which filters the memos,
 * looks up their analyses and hands both lists to the static summaryText, which touches no widget.
 * The number of memos sits in its own label, so the text itself carries just the noun.
 */
#include "ui/songpage/song_summary_line.h"

#include "model/app_model.h"
#include "model/listening/listening_model.h"
#include "songs/songs_model.h"
#include "ui/design/controls/elided_label.h"
#include "ui/design/controls/equal_digits_label.h"
#include "ui/design/tokens/kept_colour.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMap>
#include <algorithm>

namespace vellory {

QString SongSummaryLine::summaryText(const QList<Memo> &memos, const QList<std::optional<AnalysisResult>> &analyses,
                                     bool showsCount, const SummaryWords &words)
{
    QStringList parts;
    if (showsCount)
        parts.append(memos.size() == 1 ? QStringLiteral("memo") : QStringLiteral("memos"));
    // A memo without a duration adds nothing, and a total of zero leaves the length out.
    double total = 0;
    for (const Memo &memo : memos)
        total += memo.duration.value_or(0);
    if (total > 0 && words.duration)
        parts.append(words.duration(total));
    // An empty list has no first or last memo to dereference; a single memo gives the same date
    // twice.
    if (!memos.isEmpty() && words.days) {
        const auto [first, last] = std::minmax_element(memos.cbegin(), memos.cend(),
                                                       [](const Memo &a, const Memo &b) { return a.date < b.date; });
        parts.append(words.days(first->date, last->date));
    }
    // The key most heard; "mostly" when not every memo with a key has it. A tie goes to the
    // key that sorts first.
    QMap<QString, int> keys;
    int keyed = 0;
    std::optional<int> slowest, fastest;
    for (const std::optional<AnalysisResult> &analysis : analyses) {
        if (!analysis)
            continue;
        if (analysis->key) {
            ++keys[*analysis->key];
            ++keyed;
        }
        if (analysis->bpm) {
            // The first tempo stands in for both ends: 96, 120 and 88 end as "88 to 120 bpm".
            slowest = std::min(slowest.value_or(*analysis->bpm), *analysis->bpm);
            fastest = std::max(fastest.value_or(*analysis->bpm), *analysis->bpm);
        }
    }
    if (keyed > 0) {
        auto top = keys.cbegin();
        for (auto it = keys.cbegin(); it != keys.cend(); ++it)
            if (it.value() > top.value())
                top = it;
        // Memos without a key don't weigh in: G, G, D and one unkeyed give 2 of 3, so "mostly G";
        // without the D it is plain "G".
        parts.append(top.value() == keyed ? top.key() : QStringLiteral("mostly ") + top.key());
    }
    if (slowest)
        parts.append(*slowest == *fastest ? QStringLiteral("%1 bpm").arg(*slowest)
                                          : QStringLiteral("%1 to %2 bpm").arg(*slowest).arg(*fastest));
    return parts.join(QStringLiteral(", "));
}

// The connection holds its own copy of the memos and words, so the line keeps summing up the list
// it was built with; another list needs a new widget.
SongSummaryLine::SongSummaryLine(AppModel &model, QList<Memo> memos, bool showsCount, SummaryWords words,
                                 QWidget *parent)
    : QWidget(parent)
{
    const double s = interfaceScale();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(int(std::lround(4 * s)));
    if (showsCount) {
        m_count = new EqualDigitsLabel;
        m_count->setFont(appFont(Face::instrumentSansSemiBold, 13 * s));
        keepAccentColour(m_count, QPalette::WindowText);
        row->addWidget(m_count);
    }
    // One line, cut at its end when the page is too narrow for the whole of it.
    m_text = new ElidedLabel(QString(), Qt::ElideRight, nullptr);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setFont(appFont(Face::instrumentSansRegular, 13 * s));
    keepColour(m_text, QPalette::WindowText, Theme::ink, 0.7);
    row->addWidget(m_text, 1);
    // Keys and tempos arrive as the memos are heard.
    connect(&model, &AppModel::changed, this, [this, &model, memos, showsCount, words] { refresh(model, memos, showsCount, words); });
    // Fills the labels at once, as the signal comes only with the next change.
    refresh(model, memos, showsCount, words);
}

void SongSummaryLine::refresh(AppModel &model, const QList<Memo> &memos, bool showsCount, const SummaryWords &words)
{
    // The line describes the memos that play: a damaged row's length and date are no part of it.
    const QList<Memo> playing = model.songs().counted(memos);
    QList<std::optional<AnalysisResult>> analyses;
    // An empty analysis is appended too, which keeps both lists the same length and order.
    for (const Memo &memo : playing)
        analyses.append(model.listening().analysis(memo));
    const QString text = summaryText(playing, analyses, showsCount, words);
    if (m_count)
        m_count->setText(QString::number(playing.size()));
    m_text->setFullText(text);
    // Joins the two labels again for screen readers, as in "3 memos, 12 min".
    setAccessibleName((m_count ? m_count->text() + QLatin1Char(' ') : QString()) + text);
}

QString SongSummaryLine::text() const { return m_text->fullText(); }

} // namespace vellory
