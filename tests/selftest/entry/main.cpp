// One self-check entry for ctest: builds (or reuses) the fixture library, launches the
// self-check executable on it and judges its notes. Prints what failed, what was only
// reported and how long the run took; exit status 0 when the entry passed.
//
// selftest_entry --app EXE [--library-folder DIR] [--variant NAME] [--timeout S]
//                [--xvfb] [--gate-waits] [--done LINE] [--min-verdicts N] [--min-skips N]
//                [--expect-false CLAIM]... [--timing-claims FILE] [--stay-open S]
//                [--template-in DIR] [--template-out DIR] [--end-when CLAIM]... [--private-file FILE]...
//                [--note-has TEXT]... [--picture NAME=WxH]... [--same-file NAME]... [--same-setting KEY]...
//                [--keeps-recordings] [--same-folder DIR]... [--build-only]
//                [-- SWITCHES...]
#include "selftest/selftest_launch.h"
#include "platform/app_identity.h"
#include "selftest/selftest_library.h"

#include <QCoreApplication>
#include <cstdio>

using namespace vellory::selftest;

// The entry writes the self-check build's settings file of a copied home (its folder bookmark).
const char vellory::kBundleIdentifier[] = "local.vellory.Vellory.selftest";

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    LaunchSpec spec;
    QString libraryFolder;
    SelftestLibraryOptions options;
    bool buildOnly = false;
    while (!args.isEmpty()) {
        const QString flag = args.takeFirst();
        const auto value = [&]() -> QString { return args.isEmpty() ? QString() : args.takeFirst(); };
        if (flag == "--")
            break;
        if (flag == "--app")
            spec.app = value();
        else if (flag == "--library-folder")
            libraryFolder = value();
        else if (flag == "--variant")
            options.variant = value();
        else if (flag == "--timeout")
            spec.timeoutSeconds = value().toInt();
        else if (flag == "--xvfb")
            spec.xvfb = true;
        else if (flag == "--gate-waits")
            spec.droppable = false;
        else if (flag == "--done")
            spec.doneLine = value();
        else if (flag == "--min-verdicts")
            spec.minVerdicts = value().toInt();
        else if (flag == "--min-skips")
            spec.minSkips = value().toInt();
        else if (flag == "--expect-false")
            spec.expectedFalse << value();
        else if (flag == "--timing-claims")
            spec.timingClaims = readClaimsFile(value());
        else if (flag == "--report")
            spec.reportPrefixes << value();
        else if (flag == "--stay-open")
            spec.stayOpenSeconds = value().toInt();
        else if (flag == "--template-in")
            spec.templateIn = value();
        else if (flag == "--template-out")
            spec.templateOut = value();
        else if (flag == "--end-when")
            spec.endWhen << value();
        else if (flag == "--keeps-recordings")
            spec.keepsRecordings = true;
        else if (flag == "--same-folder")
            spec.sameFolders << value();
        else if (flag == "--same-plays")
            spec.samePlays = true;
        else if (flag == "--private-file")
            spec.privateFiles << value();
        else if (flag == "--note-has")
            spec.noteHas << value();
        else if (flag == "--picture") {
            // NAME=WxH: a data-folder file that must be a picture of that size.
            const QStringList parts = value().split(QLatin1Char('='));
            const QStringList size = parts.value(1).split(QLatin1Char('x'));
            spec.pictures.append({parts.value(0), QSize(size.value(0).toInt(), size.value(1).toInt())});
        } else if (flag == "--same-file")
            spec.sameFiles << value();
        else if (flag == "--same-setting")
            spec.sameSettings << value();
        else if (flag == "--setting") {
            // KEY=VALUE: held by the home before the launch.
            const QString text = value();
            const qsizetype at = text.indexOf(QLatin1Char('='));
            spec.presetSettings.append({text.left(at), at < 0 ? QString() : text.mid(at + 1)});
        } else if (flag == "--stem-copies")
            spec.stemCopies = true;
        else if (flag == "--build-only")
            buildOnly = true;
        else {
            std::fprintf(stderr, "selftest_entry: unknown argument %s\n", qPrintable(flag));
            return 2;
        }
    }
    spec.switches = args;
    if (!libraryFolder.isEmpty()) {
        const SelftestLibrary library = make_selftest_library(libraryFolder, options);
        if (library.recordings.isEmpty()) {
            std::fprintf(stderr, "selftest_entry: %s\n", qPrintable(library.error));
            return 1;
        }
        std::printf("fixture library %s: %d memos\n", qPrintable(library.recordings), library.memos);
        spec.library = library.recordings;
        spec.importFolder = library.importFolder;
    }
    if (buildOnly)
        return 0;
    const LaunchOutcome outcome = selftest_launch(spec);
    for (const QString &line : outcome.reported)
        std::printf("reported: %s\n", qPrintable(line));
    std::printf("verdicts: %d held, %d failed, %d skipped; %.1f s\n", outcome.notes.passed, outcome.notes.failed,
                outcome.notes.skipped, outcome.seconds);
    if (!outcome.passed) {
        for (const QString &line : outcome.failures)
            std::printf("FAILED: %s\n", qPrintable(line));
        std::printf("--- notes\n%s\n--- log (last 4000 bytes)\n%s\n", qPrintable(outcome.notes.notes.join('\n')),
                    outcome.log.right(4000).constData());
    }
    return outcome.passed ? 0 : 1;
}
