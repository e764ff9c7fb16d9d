// The speech model's own file readers: what they accept and every kind of header or vocabulary
// they refuse.
#include "platform/ml/log_mel.h"
#include "platform/ml/safetensors.h"
#include "platform/ml/whisper_tokenizer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <fcntl.h>
#include <sys/stat.h>

namespace vellory::ml {
namespace {

// Builds a file image: an eight-byte length, the header text, then dataBytes zero bytes. The
// length is the header's real size unless claimedLength is nonzero, so a case can make the length
// field lie while the rest stays as it is.
QByteArray weightFile(const QByteArray &header, int dataBytes, quint64 claimedLength = 0)
{
    QByteArray bytes(8, '\0');
    const quint64 length = claimedLength ? claimedLength : quint64(header.size());
    // The length goes out least significant byte first: 300, which is 0x012c, becomes 2c 01 and
    // six zero bytes.
    for (int i = 0; i < 8; ++i)
        bytes[i] = char((length >> (8 * i)) & 0xff);
    return bytes + header + QByteArray(dataBytes, '\0');
}

TEST(Safetensors, ReadsEveryElementTypeAsFloats)
{
    // Offsets count from the end of the header: two 4-byte floats fill 0 to 8, three halves 8 to
    // 14, one bf16 14 to 16. No zero data is asked for, because the 16 real bytes are appended
    // below in that same order.
    QByteArray file = weightFile(R"({"__metadata__":{"format":"pt"},"w":{"dtype":"F32","shape":[2],"data_offsets":[0,8]},)"
                                 R"("h":{"dtype":"F16","shape":[3],"data_offsets":[8,14]},"b":{"dtype":"BF16","shape":[1],"data_offsets":[14,16]}})",
                                 0);
    const float w[2] = {1.5f, -2.0f};
    file.append(reinterpret_cast<const char *>(w), 8);
    // 0xc100 has the sign set, exponent 16 - 15 = 1 and fraction 0.25, hence -2.5. 0x0001 is the
    // smallest subnormal half, and 0x3f80 is the upper half of the 32-bit pattern of 1.0. The
    // first three belong to h and the last to b.
    for (quint16 h : {quint16(0x3c00), quint16(0xc100), quint16(0x0001), quint16(0x3f80)}) // 1, -2.5, 2^-24; bf16 1
        file.append(char(h & 0xff)).append(char(h >> 8));
    auto read = SafetensorsFile::fromBytes(file);
    ASSERT_TRUE(read) << read.error().toStdString();
    EXPECT_EQ(read->floats("w", {2}).value(), (std::vector<float>{1.5f, -2.0f}));
    EXPECT_EQ(read->floats("h", {3}).value(), (std::vector<float>{1.0f, -2.5f, std::ldexp(1.0f, -24)}));
    EXPECT_EQ(read->floats("b", {1}).value(), (std::vector<float>{1.0f}));
    // {1, 2} holds as many elements as the stored {2}, so a reader that compared element counts
    // alone would let this through.
    EXPECT_FALSE(read->floats("w", {1, 2})) << "a shape other than the one asked for";
    EXPECT_FALSE(read->floats("x", {2})) << "no such tensor";
}

TEST(Safetensors, RefusesEveryMalformedHeader)
{
    // A valid entry body without its braces: two floats of four bytes fill the range 0 to 8. Cases
    // wrap it to add a field or to supply too little data.
    const char *entry = R"("dtype":"F32","shape":[2],"data_offsets":[0,8])";
    struct Case
    {
        const char *why;
        QByteArray file;
    };
    // Several cases keep the rest of the header consistent so that the named defect is what
    // counts. The I64 range has the right eight bytes for one element; the three-float shape has
    // twelve data bytes but a range of eight; the overlapping tensors each fit their own range and
    // the data. The huge shape multiplies to 2^48 elements, which would wrap to 0 in 32-bit
    // arithmetic.
    const Case cases[] = {
        {"shorter than its length field", QByteArray(5, '\0')},
        {"a length past the file", weightFile(R"({})", 0, 1000)},
        {"a length over the bound", weightFile(R"({})", 0, SafetensorsFile::kMaxHeaderBytes + 1)},
        {"not JSON", weightFile(R"({"w":)", 8)},
        {"not an object", weightFile(R"([1,2])", 8)},
        {"an entry not an object", weightFile(R"({"w":3})", 8)},
        {"an unknown element type", weightFile(R"({"w":{"dtype":"I64","shape":[1],"data_offsets":[0,8]}})", 8)},
        {"a field missing", weightFile(R"({"w":{"dtype":"F32","shape":[2]}})", 8)},
        {"a field too many", weightFile(QByteArray(R"({"w":{)") + entry + R"(,"x":1}})", 8)},
        {"a negative dimension", weightFile(R"({"w":{"dtype":"F32","shape":[-2],"data_offsets":[0,8]}})", 8)},
        {"a fractional dimension", weightFile(R"({"w":{"dtype":"F32","shape":[2.5],"data_offsets":[0,8]}})", 8)},
        {"a shape that does not fill its range", weightFile(R"({"w":{"dtype":"F32","shape":[3],"data_offsets":[0,8]}})", 12)},
        {"a range past the data", weightFile(QByteArray("{\"w\":{") + entry + "}}", 4)},
        {"a range backwards", weightFile(R"({"w":{"dtype":"F32","shape":[0],"data_offsets":[8,0]}})", 8)},
        {"overlapping ranges", weightFile(R"({"w":{"dtype":"F32","shape":[2],"data_offsets":[0,8]},"v":{"dtype":"F16","shape":[2],"data_offsets":[6,10]}})", 10)},
        {"a huge shape", weightFile(R"({"w":{"dtype":"F32","shape":[65536,65536,65536],"data_offsets":[0,8]}})", 8)},
        {"metadata not an object", weightFile(R"({"__metadata__":[1]})", 0)},
    };
    for (const Case &c : cases) {
        auto read = SafetensorsFile::fromBytes(c.file);
        EXPECT_FALSE(read) << c.why;
        // The kind is looked at after a refusal; a file wrongly accepted has already been
        // reported, and the loop goes on to the next case.
        if (!read)
            EXPECT_EQ(read.kind(), ErrorKind::undecodable) << c.why;
    }
}

// A zero dimension makes the element count zero, as in 0 * 4, and the range [0,0] matches it. Both
// tensors name that same empty range, which must not count as an overlap, and the file ends right
// after its header.
TEST(Safetensors, AnEmptyTensorReadsAsNoFloats)
{
    const QByteArray file = weightFile(R"({"e":{"dtype":"F32","shape":[0,4],"data_offsets":[0,0]},)"
                                       R"("h":{"dtype":"F16","shape":[0],"data_offsets":[0,0]}})",
                                       0);
    auto read = SafetensorsFile::fromBytes(file);
    ASSERT_TRUE(read) << read.error().toStdString();
    EXPECT_TRUE(read->floats("e", {0, 4}).value().empty());
    EXPECT_TRUE(read->floats("h", {0}).value().empty());
}

// Two tensors of 64 K floats each, every float `fill`.
QByteArray twoTensorFile(float fill)
{
    // Must agree with the numbers written in the header: 65536 floats of 4 bytes are 262144 bytes,
    // where a ends and b begins, and the two together end at 524288.
    constexpr int n = 65536;
    QByteArray file = weightFile(QByteArray(R"({"a":{"dtype":"F32","shape":[65536],"data_offsets":[0,262144]},)"
                                            R"("b":{"dtype":"F32","shape":[65536],"data_offsets":[262144,524288]}})"),
                                 0);
    const std::vector<float> values(2 * n, fill);
    file.append(reinterpret_cast<const char *>(values.data()), qsizetype(values.size() * 4));
    return file;
}

// Truncates an existing file in place instead of replacing it, so a reader that already has it
// open sees the change. The bytes are flushed when f is destroyed, before the caller goes on. A
// failed ASSERT leaves this helper but not the calling test.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Dates the file an hour back, so a rewrite in the same clock tick still shows as a change.
void ageFile(const QString &path)
{
    // Access and modification time, in that order, both 3600 seconds before now.
    const struct timespec times[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

TEST(Safetensors, AFileChangedAfterItWasOpenedIsRefusedNeverRead)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("model.safetensors"));
    struct Case
    {
        const char *why;
        QByteArray rewrite;
    };
    const Case cases[] = {
        {"cut short", twoTensorFile(1.0f).left(1000)},
        {"cut to nothing", QByteArray()},
        {"rewritten to the same size", twoTensorFile(2.0f)},
        {"rewritten longer", twoTensorFile(2.0f) + QByteArray(4096, '\0')},
    };
    // The order carries the test: write, age, open, read a, rewrite, read b. Reading a first
    // proves that the file was good when opened, so the refusal of b comes from the rewrite. In
    // the same-size case the length cannot give the change away, but the modification time jumps
    // from an hour ago to now.
    for (const Case &c : cases) {
        writeBytes(path, twoTensorFile(1.0f));
        ageFile(path);
        auto file = SafetensorsFile::open(path);
        ASSERT_TRUE(file) << c.why;
        EXPECT_EQ(file->floats("a", {65536}).value().front(), 1.0f) << c.why;
        writeBytes(path, c.rewrite);
        auto b = file->floats("b", {65536});
        EXPECT_FALSE(b) << c.why;
        if (!b) {
            // A changed file is a failed read, kept apart from the undecodable kind that malformed
            // headers give.
            EXPECT_EQ(b.kind(), ErrorKind::readFailed) << c.why;
        }
    }
}

TEST(Safetensors, AFileRewrittenFromAnotherThreadDuringALoadIsRefusedNeverACrash)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("model.safetensors"));
    writeBytes(path, twoTensorFile(1.0f));
    ageFile(path);
    const QByteArray other = twoTensorFile(2.0f);
    std::atomic<bool> done{false};
    std::atomic<int> rewrites{0};
    // The thread uses path, other, done and rewrites by reference, so it has to be joined before
    // they go out of scope. No ASSERT stands between here and the join: its early return would
    // destroy a joinable thread, which terminates the program.
    std::thread writer([&] {
        // Truncates and writes over the file, as a copy over it does, again and again.
        while (!done.load()) {
            QFile f(path);
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                f.write(other.left(other.size() / 3));
                // Pushes the first third out of QFile's buffer, so a load can meet a partly
                // written file as well as an empty one.
                f.flush();
                f.write(other.mid(other.size() / 3));
            }
            ++rewrites;
        }
    });
    // On a busy machine the writer may not run for a while: the loads go on, 200 at least, until
    // one meets a rewrite (or ten seconds pass).
    while (rewrites.load() == 0)
        std::this_thread::yield();
    const QDeadlineTimer bound(10'000);
    int refused = 0, whole = 0;
    for (int round = 0; round < 200 || (refused == 0 && !bound.hasExpired()); ++round) {
        auto file = SafetensorsFile::open(path);
        // A load can fail at opening, when the header is cut or absent, or later at reading a
        // tensor; both count as refused.
        if (!file) {
            ++refused;
            continue;
        }
        bool ok = true;
        for (const char *name : {"a", "b"})
            ok = ok && file->floats(name, {65536}).ok();
        ok ? ++whole : ++refused;
    }
    // Has to come before the join, since the writer loops until it sees this flag.
    done = true;
    writer.join();
    // Each round adds one to exactly one of the two counters. How many loads came through whole is
    // left open, as that depends on scheduling.
    EXPECT_GE(refused + whole, 200);
    EXPECT_GT(refused, 0) << "the rewrites never reached a load";
}

