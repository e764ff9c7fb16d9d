// Unpacking archives that came from outside: whatever they hold, nothing lands outside the
// destination, refused entries are named, and a bomb or a cut-off file ends cleanly.
#include "fixtures/audio_fixtures.h"
#include "fixtures/zip_maker.h"
#include "platform/zip_reader.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace vellory {
namespace {

using fixtures::ZipEntry;

ZipEntry file(const QByteArray &name, const QByteArray &content = "x")
{
    return ZipEntry{name, content};
}

// Paths below root, folders included, sorted so that two listings can be compared. Hidden and
// System bring in dot files and dangling links, so a leftover of either kind cannot go unseen.
QStringList treeOf(const QString &root)
{
    QStringList paths;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths.append(it.next().mid(root.size() + 1));
    paths.sort();
    return paths;
}

TEST(ZipReader, HostileAndOddArchives)
{
    // For a link entry the content is the path it points to.
    ZipEntry link{"link", "/tmp"};
    link.symlink = true;
    ZipEntry cp437{"caf\x82.m4a", "x"}; // "café" in the old DOS code page
    // With the flag off, the reader must take the name's bytes for the old code page; byte 0x82
    // then becomes the é expected in the table.
    cp437.utf8Flag = false;
    // Every row expects ok to be true: a refused entry is named and the rest still unpacks. A
    // refused path is listed by its last part, so a/../../escape2.m4a appears as escape2.m4a. The
    // Mac clutter is in no list, as nobody needs to hear of it.
    const struct
    {
        const char *name;
        QList<ZipEntry> entries;
        bool ok;
        QStringList written;
        QStringList passedOver;
        QStringList links = {};
    } cases[] = {
        {"climbs out", {file("../escape.m4a"), file("a/../../escape2.m4a"), file("fine.m4a")}, true,
         {QStringLiteral("fine.m4a")}, {QStringLiteral("escape.m4a"), QStringLiteral("escape2.m4a")}},
        {"absolute", {file("/tmp/absolute.m4a"), file("C:/win.m4a")}, true, {},
         {QStringLiteral("absolute.m4a"), QStringLiteral("win.m4a")}},
        // The link is never made, so the file after it stays inside as a plain folder and file.
        {"link then a file through it", {link, file("link/through.m4a")}, true, {QStringLiteral("link/through.m4a")},
         {}, {QStringLiteral("link")}},
        {"old code page name", {cp437}, true, {QStringLiteral("caf\u00e9.m4a")}, {}},
        {"mac clutter", {file("__MACOSX/._a.m4a"), file("a.m4a")}, true, {QStringLiteral("a.m4a")}, {}},
        {"nested", {file("Demos/Old/deep/b.wav"), file("Demos/a.m4a")}, true,
         {QStringLiteral("Demos/Old/deep/b.wav"), QStringLiteral("Demos/a.m4a")}, {}},
        {"same name twice", {file("a.m4a"), file("./a.m4a", "y")}, true, {QStringLiteral("a.m4a")}, {QStringLiteral("a.m4a")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString root = fixtures::freshFolder();
        const QString zip = root + QStringLiteral("/in.zip");
        const QString dest = root + QStringLiteral("/out");
        QDir().mkpath(dest);
        ASSERT_TRUE(fixtures::writeZip(zip, c.entries));
        // Taken once the archive and the empty destination exist, so both are in the list and only
        // unpacking can change it.
        const QStringList before = treeOf(root);
        const ZipResult result = unpackZip(zip, dest);
        EXPECT_EQ(result.ok, c.ok) << result.error.toStdString();
        EXPECT_EQ(result.written, c.written);
        EXPECT_EQ(result.passedOver, c.passedOver);
        EXPECT_EQ(result.links, c.links) << "a link is named as a link";
        // Only the destination changed.
        QStringList outside = treeOf(root);
        // Drops what lies inside the destination but keeps the entry "out" itself, which is in the
        // earlier list too.
        outside.removeIf([](const QString &p) { return p.startsWith(QLatin1String("out/")); });
        EXPECT_EQ(outside, before);
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/absolute.m4a")));
        // Where the file would land if the link to /tmp had been made and then followed.
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/through.m4a")));
        EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/escape.m4a")));
        for (const QString &made : treeOf(dest))
            EXPECT_FALSE(QFileInfo(dest + QLatin1Char('/') + made).isSymLink()) << made.toStdString();
    }
}

// Two kinds of ending are kept apart. An archive over a limit leaves nothing at all, while one
// that breaks off keeps the entries that were complete and drops the partial one.
TEST(ZipReader, LimitsAndBreaksLeaveNothingHalfDone)
{
    const QString root = fixtures::freshFolder();
    ZipEntry bomb{"zeros.wav", QByteArray(48 * 1024 * 1024, '\0')};
    bomb.deflate = true;
    const QString bombZip = root + QStringLiteral("/bomb.zip");
    // A harmless entry comes before the bomb, so the empty folder afterwards shows that it is not
    // kept either.
    ASSERT_TRUE(fixtures::writeZip(bombZip, {file("first.m4a"), bomb}));
    ASSERT_LT(QFileInfo(bombZip).size(), 1024 * 1024); // small on disk, 48 MB unpacked
    const QString bombOut = root + QStringLiteral("/bomb");
    QDir().mkpath(bombOut);
    ZipLimits limits;
    // 8 MB, well under the 48 MB the bomb unpacks to, so here the total is what stops it.
    limits.maxTotalBytes = 8 * 1024 * 1024;
    const ZipResult capped = unpackZip(bombZip, bombOut, limits);
    EXPECT_FALSE(capped.ok);
    EXPECT_TRUE(treeOf(bombOut).isEmpty());

    // Under the total cap, the same entry still stops: it unpacks to far more than 200 times
    // its packed size. A short run of silence, packed as tightly, passes.
    const ZipResult ratio = unpackZip(bombZip, bombOut);
    EXPECT_FALSE(ratio.ok);
    EXPECT_EQ(ratio.error, QStringLiteral("unpacks to more than 200 times its packed size"));
    EXPECT_TRUE(treeOf(bombOut).isEmpty());
    // 2 MB of zeros also shrinks by far more than 200 times; it passes because a small output has
    // some slack before the ratio counts.
    ZipEntry quiet{"quiet.wav", QByteArray(2 * 1024 * 1024, '\0')};
    quiet.deflate = true;
    const QString quietZip = root + QStringLiteral("/quiet.zip");
    ASSERT_TRUE(fixtures::writeZip(quietZip, {quiet}));
    EXPECT_TRUE(unpackZip(quietZip, bombOut).ok);
    EXPECT_EQ(treeOf(bombOut), QStringList{QStringLiteral("quiet.wav")});

    const QString many = root + QStringLiteral("/many.zip");
    ASSERT_TRUE(fixtures::writeZip(many, {file("1.m4a"), file("2.m4a"), file("3.m4a")}));
    const QString manyOut = root + QStringLiteral("/many");
    QDir().mkpath(manyOut);
    // Back to the defaults, so that only the entry count can refuse this archive.
    limits = ZipLimits{};
    limits.maxEntries = 2;
    // Three entries against a limit of two: the whole archive is refused, and the first two are
    // not unpacked either.
    EXPECT_FALSE(unpackZip(many, manyOut, limits).ok);
    EXPECT_TRUE(treeOf(manyOut).isEmpty());

    const QString cut = root + QStringLiteral("/cut.zip");
    // The cut at 4000 + 60 + 2000 = 6060 bytes falls after all of the first entry and about
    // halfway through the second one's 4000.
    ASSERT_TRUE(fixtures::writeZip(cut, {file("whole.m4a", QByteArray(4000, 'a')), file("half.m4a", QByteArray(4000, 'b'))},
                                   4000 + 60 + 2000));
    const QString cutOut = root + QStringLiteral("/cut");
    QDir().mkpath(cutOut);
    const ZipResult broken = unpackZip(cut, cutOut);
    EXPECT_FALSE(broken.ok);
    EXPECT_EQ(broken.written, QStringList{QStringLiteral("whole.m4a")});
    EXPECT_EQ(treeOf(cutOut), QStringList{QStringLiteral("whole.m4a")});

    const QString text = root + QStringLiteral("/notzip.zip");
    QFile notZip(text);
    ASSERT_TRUE(notZip.open(QIODevice::WriteOnly));
    notZip.write("hello, not an archive");
    notZip.close();
    const QString textOut = root + QStringLiteral("/text");
    QDir().mkpath(textOut);
    EXPECT_FALSE(unpackZip(text, textOut).ok);
    EXPECT_FALSE(unpackZip(root + QStringLiteral("/missing.zip"), textOut).ok);
}

// Many entries each within the ratio (a MB of silence packs into about a KB, inside the
// slack) add up to a bomb: the archive as a whole is held to the ratio over its own size.
TEST(ZipReader, ManySmallEntriesAreBoundAsOneArchive)
{
    const QString root = fixtures::freshFolder();
    const auto silentEntries = [](int count) {
        QList<ZipEntry> entries;
        for (int i = 0; i < count; ++i) {
            ZipEntry silent{QByteArray("silent ") + QByteArray::number(i) + ".wav", QByteArray(1024 * 1024, '\0')};
            silent.deflate = true;
            entries.append(silent);
        }
        return entries;
    };
    const QString many = root + QStringLiteral("/many.zip"), few = root + QStringLiteral("/few.zip");
    // 80 MB out of roughly 90 KB: 200 times that size is about 18 MB, far below what the entries
    // unpack to.
    ASSERT_TRUE(fixtures::writeZip(many, silentEntries(80)));
    // 3 MB from three entries is over the ratio as well, so its passing shows that the archive as
    // a whole has slack too.
    ASSERT_TRUE(fixtures::writeZip(few, silentEntries(3)));
    const QString out = root + QStringLiteral("/out");
    QDir().mkpath(out);
    const ZipResult refused = unpackZip(many, out);
    EXPECT_FALSE(refused.ok);
    // Sets a refusal for size apart from other failures, so a caller need not read the error text.
    EXPECT_TRUE(refused.tooLarge);
    EXPECT_EQ(refused.error, QStringLiteral("its entries unpack to more than 200 times the archive's size"));
    EXPECT_TRUE(treeOf(out).isEmpty());
    // Unpacks into the same folder, which the refusal left empty; a leftover there could clash
    // with these names, as both archives start at "silent 0.wav".
    const ZipResult passed = unpackZip(few, out);
    EXPECT_TRUE(passed.ok) << passed.error.toStdString();
    EXPECT_FALSE(passed.tooLarge);
    EXPECT_EQ(passed.written.size(), 3);
}

} // namespace
} // namespace vellory
