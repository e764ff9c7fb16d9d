/*
 * Computes small answers for the guide and hear checks from values handed in, without touching the
 * app or the screen. The functions keep no state and don't call one another, so each can be tried
 * alone with made-up input. Lengths and block starts are matched by position, so both have to come
 * from the same list of steps.
 */
#include "selfcheck/session27/guide_hear_probes.h"

#include <algorithm>
#include <cmath>

namespace vellory {

// Rounded before the cast, which alone would cut 29.9999 down to 29.
QStringList joinMillisecondTexts(const std::vector<double> &seconds)
{
    QStringList texts;
    for (double s : seconds)
        texts << QString::number(qint64(std::round(s * 1000))) + QStringLiteral(" ms");
    return texts;
}

std::vector<double> stepLengths(const std::vector<HearAsSong::Step> &steps)
{
    std::vector<double> lengths;
    lengths.reserve(steps.size());
    for (const HearAsSong::Step &step : steps)
        lengths.push_back(step.end - step.start);
    return lengths;
}

std::vector<double> joinOverlaps(const std::vector<double> &blockStarts, const std::vector<double> &lengths)
{
    std::vector<double> overlaps;
    // The empty list is caught before the subtraction, which in an unsigned type would wrap round
    // to a huge count. Three starts and three lengths make 2 pairs.
    const size_t pairs = blockStarts.empty() ? 0 : std::min(blockStarts.size() - 1, lengths.size());
    // Starts 0 and 9.97 with a first length of 10 give 0 + 10 - 9.97 = 0.03, an overlap of 30 ms.
    // A negative value is a gap.
    for (size_t i = 0; i < pairs; ++i)
        overlaps.push_back(blockStarts[i] + lengths[i] - blockStarts[i + 1]);
    return overlaps;
}

std::optional<QString> newestMemoID(const QList<Memo> &memos)
{
    const Memo *newest = nullptr;
    for (const Memo &memo : memos)
        if (!newest || memo.date > newest->date)
            newest = &memo;
    return newest ? std::optional<QString>(newest->id) : std::nullopt;
}

std::optional<Memo> memoByLookup(const QList<Memo> &memos, const QHash<QString, QString> &table, const QString &key)
{
    const auto wanted = table.constFind(key);
    if (wanted == table.constEnd())
        return std::nullopt;
    for (const Memo &memo : memos)
        if (memo.id == *wanted)
            return memo;
    return std::nullopt;
}

QString stepLine(const HearAsSong::Step &step, const QHash<QString, Memo> &memos)
{
    const auto memo = memos.constFind(step.memoID);
    return step.part + QStringLiteral(": ") + (memo == memos.constEnd() ? QStringLiteral("?") : memo->title);
}

QString stepSpanText(const HearAsSong::Step &step)
{
    return QString::number(qint64(std::trunc(step.start))) + QStringLiteral(" to ") +
           QString::number(qint64(std::trunc(step.end))) + QStringLiteral(" s");
}

bool noSavedHearDemo(const QList<Demo> &demos)
{
    return std::none_of(demos.begin(), demos.end(), [](const Demo &demo) { return demo.id == HearAsSong::kDemoID; });
}

// Takes the table by value and changes that copy; other memos keep their chapters.
QMap<QString, QList<Chapter>> setTwoChapters(QMap<QString, QList<Chapter>> chapters, const QString &memoID,
                                             const QString &label, double at)
{
    chapters[memoID] = {Chapter{0, QStringLiteral("Music"), std::nullopt}, Chapter{at, label, std::nullopt}};
    return chapters;
}

// An optional without a value is unequal to any text, so nothing chosen gives false.
bool guideShowsSongs(const std::optional<QString> &chosen) { return chosen == QStringLiteral("songs"); }

QStringList notContained(const QStringList &texts, const QString &in)
{
    QStringList missing;
    for (const QString &text : texts)
        if (!in.contains(text, Qt::CaseSensitive))
            missing << text;
    return missing;
}

QString rectText(double first, double second, const QString &separator)
{
    return QString::number(qint64(std::trunc(first))) + separator + QString::number(qint64(std::trunc(second)));
}

} // namespace vellory