// A vocabulary of `words` plus <|endoftext|>, and control tokens after it.
struct Files
{
    QJsonObject vocabulary, marks;
};

// Ids run on without a gap across both objects: 0 to 3 for the words, 4 for <|endoftext|>, 5 to 9
// for the named marks, and timestamps from 10. The tests below rely on these numbers.
Files smallTokenizer()
{
    Files f;
    int id = 0;
    // Tokens are spelled in the byte-level alphabet, where a printable character stands for each
    // byte: Ġ is the space, and Ã© is the two bytes c3 a9, the UTF-8 form of é.
    for (const char *token : {"a", "b", "Ġthe", "Ã©"})
        f.vocabulary.insert(QString::fromUtf8(token), id++);
    f.vocabulary.insert("<|endoftext|>", id++);
    for (const char *name : {"<|startoftranscript|>", "<|en|>", "<|transcribe|>", "<|nospeech|>", "<|notimestamps|>"})
        f.marks.insert(name, id++);
    // Names carry two decimals in steps of 0.02: i = 0 gives <|0.00|> with id 10, and i = 1 gives
    // <|0.02|> with id 11.
    for (int i = 0; i < WhisperTokenizer::kTimestampCount; ++i)
        f.marks.insert(QStringLiteral("<|%1|>").arg(i * 0.02, 0, 'f', 2), id++);
    return f;
}

