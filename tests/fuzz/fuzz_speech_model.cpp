// Mutated speech model files (the weight file's header and data, the tokenizer's vocabulary and
// control tokens) through their readers: a clear refusal or a value whose every part can be
// read, never a crash, a hang or a huge allocation.
#include "fuzz/fuzz_support.h"
#include "platform/app_identity.h"
#include "platform/ml/safetensors.h"
#include "platform/ml/whisper_tokenizer.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstring>

// Builds a weight file, a vocabulary and a set of control tokens in memory, checks that they
// decode, then runs mutations of each through `readWeights` or `readTokenizer`. The tokenizer
// needs two inputs, so the one that is not mutated stays the good seed. The two must fit together:
// `main` counts the vocabulary's entries and starts the control token ids there. A check returns
// an empty string for a pass, and a refusal passes only if it gives a reason.
const char vellory::kBundleIdentifier[] = "local.vellory.Vellory";

using namespace vellory;

namespace {

// Three small tensors, one of each element type, in the layout's byte order.
QByteArray weightsSeed()
{
    const QByteArray header = R"({"__metadata__":{"format":"pt"},)"
                              R"("a":{"dtype":"F32","shape":[2,3],"data_offsets":[0,24]},)"
                              R"("b":{"dtype":"F16","shape":[4],"data_offsets":[24,32]},)"
                              R"("c":{"dtype":"BF16","shape":[2,2],"data_offsets":[32,40]}})";
    QByteArray bytes(8, '\0');
    const quint64 length = quint64(header.size());
    // The header's length comes first, lowest byte first: 300 is 0x012c and gives 2c 01 and six
    // zero bytes.
    for (int i = 0; i < 8; ++i)
        bytes[i] = char((length >> (8 * i)) & 0xff);
    bytes += header;
    // Six floats from -1.0 to 1.5 fill the 24 bytes the header gives to "a". The counts here and
    // the offsets above have to change together.
    for (int i = 0; i < 6; ++i) {
        const float f = 0.5f * float(i) - 1.0f;
        bytes.append(reinterpret_cast<const char *>(&f), 4);
    }
    // As half floats these are 1, -1, the smallest subnormal and infinity, so the conversion meets
    // its edge cases.
    for (quint16 h : {quint16(0x3c00), quint16(0xbc00), quint16(0x0001), quint16(0x7c00)})
        bytes.append(char(h & 0xff)).append(char(h >> 8));
    for (quint16 h : {quint16(0x3f80), quint16(0x4000), quint16(0xc000), quint16(0x0000)})
        bytes.append(char(h & 0xff)).append(char(h >> 8));
    return bytes;
}

// A byte-level vocabulary of the 256 bytes and a few merges, with its end-of-text mark.
QByteArray vocabularySeed()
{
    QJsonObject vocabulary;
    int next = 256;
    // Bytes without a printable character take the next code point from 256 up. The space, 32, is
    // the 33rd of them and becomes 288, the "Ġ" that starts three of the merges below.
    for (int b = 0; b < 256; ++b) {
        const bool printable = (b >= '!' && b <= '~') || (b >= 0xA1 && b <= 0xAC) || (b >= 0xAE && b <= 0xFF);
        vocabulary.insert(QString(QChar(printable ? b : next++)), b);
    }
    int id = 256;
    for (const char *merged : {"Ġthe", "Ġriver", "ing", "Ġto"})
        vocabulary.insert(QString::fromUtf8(merged), id++);
    vocabulary.insert(QStringLiteral("<|endoftext|>"), id);
    return QJsonDocument(vocabulary).toJson(QJsonDocument::Compact);
}

QByteArray marksSeed(int firstId)
{
    QJsonObject marks;
    int id = firstId;
    for (const char *name : {"<|startoftranscript|>", "<|en|>", "<|translate|>", "<|transcribe|>", "<|nospeech|>",
                             "<|notimestamps|>"})
        marks.insert(QLatin1String(name), id++);
    // Two decimals keep the names apart: i = 1 is written as 0.02 and i = 50 as 1.00.
    for (int i = 0; i < ml::WhisperTokenizer::kTimestampCount; ++i)
        marks.insert(QStringLiteral("<|%1|>").arg(i * 0.02, 0, 'f', 2), id++);
    return QJsonDocument(marks).toJson(QJsonDocument::Compact);
}

QString readWeights(const QByteArray &input)
{
    auto file = ml::SafetensorsFile::fromBytes(input);
    if (!file)
        return file.error().isEmpty() ? QStringLiteral("a refusal without a reason") : QString();
    size_t lastEnd = 0;
    std::vector<const ml::StoredTensor *> byPlace;
    for (const ml::StoredTensor &t : file->tensors())
        byPlace.push_back(&t);
    // In order of place, comparing each tensor with the end of the one before it finds any
    // overlap. Tensors that touch are fine.
    std::sort(byPlace.begin(), byPlace.end(), [](auto *a, auto *b) { return a->begin < b->begin; });
    for (const ml::StoredTensor *t : byPlace) {
        if (t->begin < lastEnd || t->end > size_t(input.size()))
            return QStringLiteral("tensor %1 overlaps another or lies outside the file").arg(QString::fromStdString(t->name));
        lastEnd = t->end;
        // Asks with the tensor's own shape, so a mismatch cannot excuse a refusal; "a" must give 2
        // * 3 = 6 values.
        auto values = file->floats(t->name, t->shape);
        if (!values || values->size() != size_t(ml::elementCount(t->shape)))
            return QStringLiteral("tensor %1 accepted but unreadable").arg(QString::fromStdString(t->name));
    }
    return QString();
}

QString readTokenizer(const QByteArray &vocabulary, const QByteArray &marks)
{
    auto tokenizer = ml::WhisperTokenizer::fromJson(vocabulary, marks);
    if (!tokenizer)
        return tokenizer.error().isEmpty() ? QStringLiteral("a refusal without a reason") : QString();
    const ml::WhisperTokenizer::Marks &m = tokenizer->marks();
    for (int id : {m.startOfTranscript, m.english, m.transcribe, m.noTimestamps, m.endOfText, m.noSpeech, m.timestampBegin}) {
        if (id < 0 || id >= tokenizer->size() || tokenizer->isText(id))
            return QStringLiteral("a control token outside the vocabulary or among its text");
    }
    std::vector<int> all;
    // Two ids beyond each end go in as well, as `text` has to cope with ids outside the
    // vocabulary. The text itself is not judged.
    for (int id = -2; id < tokenizer->size() + 2; ++id)
        all.push_back(id);
    tokenizer->text(all);
    return QString();
}

} // namespace

int main(int argc, char **argv)
{
    const fuzz::Options options = fuzz::parseOptions(argc, argv, 400);
    fuzz::ThrowAwayHome home;
    QCoreApplication app(argc, argv);
    const QByteArray vocabulary = vocabularySeed();
    // The vocabulary's ids have no gap: 0 to 255 for the bytes, four merges, and the end mark at
    // 260. Its size, 261, is therefore the first free id.
    const int firstMark = int(QJsonDocument::fromJson(vocabulary).object().size());
    const QByteArray marks = marksSeed(firstMark);
    if (!ml::SafetensorsFile::fromBytes(weightsSeed()) || !ml::WhisperTokenizer::fromJson(vocabulary, marks))
        return fuzz::failure("fuzz_speech_model", -1, QStringLiteral("a seed does not decode"), vocabulary);
    const std::vector<fuzz::Kind> kinds{
        {"weights", weightsSeed(), readWeights},
        {"vocabulary", vocabulary, [&](const QByteArray &input) { return readTokenizer(input, marks); }},
        {"control tokens", marks, [&](const QByteArray &input) { return readTokenizer(vocabulary, input); }},
    };
    return fuzz::runKinds("fuzz_speech_model", options, kinds, [] {});
}
