// Bits kept without their reasons get them from one look at their memo alone, once a run;
// bits that have them, memos without a record and unreadable files are left as they are.
#include "model_fixture.h"

#include "analysis/goodbits/good_bit_rules.h"
#include "analysis/goodbits/second_feature_meter.h"
#include "fixtures/audio_fixtures.h"
#include "model/app_services.h"
#include "model/study/reason_rework.h"
#include "support/fake_listener.h"

#include <QTemporaryDir>
#include <qcoro/qcorotask.h>

namespace vellory::testing {
namespace {

// An opening tune, then one phrase played three times louder each time, 8 s apart.
bool writeReworkTakes(const QString &path)
{
    const int rate = 22050;
    std::vector<float> samples = toneSequence({293.66, 349.23, 440.0, 277.18}, 80, 0.5, rate);
    for (const double level : {0.2, 0.45, 0.9}) {
        // At 22050 samples a second this is 176400 zeros, enough silence to set each take apart
        // from what comes before it. One more stretch after the loop closes the last take.
        samples.insert(samples.end(), size_t(8 * rate), 0.0f);
        const std::vector<float> take = toneSequence({220.0, 261.63, 329.63, 392.0}, 25, level, rate);
        samples.insert(samples.end(), take.cbegin(), take.cend());
    }
    samples.insert(samples.end(), size_t(8 * rate), 0.0f);
    return fixtures::writeWav(path, samples, rate);
}

// Keeps start, end and score and leaves both optional fields empty. The tests use it to make bits
// that lack their reasons, and to compare two lists by their marks alone.
std::vector<GoodBit> reworkBare(const std::vector<GoodBit> &bits)
{
    std::vector<GoodBit> out;
    for (const GoodBit &bit : bits)
        out.push_back(GoodBit{bit.start, bit.end, bit.score, std::nullopt, std::nullopt});
    return out;
}

// Each test puts bits into the fake listener, runs fillMissingReasons to its end and reads the
// listener again. The ids already looked at are kept in reasonsReworked(), outside the model, so
// they outlive it and have to be emptied around every test.
class ReasonReworkTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // An id left by an earlier test would make fillMissingReasons pass over the memo here.
        reasonsReworked().clear();
    }
    void TearDown() override
    {
        reasonsReworked().clear();
        ModelTest::TearDown();
    }
    // Inserting replaces the record the id had, which is how the first test strips the reasons a
    // second time.
    void keep(AppModel &m, const QString &id, std::vector<GoodBit> bits)
    {
        GoodBitRecord record;
        record.bits = std::move(bits);
        test::fake(m.listener()).goodBits().insert(id, record);
    }
    QTemporaryDir folder;
};

TEST_F(ReasonReworkTest, BitsKeptWithoutReasonsGetThemOnceAndDoNotMove)
{
    const QString path = folder.filePath(QStringLiteral("takes.wav"));
    ASSERT_TRUE(writeReworkTakes(path));
    const QStringList labels{QStringLiteral("Vocals"), QStringLiteral("Keys")};
    ChromaGoodBitFinder finder;
    const auto load = [](const QString &file) { return SecondFeatureMeter::load(file); };
    // The bits come from the real finder on the written file, so their places fit the sound that
    // fillMissingReasons looks at later. Hand-made bits might match no phrase in it.
    const Result<std::vector<GoodBit>> found = findGoodBits(path, {}, labels, load, finder);
    ASSERT_TRUE(found.ok());
    ASSERT_FALSE(found.value().empty()) << "the finder marks the takes";

    Memo takes = memo(QStringLiteral("takes"), QStringLiteral("Takes"), 0, 193);
    takes.url = path;
    AppModel &m = make({takes});
    // The labels kept for the memo are the ones the finder was given above.
    test::fake(m.listener()).keptLabels().insert(takes.id, labels);
    keep(m, takes.id, reworkBare(found.value()));

    QCoro::waitFor(fillMissingReasons(m, takes));
    const std::vector<GoodBit> filled = m.listener().goodBits().value(takes.id).bits;
    EXPECT_TRUE(reasonsReworked().contains(takes.id));
    // Both sides are stripped before comparing, so the new reasons do not count as a difference
    // but a moved start, end or score would.
    EXPECT_EQ(reworkBare(filled), reworkBare(found.value())) << "the marks themselves stay";
    for (const GoodBit &bit : filled)
        EXPECT_TRUE(bit.why.has_value()) << bit.start;

    // Once a run: stripped again, the memo is not looked at again.
    keep(m, takes.id, reworkBare(found.value()));
    QCoro::waitFor(fillMissingReasons(m, takes));
    EXPECT_EQ(m.listener().goodBits().value(takes.id).bits, reworkBare(found.value()));
}

TEST_F(ReasonReworkTest, NothingRunsWithEveryReasonKeptOrNoRecordAndAnUnreadableFileChangesNothing)
{
    Memo kept = memo(QStringLiteral("kept"), QStringLiteral("Kept"));
    // No file is written at this path. The memo must be left alone because its one bit has its
    // reason, before the recording matters.
    kept.url = folder.filePath(QStringLiteral("missing.wav"));
    Memo none = memo(QStringLiteral("none"), QStringLiteral("None"));
    Memo unreadable = memo(QStringLiteral("gone"), QStringLiteral("Gone"));
    unreadable.url = folder.filePath(QStringLiteral("gone.wav"));
    AppModel &m = make({kept, none, unreadable});
    // The last field is empty, yet the bit counts as complete: having its why is enough.
    const GoodBit withWhy{30, 55, 0.9, GoodBitWhy{{{100, 125}}, 1, 0.9, 1, 1}, std::nullopt};
    keep(m, kept.id, {withWhy});
    keep(m, unreadable.id, {GoodBit{30, 55, 0.9, std::nullopt, std::nullopt}});

    QCoro::waitFor(fillMissingReasons(m, kept));
    QCoro::waitFor(fillMissingReasons(m, none));
    EXPECT_FALSE(reasonsReworked().contains(kept.id)) << "every reason is kept";
    EXPECT_FALSE(reasonsReworked().contains(none.id)) << "no record";
    EXPECT_FALSE(m.listener().goodBits().contains(none.id));

    // A look that fails still uses up the run's one try, so the id is remembered while the bit
    // stays as it was, without a reason.
    QCoro::waitFor(fillMissingReasons(m, unreadable));
    EXPECT_TRUE(reasonsReworked().contains(unreadable.id));
    EXPECT_EQ(m.listener().goodBits().value(unreadable.id).bits,
              (std::vector<GoodBit>{GoodBit{30, 55, 0.9, std::nullopt, std::nullopt}}));
}

} // namespace
} // namespace vellory::testing
