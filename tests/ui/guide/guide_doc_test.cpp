// The guide: its document format, search, bold runs, the shipped document, its PDF (pages,
// text, ink) and saving it.
#include "ui/guide/guide_doc.h"
#include "ui/guide/guide_pdf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vellory {
namespace {

using K = GuideBlock::Kind;

// Each case passes a complete JSON document and checks only whether decode returns a value. One
// wrong kind, type or missing key deep inside a section must therefore empty the whole result, not
// drop just that block. Unknown keys are tolerated on the document and on a section.
TEST(GuideDoc, DecodeRejectsAWholeFileForOneBadBlock)
{
    struct Case
    {
        const char *name;
        const char *json;
        // The expected has_value() of the decoded result.
        bool reads;
    };
    const QList<Case> cases{
        {"good", R"({"title":"T","sections":[{"id":"a","title":"A","blocks":[{"kind":"image","text":"c","image":"x"}]}]})", true},
        {"extra keys", R"({"title":"T","more":1,"sections":[{"id":"a","title":"A","x":2,"blocks":[]}]})", true},
        {"no title", R"({"sections":[]})", false},
        {"unknown kind", R"({"title":"T","sections":[{"id":"a","title":"A","blocks":[{"kind":"video","text":""}]}]})", false},
        {"text not a string", R"({"title":"T","sections":[{"id":"a","title":"A","blocks":[{"kind":"text","text":3}]}]})", false},
        {"image not a string", R"({"title":"T","sections":[{"id":"a","title":"A","blocks":[{"kind":"image","text":"","image":1}]}]})", false},
        {"section without blocks", R"({"title":"T","sections":[{"id":"a","title":"A"}]})", false},
        {"not JSON", "{title", false},
    };
    // All cases share one expectation, so the name is streamed to tell which of them failed.
    for (const Case &c : cases)
        EXPECT_EQ(GuideDoc::decode(QByteArray(c.json)).has_value(), c.reads) << c.name;
}

TEST(GuideDoc, RunsAndWords)
{
    // Four asterisks are two markers in a row: bold goes on and straight off again. The empty bold
    // run between them is left out, and the two plain runs stay separate instead of joining into
    // "ab".
    EXPECT_EQ(guideRuns(QStringLiteral("a****b")), (QList<GuideRun>{{QStringLiteral("a"), false}, {QStringLiteral("b"), false}}));
    // A marker that is never closed leaves the rest of the text bold.
    EXPECT_EQ(guideRuns(QStringLiteral("a**b")), (QList<GuideRun>{{QStringLiteral("a"), false}, {QStringLiteral("b"), true}}));
    // Words are lowercased, and leading, trailing or doubled spaces yield no empty words.
    EXPECT_EQ(guideWords(QStringLiteral("  New  SONG ")), (QStringList{QStringLiteral("new"), QStringLiteral("song")}));
    // Only a space splits words here; a tab stays inside its word.
    EXPECT_EQ(guideWords(QStringLiteral("a\tb")), QStringList{QStringLiteral("a\tb")});
    EXPECT_TRUE(guideExamplesHold());
}

TEST(GuideDoc, ShownSectionFollowsTheSearchButKeepsTheChoice)
{
    // "apples" occurs only in section a and "bananas" only in section b, so each search below can
    // match just one section.
    const QList<GuideSection> sections{
        {QStringLiteral("a"), QStringLiteral("Alpha"), {{K::text, QStringLiteral("apples"), std::nullopt}}},
        {QStringLiteral("b"), QStringLiteral("Beta"), {{K::image, QStringLiteral("bananas"), QStringLiteral("gone")}}},
    };
    const std::optional<QString> chosen = QStringLiteral("b");
    // With a blank search the choice wins over the first section.
    EXPECT_EQ(guideShownSection(sections, QString(), chosen)->id, QStringLiteral("b"));
    // The chosen section b does not match, so the first section that does is shown in its place.
    EXPECT_EQ(guideShownSection(sections, QStringLiteral("apples"), chosen)->id, QStringLiteral("a"));
    // An image block whose picture is missing still counts by its text.
    EXPECT_EQ(guideShownSection(sections, QStringLiteral("banana"), std::nullopt)->id, QStringLiteral("b"));
    // A search without matches shows nothing at all; it does not fall back to the choice.
    EXPECT_FALSE(guideShownSection(sections, QStringLiteral("zebra"), chosen).has_value());
    // Since a tab does not separate words, this query must be recognised as blank, or the tab
    // would be searched for as a word and hide both sections.
    EXPECT_EQ(guideShownSections(sections, QStringLiteral(" \t ")).size(), 2);
    EXPECT_FALSE(guideShownSection({}, QString(), std::nullopt).has_value());
    // A word from the keys with a word from the place of one shortcut row.
    const QList<GuideSection> keys{{QStringLiteral("k"), QStringLiteral("Keys"), {{K::shortcuts, QString(), std::nullopt}}}};
    // The block's own text is empty, so the hit has to come from the shortcut list passed in. Both
    // words must be found in the same row, and exactly one row has them.
    EXPECT_EQ(guideHitCounts(keys, QStringLiteral("ctrl+0 memo"), AppShortcut::all()).value(QStringLiteral("k")), 1);
}

// Pins the content of the guide itself, so a change to its sections, pictures or the shortcut list
// has to be matched here.
TEST(GuideDoc, TheShippedDocument)
{
    const GuideDoc &doc = GuideDoc::loaded();
    const QStringList titles{"Start here", "Bringing memos in", "Home", "Songs", "The memo screen",
                             "Snippets, best takes and demos", "Help me finish and Hear it as a song", "Connections",
                             "Sounds", "All and searching", "Names", "New memos", "Dragging out and exporting",
                             "Wrapped", "Settings", "Privacy", "Keyboard shortcuts", "Fixes for common problems"};
    // The titles are collected in document order and compared as whole lists, so a moved section
    // fails just as a missing one does.
    QStringList got, ids;
    int pictures = 0, shortcutBlocks = 0;
    for (const GuideSection &section : doc.sections) {
        got.append(section.title);
        ids.append(section.id);
        for (const GuideBlock &block : section.blocks) {
            if (block.kind == K::shortcuts)
                ++shortcutBlocks;
            if (block.kind == K::image) {
                // The assertion ends the test before the next line could dereference an empty
                // image name.
                ASSERT_TRUE(block.image);
                EXPECT_FALSE(guideImage(*block.image).isNull()) << block.image->toStdString();
                ++pictures;
            }
            // Em dashes, en dashes and doubled opening brackets may not appear in any block's
            // text, picture captions included.
            for (const QString &bad : {QStringLiteral("\u2014"), QStringLiteral("\u2013"), QStringLiteral("[["), QStringLiteral("{{")})
                EXPECT_FALSE(block.text.contains(bad)) << block.text.toStdString();
        }
    }
    EXPECT_EQ(got, titles);
    // An id is stored apart from its title, so matching titles prove nothing about the ids. The
    // window tests look up "privacy" by id.
    for (const char *id : {"songs", "the-memo-screen", "privacy"})
        EXPECT_TRUE(ids.contains(QString::fromLatin1(id))) << id;
    EXPECT_GE(pictures, 8);
    EXPECT_EQ(shortcutBlocks, 1);
    bool stuck = false;
    // The title list above makes this last section "Fixes for common problems".
    for (const GuideBlock &block : doc.sections.last().blocks)
        stuck = stuck || block.text.contains(QStringLiteral("Still stuck?"));
    EXPECT_TRUE(stuck);
    EXPECT_EQ(AppShortcut::all().size(), 29);
    EXPECT_EQ(AppShortcut::places().size(), 4);
}

// A piece of a given height for the pagination cases.
GuidePDF::Piece guideTestPiece(double h, double gap, bool keeps = false, bool newPage = false)
{
    // Only the fields that the pagination cases vary are set; the rest of the piece keeps its
    // defaults.
    GuidePDF::Piece p;
    p.height = h;
    p.gapAfter = gap;
    p.keepsNext = keeps;
    p.newPage = newPage;
    return p;
}

TEST(GuidePDF, Pagination)
{
    using GuidePDF::Placement;
    // A section that fits follows on the same page 26 further down; one whose start would lie
    // below 564.07 starts a page.
    auto places = GuidePDF::paginate({guideTestPiece(100, 18), guideTestPiece(30, 10, true, true), guideTestPiece(20, 8),
                                      guideTestPiece(320, 8), guideTestPiece(30, 10, true, true), guideTestPiece(20, 8)});
    // The checks below index into the list, so a wrong size has to stop the test here.
    ASSERT_EQ(places.size(), 6);
    // The newPage flag marks a section start and does not force a break: this piece has it set and
    // still stays on page 1.
    EXPECT_EQ(places[1].page, 1);
    EXPECT_DOUBLE_EQ(places[1].top, 54 + 118 + 26);
    // The second section starts at 198, and its three pieces with their gaps (40, 28 and 328)
    // bring the position to 594. That is already past 564.07 before the 26 between sections is
    // added.
    EXPECT_EQ(places[4].page, 2) << "its start would be past 564.07";
    // At the top of a new page the 26 is not added.
    EXPECT_DOUBLE_EQ(places[4].top, 54);
    // A heading never ends a page: with no room for it and part of the next piece, it moves on.
    places = GuidePDF::paginate({guideTestPiece(640, 0), guideTestPiece(20, 6, true), guideTestPiece(200, 8)});
    // The first piece ends at 54 + 640 = 694. The heading alone would end at 714, but the next
    // piece would run from 720 to 920, beyond the 841.89 height of the page, so both move on.
    EXPECT_EQ(places[1].page, 2);
    EXPECT_EQ(places[2].page, 2);
    // A piece too tall for a page still starts at the top of one.
    places = GuidePDF::paginate({guideTestPiece(10, 0), guideTestPiece(900, 0), guideTestPiece(10, 0)});
    EXPECT_EQ(places[1].page, 2);
    // The oversized piece takes up one page number only, and what follows it starts on the next.
    EXPECT_EQ(places[2].page, 3);
}

bool guideHasPdftoppm() { return !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty(); }

TEST(GuidePDF, TheShippedGuide)
{
    const GuideDoc &doc = GuideDoc::loaded();
    const QByteArray pdf = GuidePDF::data(doc.title, doc.sections);
    ASSERT_FALSE(pdf.isEmpty());
    const GuidePDFFacts facts = guidePDFFacts(pdf);
    EXPECT_GT(facts.pages, 7);
    ASSERT_EQ(facts.sizes.size(), facts.pages);
    for (const QSizeF &size : facts.sizes) {
        // A4 in points, with one point of tolerance.
        EXPECT_NEAR(size.width(), 595.28, 1);
        EXPECT_NEAR(size.height(), 841.89, 1);
    }
    QString text = facts.text;
    // Extracted text can break a title across lines, so every run of whitespace becomes one space
    // before titles are looked for.
    text.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
    for (const GuideSection &section : doc.sections)
        EXPECT_TRUE(text.contains(section.title)) << section.title.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Still stuck?")));
    EXPECT_TRUE(text.contains(QStringLiteral("Jump to the next good bit")));
    // The footer carries the page number, so the page count appears in it only on the last page.
    EXPECT_TRUE(text.contains(QStringLiteral("Vellory Guide \u00B7 %1").arg(facts.pages))) << "a footer on the last page";

    // Skipping this late keeps the checks on size and text in force on machines without the tool.
    if (!guideHasPdftoppm())
        GTEST_SKIP() << "pdftoppm is not installed";
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("guide.pdf"));
    ASSERT_TRUE(saveGuidePDF(file, pdf));
    // At 20 dots per inch an A4 page is only about 165 by 234 pixels, which keeps the pixel loop
    // below short.
    ASSERT_EQ(QProcess::execute(QStringLiteral("pdftoppm"),
                                {QStringLiteral("-r"), QStringLiteral("20"), QStringLiteral("-png"), file,
                                 dir.filePath(QStringLiteral("page"))}),
              0);
    const QStringList pages = QDir(dir.path()).entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name);
    EXPECT_EQ(pages.size(), facts.pages);
    for (const QString &name : pages) {
        const QImage page(dir.filePath(name));
        int ink = 0;
        // Small text turns grey at this resolution, so anything darker than 200 of 255 counts as
        // ink. A picture that failed to load has no height, counts no ink and fails as well.
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                ink += qGray(page.pixel(x, y)) < 200 ? 1 : 0;
        EXPECT_GT(ink, 10) << name.toStdString() << " is blank";
    }
}

