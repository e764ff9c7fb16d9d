// Which words the words stage keeps on memos of voices of our own making
// (tests/judge/make_sung_words_set.py, tests/judge/make_other_voices_set.py): by family, with the
// held-out part apart, how many memos that sing no words still get words, the words kept there and
// the connections those words could make between two such memos, the word error rate of memos sung
// or spoken with words, and the speech model's processor seconds. Each memo is heard as the words
// stage hears a file (speech::transcribeFile), keeping the words a line keeps. A developer's tool
// that runs for minutes; not a test (tests/judge/words_kept.md).
//
//   words_kept FOLDER [--threads N] [--model REPO-OR-FOLDER] [--words FILE] [--before FILE]
//                     [--part tune|held] [--heard FILE]
//
// --words FILE writes each memo's kept words (a line a memo: file, tab, words); --before FILE
// reads such a file of an earlier build and counts the memos whose words differ from it (on a
// folder with a truth.tsv every figure is given before / now). --part hears only the memos of that
// part. --heard FILE reads the kept words from such a file instead of hearing the memos (no
// connections and no seconds then).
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
#include <functional>
#include <map>
#include <optional>
#include <mutex>
#include <thread>
#include "judge_options.h"

const char vellory::kBundleIdentifier[] = "local.vellory.Vellory";

using namespace vellory;

namespace {

struct Memo
{
    QString file, family, part, truth;
    bool sings = false;
    QList<HeardWord> kept; // confidence 0.35 or more
    double seconds = 0;    // processor seconds of the speech model
    // Read from a truth.tsv only: what the memo is made of beside what it sings.
    QString engine, voice, melody, backing;
    QStringList heard;                 // the kept words, plain
    std::optional<QStringList> before; // the kept words of the --before run
};

using vellory::judge::option;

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

std::map<QString, QString> readWords(const QString &path)
{
    std::map<QString, QString> out;
    if (QFile f(path); !path.isEmpty() && f.open(QIODevice::ReadOnly))
        for (const QByteArray &row : f.readAll().split('\n'))
            if (const QStringList cells = QString::fromUtf8(row).split('\t'); cells.size() == 2)
                out[cells[0]] = cells[1];
    return out;
}

// The longest run of three words or more that the words hold twice, apart; empty where none.
QStringList readTwice(const QStringList &words)
{
    const qsizetype n = words.size();
    for (qsizetype length = n / 2; length >= 3; --length)
        for (qsizetype i = 0; i + 2 * length <= n; ++i)
            for (qsizetype j = i + length; j + length <= n; ++j)
                if (words.mid(i, length) == words.mid(j, length))
                    return words.mid(i, length);
    return {};
}

struct Count
{
    int takes = 0, silent = 0, given = 0, wordsThere = 0, looped = 0, wordTakes = 0, said = 0, errors = 0,
        leftNone = 0, lost = 0, changed = 0, compared = 0;
    double seconds = 0;

