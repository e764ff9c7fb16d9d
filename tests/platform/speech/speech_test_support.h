#pragma once
// Scoring recognised words against the words that were spoken.
#include <QString>
#include <QStringList>
#include <algorithm>
#include <vector>

namespace vellory::speech::testing {

// Lower case, letters and digits only: "Don't," and "dont" are one word.
inline QString plain(const QString &word)
{
    QString out;
    for (QChar c : word.toLower()) {
        if (c.isLetterOrNumber())
            out.append(c);
    }
    return out;
}

inline QStringList plainWords(const QString &text)
{
    QStringList words;
    for (const QString &w : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (QString p = plain(w); !p.isEmpty())
            words.append(p);
    }
    return words;
}

// Equal, or for longer words one letter added, dropped or changed ("verse" and "verses").
inline bool closeEnough(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    if (std::min(a.size(), b.size()) < 4 || std::abs(a.size() - b.size()) > 1)
        return false;
    qsizetype i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    qsizetype j = 0;
    while (j < a.size() - i && j < b.size() - i && a[a.size() - 1 - j] == b[b.size() - 1 - j])
        ++j;
    return std::max(a.size(), b.size()) - i - j <= 1;
}

// How many spoken words were heard, in order (longest common subsequence).
inline int wordsHeard(const QStringList &spoken, const QStringList &heard)
{
    std::vector<std::vector<int>> table(size_t(spoken.size()) + 1, std::vector<int>(size_t(heard.size()) + 1, 0));
    for (qsizetype i = 0; i < spoken.size(); ++i) {
        for (qsizetype j = 0; j < heard.size(); ++j) {
            table[i + 1][j + 1] = closeEnough(spoken[i], heard[j]) ? table[i][j] + 1
                                                                    : std::max(table[i][j + 1], table[i + 1][j]);
        }
    }
    return table[spoken.size()][heard.size()];
}

} // namespace vellory::speech::testing