TEST(GuidePDF, EmptyDocumentsAndBadBytes)
{
    // A guide without sections still gives one page with its footer, not an empty file.
    const GuidePDFFacts facts = guidePDFFacts(GuidePDF::data(QStringLiteral("Vellory Guide"), {}));
    EXPECT_EQ(facts.pages, 1);
    EXPECT_TRUE(facts.text.contains(QStringLiteral("Vellory Guide \u00B7 1")));
    // Unreadable bytes are reported as zero pages and no text.
    const GuidePDFFacts bad = guidePDFFacts(QByteArray("not a pdf at all"));
    EXPECT_EQ(bad.pages, 0);
    EXPECT_TRUE(bad.text.isEmpty());
}

TEST(GuidePDF, SavingIsWholeOrNothing)
{
    QTemporaryDir dir;
    const QString into = dir.filePath(QStringLiteral("missing/folder/guide.pdf"));
    // Saving does not create missing parent folders; it returns false. The bytes are not a full
    // PDF, as only the writing matters here.
    EXPECT_FALSE(saveGuidePDF(into, QByteArray("%PDF-1.4")));
    EXPECT_FALSE(QFileInfo::exists(into));
    const QString good = dir.filePath(QStringLiteral("guide.pdf"));
    EXPECT_TRUE(saveGuidePDF(good, QByteArray("%PDF-1.4 x")));
    // "%PDF-1.4 x" is ten bytes, so the file holds all of the data and nothing more.
    EXPECT_EQ(QFileInfo(good).size(), 10);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1) << "no temporary file left";
}

} // namespace
} // namespace vellory
