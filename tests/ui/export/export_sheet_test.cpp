// The export sheet's sentences for each kind of finished run, the picture beside them, the
// keys of each phase, and the sheet drawn in every phase, appearance and scale.
#include "ui/design_test_support.h"
#include "export/exporter.h"
#include "platform/reveal_in_files.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/tokens/app_appearance.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/export/export_sheet.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

namespace vellory::testing {
namespace {

// Only names the group; each test starts from the light appearance and scale 1 of the inherited
// SetUp.
class ExportSheetTest : public test::DesignTest
{
};

// Builds a summary from its counts. Failed conversions stay out of the total, because those memos
// are still copied as they are: 4 written, 3 skipped, 1 failed conversion and 2 errors make 9.
ExportSummary exportSheetSummary(int written, int skipped, int failed, int errors, int folders, bool cancelled,
                                 std::optional<QString> firstError = std::nullopt)
{
    ExportSummary s;
    s.written = written;
    s.skipped = skipped;
    s.failedConversions = failed;
    s.errors = errors;
    s.folders = folders;
    s.cancelled = cancelled;
    s.firstError = std::move(firstError);
    s.total = written + skipped + errors;
    return s;
}

// Works on its own copy and returns it, so it can wrap a summary inside the table. The total stays
// as it was: 3 written and 1 damaged still total 3.
ExportSummary damaged(ExportSummary s, int leftOut)
{
    s.damaged = leftOut;
    return s;
}

// A run the destination stopped, with `total` memos asked for.
ExportSummary stoppedBy(ExportSummary s, ErrorKind failure, int total)
{
    s.destinationFailure = failure;
    // Replaces the sum of the counts, since a run that stopped early has not reached every memo: 1
    // written of 3 asked for.
    s.total = total;
    return s;
}

TEST_F(ExportSheetTest, TheSentencesOfEachKindOfRun)
{
    EXPECT_TRUE(ExportSheet::examplesHold());
    // "Done." counts memos written and already there (4 + 3 = 7), while "Stopped." counts only
    // those written. "Couldn't copy anything there." needs a failure with nothing written and
    // nothing already there. The picture goes with the "Done." headlines alone. Among the lines,
    // the destination's failure comes first, then what was already there, then failed conversions.
    const struct
    {
        const char *name;
        ExportSummary summary;
        QString headline;
        QStringList lines;
        bool picture;
    } cases[] = {
        {"nothing at all", exportSheetSummary(0, 0, 0, 0, 0, false), "Done. 0 memos in 0 song folders.", {}, true},
        {"stopped before anything was written", exportSheetSummary(0, 2, 1, 1, 1, true), "Stopped. 0 memos copied.",
         {"2 were already there, so I left them alone.", "1 couldn't be converted, so I copied them as they are.",
          "1 couldn't be copied."},
         false},
        {"one conversion failed", exportSheetSummary(1, 0, 1, 0, 1, false), "Done. 1 memo in 1 song folder.",
         {"1 couldn't be converted, so I copied them as they are."}, true},
        {"nothing copied and no first error", exportSheetSummary(0, 0, 0, 2, 0, false), "Couldn't copy anything there.",
         {}, false},
        {"a full folder says why", exportSheetSummary(0, 0, 0, 3, 0, false, "No space left on device"),
         "Couldn't copy anything there.", {"No space left on device"}, false},
        {"the three lines in order", exportSheetSummary(4, 3, 1, 2, 2, false), "Done. 7 memos in 2 song folders.",
         {"3 were already there, so I left them alone.", "1 couldn't be converted, so I copied them as they are.",
          "2 couldn't be copied."},
         true},
        {"a damaged recording left out", damaged(exportSheetSummary(3, 0, 0, 0, 2, false), 1),
         "Done. 3 memos in 2 song folders.", {"1 recording is damaged, so I left it out."}, true},
        {"two damaged recordings left out", damaged(exportSheetSummary(3, 1, 0, 0, 2, false), 2),
         "Done. 4 memos in 2 song folders.",
         {"1 was already there, so I left it alone.", "2 recordings are damaged, so I left them out."}, true},
        // The destination failed: the run stopped there and the sheet says why, never "Done.".
        {"the disk filled on the second", stoppedBy(exportSheetSummary(1, 0, 0, 0, 1, false), ErrorKind::noSpace, 3),
         "Stopped. 1 memo copied.",
         {"The disk is full. Free some space, or choose another place."}, false},
        {"a read-only disk from the first", stoppedBy(exportSheetSummary(0, 0, 0, 0, 0, false), ErrorKind::readOnly, 3),
         "Couldn't copy anything there.", {"The disk is read only. Choose another place."}, false},
        // One count of each: none copied, the one there before told as already there.
        {"a read-only disk after one already there",
         stoppedBy(exportSheetSummary(0, 1, 0, 0, 1, false), ErrorKind::readOnly, 3), "Stopped. 0 memos copied.",
         {"The disk is read only. Choose another place.", "1 was already there, so I left it alone."}, false},
        {"the folder gone after one already there",
         stoppedBy(exportSheetSummary(1, 1, 0, 0, 1, false), ErrorKind::notFound, 4), "Stopped. 1 memo copied.",
         {"The folder is gone. Check that its disk is plugged in, or choose another place.",
          "1 was already there, so I left it alone."},
         false},
        {"no permission after a recording copied as it is",
         stoppedBy(exportSheetSummary(2, 0, 1, 0, 1, false), ErrorKind::noPermission, 5), "Stopped. 2 memos copied.",
         {"I'm not allowed to write there. Choose another place.",
          "1 couldn't be converted, so I copied them as they are."},
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The three answers depend on the summary alone, so no sheet has to be built for them.
        EXPECT_EQ(ExportSheet::headline(c.summary), c.headline);
        EXPECT_EQ(ExportSheet::detailLines(c.summary), c.lines);
        EXPECT_EQ(ExportSheet::showsPicture(c.summary), c.picture);
    }
}

TEST_F(ExportSheetTest, EachPhasesKeysAndButtons)
{
    Exporter exporter;
    // Answers every song id with an empty name, as for a song that has been deleted.
    ExportSheet sheet(exporter, [](const QUuid &) { return QString(); });
    int confirmed = 0;
    QObject::connect(&sheet, &ExportSheet::confirmed, [&] { ++confirmed; });
    sheet.show();
    QApplication::setActiveWindow(&sheet);
    // Lets the showing and the activation take effect before any key is sent.
    QCoreApplication::processEvents();
    // Gathers the texts afresh at each call, because they change with the phase.
    const auto labels = [&sheet] {
        QStringList out;
        for (QLabel *label : sheet.findChildren<QLabel *>())
            out << label->text();
        return out;
    };

    exporter.setPhase(Exporter::Phase::choosing(QUuid::createUuid()));
    EXPECT_TRUE(labels().contains("Export ")) << "a song that no longer exists: \"Export \" and nothing";
    QTest::keyClick(&sheet, Qt::Key_Return);
    // The signal is only counted here and nothing starts a copy, so the test moves the exporter to
    // the next phase by hand.
    EXPECT_EQ(confirmed, 1) << "Return exports";

    // A run with nothing to copy yet must still show a plain count, with a total of zero.
    exporter.setPhase(Exporter::Phase::running(0, 0));
    EXPECT_TRUE(labels().contains("Copying 0 of 0"));
    sheet.close(); // a running copy is left alone
    // Closing the window must neither cancel the copy nor put the exporter back to idle.
    EXPECT_EQ(exporter.phase().kind, Exporter::Phase::Kind::running);

    exporter.setPhase(Exporter::Phase::finished(exportSheetSummary(2, 0, 0, 0, 1, false)));
    QStringList revealed;
    // Catches the path in a list instead of opening a file manager.
    setRevealInFilesForTests([&](const QString &path) { revealed << path; });
    QTest::mouseClick(sheet.findChild<QAbstractButton *>(QStringLiteral("primary")), Qt::LeftButton);
    EXPECT_TRUE(revealed.isEmpty()) << "no folder exported to yet: nothing to show";
    // The replacement holds a reference to the local list, so it is taken out before the test
    // ends.
    setRevealInFilesForTests(nullptr);
    QTest::keyClick(&sheet, Qt::Key_Return);
    EXPECT_EQ(exporter.phase(), Exporter::Phase::idle()) << "Return closes a finished run";
    // The exporter is already idle, yet the sheet keeps the last phase it drew; otherwise its
    // contents would vanish while it is still closing.
    EXPECT_EQ(sheet.shown().kind, Exporter::Phase::Kind::finished) << "the result stays while the sheet goes";

    exporter.setPhase(Exporter::Phase::choosing(std::nullopt));
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_EQ(exporter.phase(), Exporter::Phase::idle()) << "Esc closes the chooser";
}

TEST_F(ExportSheetTest, TheSheetIsDrawnInEachPhase)
{
    // One exporter serves all the sheets, so each round has to hand it back idle.
    Exporter exporter;
    const std::pair<const char *, Exporter::Phase> phases[] = {
        {"choosing", Exporter::Phase::choosing(std::nullopt)},
        {"running", Exporter::Phase::running(3, 10)},
        {"finished", Exporter::Phase::finished(exportSheetSummary(8, 2, 0, 0, 2, false))},
        {"refused", Exporter::Phase::finished(exportSheetSummary(0, 0, 0, 4, 0, false, "The volume is read only."))},
        {"full", Exporter::Phase::finished(stoppedBy(exportSheetSummary(1, 0, 0, 0, 1, false), ErrorKind::noSpace, 3))},
    };
    // Two appearances, two scales and five phases make 20 sheets, each saved under its own name.
    for (const bool dark : {false, true})
        for (const double scale : {1.0, 1.2})
            for (const auto &[name, phase] : phases) {
                SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(name).arg(dark).arg(scale).toStdString());
                // Appearance and scale are set before the sheet is built, so it is made with the
                // colours and sizes it is checked against.
                AppAppearance::shared().apply(dark);
                useScale(scale);
                ExportSheet sheet(exporter);
                // Set once the sheet exists, so it has to follow the exporter's change and not
                // just read the phase when built.
                exporter.setPhase(phase);
                sheet.show();
                QCoreApplication::processEvents();
                // Ends the buttons' animations, so that the accent is counted at its final colour.
                for (BrandButton *button : sheet.findChildren<BrandButton *>())
                    button->finishMotion();
                const QImage picture = test::render(&sheet);
                test::savePicture(picture, QStringLiteral("export-sheet-%1-%2-%3.png")
                                               .arg(name, dark ? "dark" : "light")
                                               .arg(scale));
                // The sheet is 400 wide at scale 1: at 1.2 and a pixel ratio of 2 the picture is
                // 960 across.
                EXPECT_EQ(picture.width(), qRound(400 * scale * picture.devicePixelRatio()));
                EXPECT_GT(test::countNear(picture, Theme::panel.resolve(dark)), picture.width() * picture.height() / 3)
                    << "the sheet's ground";
                // The wide tolerance of 40 also takes in the softened edges of letters, which are
                // a little off the pure ink.
                EXPECT_GT(test::countNear(picture, Theme::ink.resolve(dark), 40), 300) << "its words";
                // The running phase is left out, as no button in the accent colour is expected
                // there.
                if (phase.kind != Exporter::Phase::Kind::running) {
                    EXPECT_GT(test::countNear(picture, Tint::shared().accentColour().resolve(dark), 8), 400)
                        << "the primary button";
                }
                // Of the five phases only "finished" has tapes: "refused" wrote nothing, and
                // "full" wrote one memo but its destination failed.
                const bool tapes = sheet.findChild<QWidget *>(QStringLiteral("Tapes")) != nullptr;
                EXPECT_EQ(tapes, phase.kind == Exporter::Phase::Kind::finished && phase.summary.written > 0
                                     && !phase.summary.destinationFailure);
                // Done while this sheet still exists, so the next one starts from idle and sees a
                // real change of phase.
                exporter.setPhase(Exporter::Phase::idle());
            }
}

} // namespace
} // namespace vellory::testing
