#pragma once
// Word error counts for judging the recogniser against known words.
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <vector>

namespace vellory::test {

// Lower-case words, punctuation left out.
inline QStringList wordsOf(const QString &text)
{
    return text.toLower().remove(QRegularExpression("[^a-z' ]")).split(' ', Qt::SkipEmptyParts);
}

// Word-level edit distance: substitutions, insertions and deletions.
inline int wordErrors(const QStringList &truth, const QStringList &heard)
{
    std::vector<int> row(size_t(heard.size()) + 1);
    for (size_t j = 0; j < row.size(); ++j)
        row[j] = int(j);
    for (qsizetype i = 1; i <= truth.size(); ++i) {
        int diagonal = row[0];
        row[0] = int(i);
        for (qsizetype j = 1; j <= heard.size(); ++j) {
            const int above = row[size_t(j)];
            row[size_t(j)] = std::min({above + 1, row[size_t(j - 1)] + 1, diagonal + (truth[i - 1] == heard[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row.back();
}

} // namespace vellory::test