    void add(const Memo &t, const QStringList &heard)
    {
        ++takes;
        if (t.sings) {
            const QStringList truth = speech::testing::plainWords(t.truth);
            ++wordTakes;
            said += int(truth.size());
            errors += test::wordErrors(truth, heard);
            leftNone += heard.isEmpty() ? 1 : 0;
        } else {
            ++silent;
            given += heard.isEmpty() ? 0 : 1;
            wordsThere += int(heard.size());
            looped += readTwice(heard).isEmpty() ? 0 : 1;
        }
    }
};

// Connections the kept words could make between two takes that sing none: a shared line
// ("You sang …") or shared words in a section pair ("Same words" wherever the words score is
// above 0 — the melody and chords that could outrank it are not measured here).
std::pair<int, int> connections(const std::vector<const Memo *> &memos)
{
    QMap<QString, QList<HeardLine>> lyrics;
    QMap<QString, SectionMatch::MemoWords> sections;
    for (const Memo *m : memos) {
        if (m->sings || m->kept.isEmpty())
            continue;
        lyrics.insert(m->file, HeardLine::lines({m->kept}));
        const double end = m->kept.back().end + 1;
        sections.insert(m->file, {SectionMatch::soundSections({}, m->kept, {}, end), m->kept});
    }
    const int sharedLines = int(LyricMatch::find(lyrics, {}).size());
    const SectionMatch::Table table = SectionMatch::makeTable(sections);
    int sharedWords = 0;
    for (auto a = table.cbegin(); a != table.cend(); ++a)
        for (auto b = std::next(a); b != table.cend(); ++b)
            if (const auto pair = SectionMatch::bestPair(a.value(), b.value()); pair && pair->score > 0)
                ++sharedWords;
    return {sharedLines, sharedWords};
}

// The memos of truth.tsv (a header row naming the columns), or of the older manifest.tsv (file,
// family, part, "words" or "none", the words). Empty where neither is there.
std::vector<Memo> readMemos(const QDir &folder, bool &described)
{
    std::vector<Memo> memos;
    QFile truth(folder.filePath("truth.tsv"));
    described = truth.open(QIODevice::ReadOnly);
    if (described) {
        QList<QByteArray> rows = truth.readAll().split('\n');
        const QStringList names = QString::fromUtf8(rows.takeFirst()).split('\t');
        for (const QByteArray &row : rows) {
            const QStringList cells = QString::fromUtf8(row).split('\t');
            if (cells.size() != names.size())
                continue;
            const auto cell = [&](const char *name) { return cells.value(names.indexOf(QLatin1String(name))); };
            Memo m{cell("file"), cell("family"), cell("part"), cell("words"), cell("sings") == "words"};
            m.engine = cell("engine");
            m.voice = cell("voice");
            m.melody = cell("melody");
            m.backing = cell("backing");
            memos.push_back(m);
        }
        return memos;
    }
    QFile manifest(folder.filePath("manifest.tsv"));
    if (!manifest.open(QIODevice::ReadOnly))
        return memos;
    for (const QByteArray &row : manifest.readAll().split('\n')) {
        const QStringList cells = QString::fromUtf8(row).split('\t');
        if (cells.size() < 5)
            continue;
        memos.push_back({cells[0], cells[1], cells[2], cells[4], cells[3] == "words"});
    }
    return memos;
}

// The table of the older sets: one column a figure, against --before only by the words changed.
QString manifestReport(const std::vector<Memo> &memos, const std::map<QString, QString> &earlier, bool compared)
{
    std::map<std::pair<QString, QString>, Tally> tallies; // (part, family)
    QStringList families;
    for (const Memo &m : memos) {
        if (!families.contains(m.family))
            families.append(m.family);
        for (const QString &part : {m.part, QStringLiteral("all")}) {
            for (const QString &family : {m.family, QStringLiteral("all")}) {
                Tally &t = tallies[{part, family}];
                ++t.memos;
                t.seconds += m.seconds;
                if (m.sings) {
                    const QStringList truth = speech::testing::plainWords(m.truth);
                    ++t.wordMemos;
                    t.said += int(truth.size());
                    t.errors += test::wordErrors(truth, m.heard);
                } else {
                    t.withWords += m.heard.isEmpty() ? 0 : 1;
                    t.wordsKept += int(m.heard.size());
                }
                if (const auto e = earlier.find(m.file); e != earlier.end() && e->second != m.heard.join(' '))
                    ++t.changed;
            }
        }
    }
    families.append("all");
    QString text;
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
                        .arg(compared ? QString::number(t.changed) : QString("-"))
                        .arg(t.seconds, 0, 'f', 1);
        }
    }
    return text;
}

// One table of a part of a truth.tsv set, a row for each value of `key` and one for all;
// a figure reads "before / now" where the --before run holds the row's takes.
QString truthTable(const std::vector<const Memo *> &memos, const QString &heading,
                   const std::function<QString(const Memo &)> &key, bool hearing)
{
    std::map<QString, std::pair<Count, Count>> rows; // (before, now)
    QStringList order;
    for (const Memo *m : memos) {
        for (const QString &row : {key(*m), QStringLiteral("all")}) {
            if (!order.contains(row) && row != "all")
                order.append(row);
            auto &[before, now] = rows[row];
            now.add(*m, m->heard);
            now.seconds += m->seconds;
            if (m->before) {
                before.add(*m, *m->before);
                ++now.compared;
                now.changed += *m->before != m->heard ? 1 : 0;
                now.lost += m->sings && !m->before->isEmpty() && m->heard.isEmpty() ? 1 : 0;
            }
        }
    }
    order.append("all");
    QString text = QString("| %1 | takes | no-words takes given words | words kept there | "
                           "no-words takes with a phrase read twice | word error rate | "
                           "takes with words left with none (had words before) | takes whose words changed | "
                           "speech model seconds |\n|---|---|---|---|---|---|---|---|---|\n")
                       .arg(heading);
    for (const QString &row : order) {
        const auto &[before, now] = rows[row];
        const bool both = now.compared == now.takes && now.takes > 0;
        const auto pair = [&](const QString &b, const QString &n) { return both ? b + " / " + n : n; };
        const auto rate = [](const Count &c) {
            return c.said ? QString::number(double(c.errors) / c.said, 'f', 3) : QString("-");
        };
        const bool silent = now.silent > 0, words = now.wordTakes > 0;
        text += QString("| %1 | %2 | %3 | %4 | %5 | %6 | %7 | %8 | %9 |\n")
                    .arg(row)
                    .arg(now.takes)
                    .arg(silent ? pair(QString::number(before.given), QString::number(now.given)) +
                                      QString(" of %1").arg(now.silent)
                                : QString("-"))
                    .arg(silent ? pair(QString::number(before.wordsThere), QString::number(now.wordsThere)) : "-")
                    .arg(silent ? pair(QString::number(before.looped), QString::number(now.looped)) : "-")
                    .arg(words ? pair(rate(before), rate(now)) : "-")
                    .arg(words ? pair(QString::number(before.leftNone), QString::number(now.leftNone)) +
                                     QString(" of %1").arg(now.wordTakes) +
                                     (both ? QString(" (%1)").arg(now.lost) : QString())
                               : QString("-"))
                    .arg(now.compared ? QString::number(now.changed) : QString("-"))
                    .arg(hearing ? QString::number(now.seconds, 'f', 1) : QString("-"));
    }
    return text;
}

