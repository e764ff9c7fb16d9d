/*
 * Turns a vocabulary's two JSON files into a table of bytes by token id and a set of control mark
 * ids, then joins tokens back into text. Loading reads both files and hands their bytes to
 * fromJson, which parses them, places each entry by its id, looks up the marks and checks the
 * layout before it gives out a tokenizer. Later lookups rely on that layout: ids below the
 * end-of-text mark are text, and the rest yield no bytes.
 */
#include "platform/ml/whisper_tokenizer.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <cmath>
#include <map>

namespace vellory::ml {

namespace {

Failure refused(const QString &what)
{
    return Failure::of(ErrorKind::undecodable, QStringLiteral("tokenizer: %1").arg(what));
}

// Byte-level vocabularies write each byte as one character: printable Latin-1 bytes as
// themselves, the others as the characters from U+0100 on, in byte order.
const std::map<char32_t, uint8_t> &byteOfCharacter()
{
    static const std::map<char32_t, uint8_t> table = [] {
        std::map<char32_t, uint8_t> t;
        int next = 256;
        for (int b = 0; b < 256; ++b) {
            // Printable bytes keep keys below 256 and the others count up from 256, so the 256
            // keys never collide. The space (byte 32) follows 32 unprintable bytes and becomes 256
            // + 32 = U+0120.
            const bool printable = (b >= '!' && b <= '~') || (b >= 0xA1 && b <= 0xAC) || (b >= 0xAE && b <= 0xFF);
            t[printable ? char32_t(b) : char32_t(next++)] = uint8_t(b);
        }
        return t;
    }();
    return table;
}

// One character outside the table fails the whole token, while an empty token gives empty bytes
// and no failure.
std::optional<QByteArray> decodeToken(const QString &token)
{
    QByteArray out;
    const auto &table = byteOfCharacter();
    for (char32_t c : token.toUcs4()) {
        auto it = table.find(c);
        if (it == table.end())
            return std::nullopt;
        out.append(char(it->second));
    }
    return out;
}

Result<QJsonObject> jsonObject(const QByteArray &bytes, const char *file)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return refused(QStringLiteral("%1 is not a JSON object").arg(QLatin1String(file)));
    return doc.object();
}

} // namespace

Result<WhisperTokenizer> WhisperTokenizer::load(const QString &folder)
{
    QByteArray contents[2];
    const char *names[2] = {"vocab.json", "added_tokens.json"};
    for (int i = 0; i < 2; ++i) {
        QFile file(QDir(folder).filePath(QLatin1String(names[i])));
        if (!file.exists())
            return Failure::of(ErrorKind::notFound, QStringLiteral("tokenizer: no %1").arg(QLatin1String(names[i])));
        // Far above the real files' size (a megabyte): a larger one is not a vocabulary.
        if (file.size() > 64 * 1024 * 1024 || !file.open(QIODevice::ReadOnly))
            return refused(QStringLiteral("cannot read %1").arg(QLatin1String(names[i])));
        contents[i] = file.readAll();
    }
    return fromJson(contents[0], contents[1]);
}