Result<WhisperTokenizer> tokenizerOf(const Files &f)
{
    return WhisperTokenizer::fromJson(QJsonDocument(f.vocabulary).toJson(), QJsonDocument(f.marks).toJson());
}

TEST(WhisperTokenizer, DecodesByteLevelTokensAndFindsItsMarksByName)
{
    auto tokenizer = tokenizerOf(smallTokenizer());
    ASSERT_TRUE(tokenizer) << tokenizer.error().toStdString();
    // Ids 0, 2 and 3 give a, a space with the, and é; 4 and 5 are marks and add nothing.
    EXPECT_EQ(tokenizer->text({0, 2, 3, 4, 5}), QString::fromUtf8("a theé")) << "marks have no text";
    const auto &m = tokenizer->marks();
    EXPECT_EQ(m.endOfText, 4);
    EXPECT_EQ(m.startOfTranscript, 5);
    EXPECT_EQ(m.timestampBegin, 10);
    // Id 1510 is the mark 1500 steps of 0.02 after the first, <|30.00|>.
    EXPECT_TRUE(tokenizer->isTimestamp(10 + 1500));
    EXPECT_FALSE(tokenizer->isText(m.endOfText));
}

TEST(WhisperTokenizer, RefusesOddEntries)
{
    struct Case
    {
        const char *why;
        std::function<void(Files &)> change;
    };
    // The changes avoid tripping a second rule where they can. Removing b frees id 1 for the odd
    // token, so no id is given twice, and the two timestamps swap ids 11 and 12, so the set of ids
    // stays the same and their order alone is wrong. Since a's proper id is 0, cutting 0.5 down or
    // parsing the string would yield a plausible id.
    const Case cases[] = {
        {"an id given twice", [](Files &f) { f.vocabulary.insert("c", 1); }},
        {"an id out of range", [](Files &f) { f.vocabulary.insert("c", 99999); }},
        {"a negative id", [](Files &f) { f.vocabulary["a"] = -1; }},
        {"a fractional id", [](Files &f) { f.vocabulary["a"] = 0.5; }},
        {"an id that is not a number", [](Files &f) { f.vocabulary["a"] = "0"; }},
        {"a token outside the byte alphabet", [](Files &f) { f.vocabulary.insert(QString::fromUtf8("日"), 1); f.vocabulary.remove("b"); }},
        {"a control token missing", [](Files &f) { f.marks.remove("<|transcribe|>"); }},
        {"a timestamp out of place", [](Files &f) { f.marks["<|0.02|>"] = 12; f.marks["<|0.04|>"] = 11; }},
    };
    for (const Case &c : cases) {
        // Each case changes a fresh, valid set, so defects do not add up from one case to the
        // next.
        Files f = smallTokenizer();
        c.change(f);
        auto tokenizer = tokenizerOf(f);
        EXPECT_FALSE(tokenizer) << c.why;
        if (!tokenizer)
            EXPECT_EQ(tokenizer.kind(), ErrorKind::undecodable) << c.why;
    }
    EXPECT_FALSE(WhisperTokenizer::fromJson("[]", "{}")) << "not objects";
    EXPECT_FALSE(WhisperTokenizer::fromJson("{", "{}")) << "not JSON";
}