QString truthReport(const std::vector<Memo> &memos, bool hearing)
{
    QString text;
    for (const QString &part : {QStringLiteral("tune"), QStringLiteral("held"), QStringLiteral("all")}) {
        std::vector<const Memo *> chosen;
        for (const Memo &m : memos)
            if (part == "all" || m.part == part)
                chosen.push_back(&m);
        // "Both" only where the run holds the two parts.
        if (chosen.empty() || (part == "all" && std::ranges::all_of(memos, [&](const Memo &m) {
                                   return m.part == memos.front().part;
                               })))
            continue;
        text += QString("\n## %1\n\n").arg(part == "tune" ? "Tuning part" : part == "held" ? "Held out" : "Both");
        text += truthTable(chosen, "family", [](const Memo &m) { return m.family; }, hearing);
        text += "\n" + truthTable(chosen, "engine", [](const Memo &m) { return m.engine; }, hearing);
        text += "\n" + truthTable(chosen, "melody", [](const Memo &m) { return m.melody; }, hearing);
        if (hearing) {
            const auto [lines, words] = connections(chosen);
            text += QString("\nBetween takes that sing no words: %1 shared lines (\"You sang\"), %2 pairs sharing "
                            "words (\"Same words\").\n")
                        .arg(lines)
                        .arg(words);
        }
    }
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    const int threads = option(args, "--threads", "4").toInt();
    const QString modelName = option(args, "--model", "openai/whisper-tiny");
    const QString wordsFile = option(args, "--words", QString());
    const QString beforeFile = option(args, "--before", QString());
    const QString onlyPart = option(args, "--part", QString());
    const QString heardFile = option(args, "--heard", QString());
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: words_kept FOLDER [--threads N] [--model M] [--words FILE] [--before FILE] "
                             "[--part tune|held] [--heard FILE]\n");
        return 2;
    }
    const QDir folder(args[1]);
    bool described = false;
    std::vector<Memo> memos = readMemos(folder, described);
    if (memos.empty()) {
        std::fprintf(stderr, "no truth.tsv or manifest.tsv in %s\n", qPrintable(folder.path()));
        return 1;
    }
    if (!onlyPart.isEmpty())
        std::erase_if(memos, [&](const Memo &m) { return m.part != onlyPart; });
    const std::map<QString, QString> earlier = readWords(beforeFile);
    const std::map<QString, QString> given = readWords(heardFile);
    const bool hearing = heardFile.isEmpty();
    if (!hearing) // memos the earlier run did not hear are left out, not counted as given no words
        std::erase_if(memos, [&](const Memo &m) { return !given.contains(m.file); });

    const std::optional<ml::FoundModel> found =
        !hearing || QDir(modelName).exists() ? std::nullopt : ml::findHubModel(modelName);
    const QString model = found ? found->folder : modelName;
    std::atomic<size_t> next{0};
    std::mutex lock;
    std::vector<std::thread> pool;
    for (int t = 0; t < std::max(1, threads); ++t) {
        pool.emplace_back([&] {
            for (size_t i = next++; i < memos.size(); i = next++) {
                Memo &memo = memos[i];
                if (hearing) {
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
                    memo.heard = plainWords(memo.kept);
                } else if (const auto g = given.find(memo.file); g != given.end()) {
                    memo.heard = g->second.split(' ', Qt::SkipEmptyParts);
                }
                if (const auto e = earlier.find(memo.file); e != earlier.end())
                    memo.before = e->second.split(' ', Qt::SkipEmptyParts);
                if (!hearing)
                    continue;
                std::lock_guard hold(lock);
                const QStringList twice = memo.sings ? QStringList() : readTwice(memo.heard);
                std::fprintf(stderr, "%-12s %-4s %-48s | %s%s\n", qPrintable(memo.family), qPrintable(memo.part),
                             qPrintable(memo.file), qPrintable(memo.heard.join(' ')),
                             twice.isEmpty() ? "" : qPrintable(" [read twice: " + twice.join(' ') + "]"));
            }
        });
    }
    for (std::thread &t : pool)
        t.join();

    if (QFile f(wordsFile); !wordsFile.isEmpty() && f.open(QIODevice::WriteOnly)) {
        QTextStream out(&f);
        for (const Memo &m : memos)
            out << m.file << '\t' << m.heard.join(' ') << '\n';
    }
    QString text = QString("Model %1, %2 memos.\n").arg(hearing ? modelName : heardFile).arg(memos.size());
    if (described) {
        text += truthReport(memos, hearing);
    } else {
        text += manifestReport(memos, earlier, !beforeFile.isEmpty());
        std::vector<const Memo *> all;
        for (const Memo &m : memos)
            all.push_back(&m);
        const auto [lines, words] = connections(all);
        text += QString("\nBetween memos that sing no words: %1 shared lines, %2 pairs sharing words.\n")
                    .arg(lines)
                    .arg(words);
    }
    std::fputs(qPrintable(text), stdout);
    return 0;
}
