#pragma once
#include "platform/result.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace vellory::ml {

// The token ids of a speech model's vocabulary as text: each ordinary token is a run of UTF-8
// bytes (written in the byte-level encoding of its vocabulary file), each added token a
// control mark found by its name. Read-only once loaded.
class WhisperTokenizer
{
public:
    // Larger vocabularies than this are refused (the models have about 52 thousand tokens).
    static constexpr int kMaxTokens = 1 << 18;
    // The timestamp marks: <|0.00|> to <|30.00|> in steps of 0.02 s.
    static constexpr int kTimestampCount = 1501;

    struct Marks
    {
        int startOfTranscript = -1;
        int english = -1;
        int transcribe = -1;
        int noTimestamps = -1;
        int endOfText = -1;
        int noSpeech = -1;
        int timestampBegin = -1; // <|0.00|>; the others follow it in order
    };

    // From a model folder's vocab.json and added_tokens.json.
    static Result<WhisperTokenizer> load(const QString &folder);
    // From the two files' bytes. Refused: anything but objects of string keys and whole-number
    // ids, an id given twice or outside [0, kMaxTokens), a token whose text is not of the
    // byte-level alphabet, a vocabulary with gaps, or a missing control mark.
    static Result<WhisperTokenizer> fromJson(const QByteArray &vocabulary, const QByteArray &added);

    int size() const { return int(m_bytes.size()); }
    const Marks &marks() const { return m_marks; }
    // Ordinary tokens are those below endOfText.
    bool isText(int id) const { return id >= 0 && id < m_marks.endOfText; }
    bool isTimestamp(int id) const { return id >= m_marks.timestampBegin && id < m_marks.timestampBegin + kTimestampCount; }
    // The bytes of an ordinary token; empty for a mark or an id out of range.
    const QByteArray &bytes(int id) const;
    // The UTF-8 text of ordinary tokens in order (marks left out).
    QString text(const std::vector<int> &ids) const;

private:
    std::vector<QByteArray> m_bytes; // by id; marks hold nothing
    Marks m_marks;
};

} // namespace vellory::ml
