#pragma once
// Word error counts for judging the recogniser against known words.
#include "platform/letter_edits.h"

#include <QRegularExpression>
#include <QStringList>

namespace vellory::test {

// Lower-case words, punctuation left out.
inline QStringList wordsOf(const QString &text)
{
    return text.toLower().remove(QRegularExpression("[^a-z' ]")).split(' ', Qt::SkipEmptyParts);
}

// Word-level edit distance: substitutions, insertions and deletions.
inline int wordErrors(const QStringList &truth, const QStringList &heard)
{
    return sequenceEdits(truth, heard);
}

} // namespace vellory::test
