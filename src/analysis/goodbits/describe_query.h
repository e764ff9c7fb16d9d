#pragma once
// Reading a typed memo search as a description of how a memo sounds: sound labels, a key,
// a mode, a tempo class, a tempo number, and the words left over. Pure text work.
#include <QString>
#include <QStringList>
#include <variant>
#include <vector>

namespace vellory {

struct DescribeQuery
{
    enum class Mode { minor, major };
    enum class Tempo { slow, fast };

    struct Reading
    {
        struct Label
        {
            QString label;
            bool operator==(const Label &) const = default;
        };
        struct Key
        {
            int pitchClass = 0;
            bool minor = false;
            QString name;
            bool operator==(const Key &) const = default;
        };
        struct Bpm
        {
            int value = 0;
            bool operator==(const Bpm &) const = default;
        };
        // In the order of the kinds: label, mode, tempo, key, bpm.
        using Kind = std::variant<Label, Mode, Tempo, Key, Bpm>;

        QString word; // the piece of the lower-cased search it was read from
        Kind kind;

        // What a chip shows: the label, "minor", "slow", "F# minor", "120 bpm".
        QString text() const;
        bool operator==(const Reading &) const = default;
    };

    std::vector<Reading> readings; // labels first, then key and mode, then bpm and tempo
    QStringList words;             // leftover words, lower-case

    bool operator==(const DescribeQuery &) const = default;

    // Lower-cases the text itself. Every input is read as plain text, never as a pattern.
    static DescribeQuery parse(const QString &text);
    // The search taken as one phrase: blanks and punctuation (but "#") trimmed from both
    // ends; the text unchanged when nothing would be left.
    static QString plainPhrase(const QString &text);
    // The search without the first run of pieces that spells `word`, with its spaces collapsed.
    static QString removing(const QString &word, const QString &text);

    // The first reading of a kind, or null.
    template <class T>
    const T *first() const
    {
        for (const Reading &r : readings)
            if (const T *v = std::get_if<T>(&r.kind))
                return v;
        return nullptr;
    }
    QStringList labels() const;
    QStringList readingTexts() const;

    // Built-in examples; each failure is logged.
    static bool examplesHold();
    static bool plainPhraseExamplesHold();
};

QString modeText(DescribeQuery::Mode mode);
QString tempoText(DescribeQuery::Tempo tempo);

} // namespace vellory
