// Which words the words stage keeps on memos of voices of our own making
// (tests/judge/make_sung_words_set.py): by family, with the held-out part apart, how many memos
// that sing no words still get words, the words kept there and the connections those words
// could make between two such memos, the word error rate of memos sung or spoken with words, and
// the speech model's processor seconds. Each memo is heard as the words stage hears a file
// (speech::transcribeFile), keeping the words a line keeps. A developer's tool that runs for
// minutes; not a test (tests/judge/words_kept.md).
//
//   words_kept FOLDER [--threads N] [--model REPO-OR-FOLDER] [--words FILE] [--before FILE]
//
// --words FILE writes each memo's kept words (a line a memo: file, tab, words); --before FILE
// reads such a file of an earlier build and counts the memos whose words differ from it.
#include "analysis/connections/lyric_match.h"
#include "analysis/listening/heard_word.h"
#include "analysis/takes/section_match.h"
#include "platform/app_identity.h"
#include "platform/ml/hub_models.h"
#include "platform/speech/speech_recognizer.h"
#include "platform/speech/speech_test_support.h"
#include "support/word_errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <QUuid>
#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>

const char vellory::kBundleIdentifier[] = "local.vellory.Vellory";

using namespace vellory;

namespace {

struct Memo
{
    QString file, family, part, truth;
    bool sings = false;
    QList<HeardWord> kept; // confidence 0.35 or more
    double seconds = 0;    // processor seconds of the speech model
};

QString option(QStringList &args, const QString &name, const QString &otherwise)
{
    const qsizetype at = args.indexOf(name);
    if (at < 0 || at + 1 >= args.size())
        return otherwise;
    const QString value = args[at + 1];
    args.remove(at, 2);
    return value;
}

QStringList plainWords(const QList<HeardWord> &words)
{
    QStringList out;
    for (const HeardWord &w : words)
        if (const QString p = speech::testing::plain(w.text); !p.isEmpty())
            out.append(p);
    return out;
}

struct Tally
{
    int memos = 0, withWords = 0, wordsKept = 0, said = 0, errors = 0, wordMemos = 0, changed = 0;
    double seconds = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    const int threads = option(args, "--threads", "4").toInt();
    const QString modelName = option(args, "--model", "openai/whisper-tiny");
    const QString wordsFile = option(args, "--words", QString());
    const QString beforeFile = option(args, "--before", QString());
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: words_kept FOLDER [--threads N] [--model M] [--words FILE] [--before FILE]\n");
        return 2;
    }
    const QDir folder(args[1]);
    const std::optional<ml::FoundModel> found = QDir(modelName).exists() ? std::nullopt : ml::findHubModel(modelName);
    const QString model = found ? found->folder : modelName;

