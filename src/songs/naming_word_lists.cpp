// The word lists naming reads titles with.
#include "songs/tidy_namer.h"

namespace vellory::TidyNamer {

namespace {

// Entries are lower case and lookups exact, so a word has to be lower-cased before it is looked
// up. C++ joins the adjacent pieces of a literal without a gap: the blank before a closing quote
// keeps "bridge" and "hook" from becoming "bridgehook".
QSet<QString> wordSet(const char *words)
{
    QSet<QString> set;
    // SkipEmptyParts keeps a doubled or trailing blank from adding an empty word; a word listed
    // twice is stored once.
    for (const QString &w : QString::fromLatin1(words).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        set.insert(w);
    return set;
}

} // namespace

const QSet<QString> &musicWords()
{
    // Built at the first call and kept until exit, so the returned reference stays valid.
    static const QSet<QString> words = wordSet(
        "uke ukulele synth synths riff riffs bpm acapella dnb edm lofi vox outro intro prechorus chorus verse bridge "
        "hook demo groove beat keys rnb falsetto arp arpeggio reverb sesh jam noodle noodling melody harmony harmonies "
        "rhodes wurli mellotron doo wop scat strum strumming fingerpicking loop loops");
    return words;
}

// Short and long forms are separate entries ("st", "street"), since nothing here expands one into
// the other.
const QSet<QString> &streetWords()
{
    static const QSet<QString> words =
        wordSet("st street rd road ave avenue av ln lane dr drive pl place cres crescent pde parade hwy highway blvd "
                "boulevard ct court tce terrace cl gr grove sq square esp esplanade cct circuit pkwy parkway mews");
    return words;
}

// "pre" and "chorus" stand beside "prechorus", so both halves of a title's "pre chorus" are found
// word by word.
const QSet<QString> &partWords()
{
    static const QSet<QString> words =
        wordSet("intro verse prechorus pre chorus hook bridge outro refrain breakdown riff solo interlude coda drop");
    return words;
}

// The lists overlap: "demo", "jam" and "loop" are music words too, so a match here does not rule
// out the other set.
const QSet<QString> &takeWords()
{
    static const QSet<QString> words = wordSet("demo take takes version ver rough draft scratch sketch final alt jam "
                                               "rehearsal loop mix edit live sesh noodle noodling");
    return words;
}

const QSet<QString> &vibeWords()
{
    static const QSet<QString> words = wordSet(
        "jazzy dark chill sad happy moody dreamy upbeat mellow funky bluesy soulful groovy sexy angry epic emotional "
        "haunting gentle heavy lofi lush punchy slow fast uptempo downtempo anthemic playful nostalgic melancholy eerie "
        "spooky cinematic ambient dancey folky gospel jazz rnb soul funk country trap emo punk");
    return words;
}

// Plurals match only where listed: "drum" and "drums" are separate entries.
const QSet<QString> &soundWords()
{
    static const QSet<QString> words = wordSet(
        "vocal vocals voice vox piano keys keyboard guitar guitars acoustic electric bass bassline drums drum beat beats "
        "synth synths strings violin cello uke ukulele sax trumpet horns brass organ rhodes wurli banjo mandolin "
        "harmonica flute melody harmony harmonies chords chord hum humming whistle whistling beatbox percussion pad pads "
        "arp arpeggio topline falsetto rap choir clap pluck scat strum strumming fingerpicking acapella");
    return words;
}

} // namespace vellory::TidyNamer