TEST(LogMel, FiltersComputedAsTheReferenceDoesMatchTheOnesModelsShip)
{
    // The Slaney filters as the reference writes them into preprocessor files: the 2nd filter
    // of 80 over a 400-point transform at 16 kHz peaks at its bin 2 (80 Hz).
    const std::vector<float> filters = LogMel::slaneyFilters(80, 400, 16000);
    // The filters lie row after row, each with 400 / 2 + 1 = 201 bins spaced 16000 / 400 = 40 Hz
    // apart. The indexing below depends on this size, so a mismatch stops the test here.
    ASSERT_EQ(filters.size(), 80u * 201u);
    EXPECT_NEAR(filters[1], 0.02486259490251541, 1e-6) << "the first filter at 40 Hz";
    for (int m = 0; m < 80; ++m) {
        const auto row = filters.begin() + m * 201;
        EXPECT_GT(*std::max_element(row, row + 201), 0.0f) << "filter " << m << " is not empty";
    }
    auto settings = LogMel::fromConfig(R"({"n_fft":400,"hop_length":160,"feature_size":80,"sampling_rate":16000,"chunk_length":30})");
    ASSERT_TRUE(settings);
    // 30 seconds at 16000 samples a second, with a hop of 160, make 480000 / 160 = 3000 frames.
    EXPECT_EQ(settings->frames(), 3000);
    const std::vector<float> silence(16000, 0.0f);
    const std::vector<float> mel = settings->compute(silence.data(), silence.size());
    // One second of input still fills all 3000 frames of the 30-second window.
    ASSERT_EQ(mel.size(), 80u * 3000u);
    // The floor is a base-10 logarithm of -10, and the scaling (x + 4) / 4 turns it into -1.5.
    EXPECT_FLOAT_EQ(mel.front(), (-10.0f + 4.0f) / 4.0f) << "silence sits at the floor";
    EXPECT_FALSE(LogMel::fromConfig(R"({"n_fft":400})")) << "sizes missing";
    // The sizes are complete here, but the supplied filter table is one row of one value instead
    // of 80 rows of 201.
    EXPECT_FALSE(LogMel::fromConfig(R"({"n_fft":400,"hop_length":160,"feature_size":80,"sampling_rate":16000,"mel_filters":[[1]]})"));
}

} // namespace
} // namespace vellory::ml