    std::vector<Memo> memos;
    QFile manifest(folder.filePath("manifest.tsv"));
    if (!manifest.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "no manifest.tsv in %s\n", qPrintable(folder.path()));
        return 1;
    }
    for (const QByteArray &row : manifest.readAll().split('\n')) {
        const QStringList cells = QString::fromUtf8(row).split('\t');
        if (cells.size() < 5)
            continue;
        memos.push_back({cells[0], cells[1], cells[2], cells[4], cells[3] == "words"});
    }

    std::atomic<size_t> next{0};
    std::mutex lock;
    std::vector<std::thread> pool;
    for (int t = 0; t < std::max(1, threads); ++t) {
        pool.emplace_back([&] {
            for (size_t i = next++; i < memos.size(); i = next++) {
                Memo &memo = memos[i];
                const double before = speech::processorSeconds();
                const auto heard = speech::transcribeFile(folder.filePath(memo.file), "en_US", nullptr, model);
                memo.seconds = speech::processorSeconds() - before;
                if (!heard) {
                    std::fprintf(stderr, "%s: %s\n", qPrintable(memo.file), qPrintable(heard.error()));
                    continue;
                }
                for (const speech::Utterance &u : *heard)
                    for (const speech::RecognisedWord &w : u)
                        if (w.confidence >= HeardLine::kMinimumConfidence)
                            memo.kept.append({w.text, w.start, w.end, w.confidence});
                std::lock_guard hold(lock);
                std::fprintf(stderr, "%-12s %-4s %-48s | %s\n", qPrintable(memo.family), qPrintable(memo.part),
                             qPrintable(memo.file), qPrintable(plainWords(memo.kept).join(' ')));
            }
        });
    }
    for (std::thread &t : pool)
        t.join();

    // Connections the kept words could make between two memos that sing none: a shared line
    // ("You sang …") or shared words in a section pair ("Same words" wherever the words score
    // is above 0 — the melody and chords that could outrank it are not measured here).
    QMap<QString, QList<HeardLine>> lyrics;
    QMap<QString, SectionMatch::MemoWords> sections;
    for (const Memo &m : memos) {
        if (m.sings || m.kept.isEmpty())
            continue;
        lyrics.insert(m.file, HeardLine::lines({m.kept}));
        const double end = m.kept.back().end + 1;
        sections.insert(m.file, {SectionMatch::soundSections({}, m.kept, {}, end), m.kept});
    }
    const int sharedLines = int(LyricMatch::find(lyrics, {}).size());
    const SectionMatch::Table table = SectionMatch::makeTable(sections);
    int sharedWords = 0;
    for (auto a = table.cbegin(); a != table.cend(); ++a)
        for (auto b = std::next(a); b != table.cend(); ++b)
            if (const auto pair = SectionMatch::bestPair(a.value(), b.value()); pair && pair->score > 0)
                ++sharedWords;

    std::map<QString, QString> earlier;
    if (QFile f(beforeFile); !beforeFile.isEmpty() && f.open(QIODevice::ReadOnly))
        for (const QByteArray &row : f.readAll().split('\n'))
            if (const QStringList cells = QString::fromUtf8(row).split('\t'); cells.size() == 2)
                earlier[cells[0]] = cells[1];
    if (QFile f(wordsFile); !wordsFile.isEmpty() && f.open(QIODevice::WriteOnly)) {
        QTextStream out(&f);
        for (const Memo &m : memos)
            out << m.file << '\t' << plainWords(m.kept).join(' ') << '\n';
    }

    std::map<std::pair<QString, QString>, Tally> tallies; // (part, family)
    QStringList families;
    for (const Memo &m : memos) {
        if (!families.contains(m.family))
            families.append(m.family);
        for (const QString &part : {m.part, QStringLiteral("all")}) {
            for (const QString &family : {m.family, QStringLiteral("all")}) {
                Tally &t = tallies[{part, family}];
                const QStringList heard = plainWords(m.kept);
                ++t.memos;
                t.seconds += m.seconds;
                if (m.sings) {
                    const QStringList truth = speech::testing::plainWords(m.truth);
                    ++t.wordMemos;
                    t.said += int(truth.size());
                    t.errors += test::wordErrors(truth, heard);
                } else {
                    t.withWords += heard.isEmpty() ? 0 : 1;
                    t.wordsKept += int(heard.size());
                }
                if (earlier.contains(m.file) && earlier[m.file] != heard.join(' '))
                    ++t.changed;
            }
        }
    }
    families.append("all");
    QString text = QString("Model %1, %2 memos.\n").arg(modelName).arg(memos.size());
    for (const QString &part : {QStringLiteral("tune"), QStringLiteral("held"), QStringLiteral("all")}) {
        text += QString("\n%1\n\n| family | memos | memos without words given words | words kept there | "
                        "word error rate | memos whose words changed | speech model seconds |\n"
                        "|---|---|---|---|---|---|---|\n")
                    .arg(part == "tune" ? "Tuned on" : part == "held" ? "Held out" : "Both");
        for (const QString &family : families) {
            const Tally &t = tallies[{part, family}];
            if (!t.memos)
                continue;
            const int silent = t.memos - t.wordMemos;
            text += QString("| %1 | %2 | %3 | %4 | %5 | %6 | %7 |\n")
                        .arg(family)
                        .arg(t.memos)
                        .arg(silent ? QString("%1 of %2").arg(t.withWords).arg(silent) : QString("-"))
                        .arg(silent ? QString::number(t.wordsKept) : QString("-"))
                        .arg(t.said ? QString::number(double(t.errors) / t.said, 'f', 3) : QString("-"))
                        .arg(beforeFile.isEmpty() ? QString("-") : QString::number(t.changed))
                        .arg(t.seconds, 0, 'f', 1);
        }
    }
    text += QString("\nBetween memos that sing no words: %1 shared lines, %2 pairs sharing words.\n")
                .arg(sharedLines)
                .arg(sharedWords);
    std::fputs(qPrintable(text), stdout);
    return 0;
}
