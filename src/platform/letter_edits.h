#pragma once
#include <QString>

#include <algorithm>
#include <vector>

namespace vellory {

// The fewest elements put in, left out or changed that make sequence `a` into `b` (words of a
// line, letters of a word): one row of the table at a time.
template <class Sequence>
int sequenceEdits(const Sequence &a, const Sequence &b)
{
    std::vector<int> row(size_t(b.size()) + 1);
    for (size_t j = 0; j < row.size(); ++j)
        row[j] = int(j);
    for (qsizetype i = 1; i <= qsizetype(a.size()); ++i) {
        int diagonal = row[0];
        row[0] = int(i);
        for (qsizetype j = 1; j <= qsizetype(b.size()); ++j) {
            const int above = row[size_t(j)];
            row[size_t(j)] = std::min({above + 1, row[size_t(j - 1)] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row.back();
}

// The fewest single characters put in, left out or changed that make `a` into `b` (UTF-16 code units).
int letterEdits(const QString &a, const QString &b);

} // namespace vellory