Result<WhisperTokenizer> WhisperTokenizer::fromJson(const QByteArray &vocabulary, const QByteArray &added)
{
    auto ordinary = jsonObject(vocabulary, "vocab.json");
    if (!ordinary)
        return ordinary.failure();
    auto marks = jsonObject(added, "added_tokens.json");
    if (!marks)
        return marks.failure();
    if (ordinary->size() + marks->size() > kMaxTokens)
        return refused(QStringLiteral("too many tokens"));

    WhisperTokenizer tokenizer;
    const qsizetype total = ordinary->size() + marks->size();
    tokenizer.m_bytes.resize(size_t(total));
    // There are as many ids as entries, each below the total and none used twice, so no gap can
    // remain: three entries can only fill 0, 1 and 2.
    std::vector<bool> seen(size_t(total), false);
    std::map<QString, int> markIds;
    for (const QJsonObject *object : {&*ordinary, &*marks}) {
        const bool isMark = object == &*marks;
        for (auto it = object->begin(); it != object->end(); ++it) {
            // A value that is no number becomes -1 and fails the range test; 3.5 passes the range
            // but fails the floor test. Both run on the double, because casting one that int
            // cannot hold is undefined.
            const double value = it->isDouble() ? it->toDouble() : -1;
            if (!(value >= 0 && value < double(total)) || std::floor(value) != value)
                return refused(QStringLiteral("token %1 has an id out of range").arg(it.key()));
            const int id = int(value);
            if (seen[size_t(id)])
                return refused(QStringLiteral("id %1 is given twice").arg(id));
            seen[size_t(id)] = true;
            // The end-of-text mark is also listed among the ordinary tokens.
            if (isMark || (it.key().startsWith(QLatin1String("<|")) && it.key().endsWith(QLatin1String("|>")))) {
                // The slot of this id in m_bytes stays empty.
                markIds[it.key()] = id;
                continue;
            }
            std::optional<QByteArray> bytes = decodeToken(it.key());
            if (!bytes)
                return refused(QStringLiteral("token %1 is not byte-level text").arg(it.key()));
            tokenizer.m_bytes[size_t(id)] = std::move(*bytes);
        }
    }

    // An absent name gives -1, which the check after the lookups refuses.
    const auto mark = [&](const char *name) {
        auto it = markIds.find(QLatin1String(name));
        return it == markIds.end() ? -1 : it->second;
    };
    Marks &m = tokenizer.m_marks;
    m.startOfTranscript = mark("<|startoftranscript|>");
    m.english = mark("<|en|>");
    m.transcribe = mark("<|transcribe|>");
    m.noTimestamps = mark("<|notimestamps|>");
    m.endOfText = mark("<|endoftext|>");
    // Either name is accepted for this mark; the first wins when both are present.
    m.noSpeech = mark("<|nospeech|>") >= 0 ? mark("<|nospeech|>") : mark("<|nocaptions|>");
    m.timestampBegin = mark("<|0.00|>");
    for (int id : {m.startOfTranscript, m.english, m.transcribe, m.noTimestamps, m.endOfText, m.noSpeech, m.timestampBegin}) {
        if (id < 0)
            return refused(QStringLiteral("a control token is missing"));
    }
    // Ordinary tokens come first, then the marks; the timestamps are the last marks, in order.
    for (const auto &[name, id] : markIds) {
        // isText compares with endOfText alone, so a mark below it would pass for text.
        if (id < m.endOfText)
            return refused(QStringLiteral("control token %1 lies among the text tokens").arg(name));
    }
    // With 51866 tokens in all, the first timestamp must have id 51866 - 1501 = 50365.
    if (m.timestampBegin + kTimestampCount != total)
        return refused(QStringLiteral("the timestamp tokens are not the last ones"));
    for (int i = 0; i < kTimestampCount; i += 1) {
        // Two fixed decimals match the names' spelling: i = 75 gives 1.50, not 1.5. Since each
        // name must sit at timestampBegin + i, an id's distance from timestampBegin gives its
        // time.
        const QString name = QStringLiteral("<|%1|>").arg(i * 0.02, 0, 'f', 2);
        if (mark(name.toLatin1().constData()) != m.timestampBegin + i)
            return refused(QStringLiteral("timestamp token %1 is out of place").arg(name));
    }
    return tokenizer;
}

const QByteArray &WhisperTokenizer::bytes(int id) const
{
    // Gives the returned reference something lasting to point to when the id has no text.
    static const QByteArray none;
    return isText(id) && size_t(id) < m_bytes.size() ? m_bytes[size_t(id)] : none;
}

QString WhisperTokenizer::text(const std::vector<int> &ids) const
{
    // Bytes are joined before decoding because a character may be split between tokens: é is C3
    // A9, and each half decoded alone would be invalid UTF-8.
    QByteArray utf8;
    for (int id : ids)
        utf8.append(bytes(id));
    return QString::fromUtf8(utf8);
}

} // namespace vellory::ml
