/*
 * Works out how a song's saved demos look against the library as it is now, and what a new or
 * exported demo is called. Saved demos are read from the marks file and passed through upToDate,
 * so lists, lookups and export numbers leave out demos with nothing left to play. New names are
 * the exception: they count the saved demos as they stand. Nothing here changes its input;
 * functions that alter a demo or a file return an altered copy, and an empty optional means
 * nothing is left or nothing changed.
 */
#include "study/demo_records.h"

#include "songs/name_builder.h"
#include "songs/name_pieces.h"
#include "songs/safe_file_name.h"
#include "songs/songs_model.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace vellory {

namespace DemoOrder {

// A part enters the order only if it is in `parts`, so the fixed sequence shrinks to what the song
// has. The chorus comes back after a second verse and after a bridge. Verse and Chorus with a
// second verse give Verse, Chorus, Verse again with take 1, Chorus.
QList<Slot> slotsFor(const QSet<QString> &parts, bool secondVerse)
{
    static const QStringList kNamed = {QStringLiteral("Intro"), QStringLiteral("Verse"), QStringLiteral("Pre chorus"),
                                       QStringLiteral("Chorus"), QStringLiteral("Bridge"), QStringLiteral("Outro")};
    const QString intro = kNamed[0], verse = kNamed[1], pre = kNamed[2], chorus = kNamed[3], bridge = kNamed[4],
                  outro = kNamed[5];
    QList<Slot> out;
    auto add = [&](const QString &part, int take = 0) {
        if (parts.contains(part))
            out.append({part, take});
    };
    add(intro);
    add(verse);
    add(pre);
    add(chorus);
    // The check on the verse guards the repeated chorus: without it, a song with no verse would
    // get two choruses in a row. The same reason ties the chorus after the bridge to a bridge
    // being there.
    if (secondVerse && parts.contains(verse)) {
        add(verse, 1);
        add(chorus);
    }
    add(bridge);
    if (parts.contains(bridge))
        add(chorus);
    QStringList others;
    // A QSet has no fixed iteration order, so these names must be sorted before use or the order
    // could differ between runs.
    for (const QString &part : parts)
        if (!kNamed.contains(part))
            others.append(part);
    // File browsers' order: case set aside, digits by value (English in the plain C locale).
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator finderOrder(locale);
    finderOrder.setNumericMode(true);
    finderOrder.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(others.begin(), others.end(), [&](const QString &a, const QString &b) {
        const int c = finderOrder.compare(a, b);
        // Names the collator calls equal, such as "Hook" and "hook", fall back to plain
        // comparison, which keeps their order fixed.
        return c != 0 ? c < 0 : a < b;
    });
    for (const QString &part : others)
        out.append({part, 0});
    // The outro waits until the unnamed parts are in, so it closes the order whatever else the
    // song has.
    add(outro);
    return out;
}

} // namespace DemoOrder

bool demoOrderExamplesHold()
{
    const struct
    {
        QStringList parts;
        bool secondVerse;
        QStringList order; // a second-take slot reads as its part + " 2"
    } examples[] = {
        {{"Intro", "Verse", "Pre chorus", "Chorus", "Bridge", "Outro", "Middle eight", "Hook"},
         true,
         {"Intro", "Verse", "Pre chorus", "Chorus", "Verse 2", "Chorus", "Bridge", "Chorus", "Hook", "Middle eight",
          "Outro"}},
        {{"Verse", "Chorus"}, false, {"Verse", "Chorus"}},
        {{"Verse", "Chorus"}, true, {"Verse", "Chorus", "Verse 2", "Chorus"}},
        {{"Chorus", "Bridge"}, true, {"Chorus", "Bridge", "Chorus"}},
    };
    // The sets are built from lists, so these examples also check that the result doesn't depend
    // on the order parts are given in.
    for (const auto &example : examples) {
        QStringList order;
        const QSet<QString> parts(example.parts.begin(), example.parts.end());
        for (const DemoOrder::Slot &slot : DemoOrder::slotsFor(parts, example.secondVerse))
            order << (slot.take == 1 ? slot.part + QStringLiteral(" 2") : slot.part);
        if (order != example.order)
            return false;
    }
    return true;
}

SongColour partColour(const QString &part)
{
    static const QList<std::pair<QString, SongColour>> kNamed = {
        {QStringLiteral("Verse"), SongColour::blue},   {QStringLiteral("Chorus"), SongColour::red},
        {QStringLiteral("Bridge"), SongColour::orange}, {QStringLiteral("Outro"), SongColour::green},
        {QStringLiteral("Intro"), SongColour::teal},    {QStringLiteral("Pre chorus"), SongColour::purple}};
    for (const auto &[name, colour] : kNamed)
        if (part == name)
            return colour;
    // The match above is exact, so "verse" lands here too. "Hook" sums to 72 + 111 + 111 + 107 =
    // 401, and 401 % 4 = 1 gives yellow. Reordering kOthers would recolour existing parts.
    quint64 sum = 0;
    for (char32_t c : part.toUcs4())
        sum += c;
    static const SongColour kOthers[] = {SongColour::pink, SongColour::yellow, SongColour::teal, SongColour::purple};
    return kOthers[sum % 4];
}

double demoTileWidth(const DemoBlock &block, double scale)
{
    const double seconds = block.end - block.start;
    // At scale 1, 20 s gives 200, 5 s is raised to 150 and 60 s is held to 420. A length that
    // isn't finite counts as 0 and so gets the least width.
    const double wide = std::isfinite(seconds) ? 10 * scale * seconds : 0;
    return std::min(std::max(150 * scale, wide), 420 * scale);
}

namespace DemoLibrary {

std::optional<Demo> upToDate(const Demo &demo, const SongsModel &songs)
{
    Demo out = demo;
    out.blocks.clear();
    for (const DemoBlock &block : demo.blocks) {
        const auto memo = songs.memos().constFind(block.memoID);
        if (memo == songs.memos().constEnd() || songs.removedIDs().contains(block.memoID))
            continue;
        // With no usable length there is nothing to clip against, so the block stays as saved.
        if (!memo->duration || !(*memo->duration > 0)) {
            out.blocks.append(block);
            continue;
        }
        const double length = *memo->duration;
        // For a 30 s memo a start of 29.8 stays and 29.95 goes. The negated form also drops a
        // start that is NaN.
        if (!(block.start < length - 0.1))
            continue;
        DemoBlock kept = block;
        // A block from 5 to 20 s in a memo of 12.4 s becomes 5 to 12.4 s. Only the copy is
        // clipped; the saved demo keeps its end.
        if (kept.end > length)
            kept.end = length;
        out.blocks.append(kept);
    }
    if (out.blocks.isEmpty())
        return std::nullopt;
    return out;
}

QList<Demo> demosForSong(const MarksFile &file, const QUuid &songID, const SongsModel &songs)
{
    // Demos hold the song's id as text and the comparison is exact, so the key must be in upper
    // case without braces.
    const QString key = songID.toString(QUuid::WithoutBraces).toUpper();
    QList<Demo> out;
    for (const Demo &demo : file.demos)
        if (demo.songID == key)
            if (auto shown = upToDate(demo, songs))
                out.append(*shown);
    return out;
}

std::optional<Demo> demoWithID(const MarksFile &file, const QUuid &demoID, const SongsModel &songs)
{
    // The search ends at the first match, so an empty result can mean an unknown id or a demo with
    // no playable block.
    for (const Demo &demo : file.demos)
        if (demo.id == demoID)
            return upToDate(demo, songs);
    return std::nullopt;
}

namespace {

// A run of decimal digits without its leading zeros ("" for zero).
QString withoutLeadingZeros(const QString &digits)
{
    qsizetype at = 0;
    while (at < digits.size() && digits[at] == u'0')
        ++at;
    return digits.mid(at);
}

// One more than a decimal number written as digits, worked on the text so a stored number of
// any length has a successor (a machine integer would wrap at its limit).
QString plusOne(QString digits)
{
    // Works from the last digit, turning nines to zero and carrying left: "199" becomes "200". The
    // input must hold decimal digits only.
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != u'9') {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
        digits[i] = u'0';
    }
    // Reached when the digits were all nines, or there were none: "99" has become "00" and gets a
    // leading 1.
    return QStringLiteral("1") + digits;
}

} // namespace

// Looks at the saved demos without bringing them up to date, so a demo that can't be shown now
// still keeps its number from being given out again.
QString nextDemoName(const MarksFile &file, const QUuid &songID)
{
    const QString key = songID.toString(QUuid::WithoutBraces).toUpper();
    const QString prefix = QStringLiteral("Demo ");
    QString largest; // digits without leading zeros; "" is zero
    for (const Demo &demo : file.demos) {
        if (demo.songID != key || !demo.name.startsWith(prefix))
            continue;
        const QString rest = demo.name.mid(prefix.size());
        // Only plain ASCII digits count, so "Demo 2b" and "Demo -3" have no say in the next
        // number.
        if (rest.isEmpty() || !std::all_of(rest.begin(), rest.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            continue;
        const QString number = withoutLeadingZeros(rest);
        // Without leading zeros the longer number is the larger, and text order decides between
        // equal lengths: "10" beats "9", and "007" counts as "7".
        if (number.size() > largest.size() || (number.size() == largest.size() && number > largest))
            largest = number;
    }
    return prefix + plusOne(largest.isEmpty() ? QStringLiteral("0") : largest);
}

QString demoFileName(const MarksFile &file, const QUuid &demoID, const QUuid &songID, const SongsModel &songs,
                     NamingScheme scheme)
{
    // Numbers follow the demos that can still be shown, so a demo's number can drop when an
    // earlier one loses its last block.
    const QList<Demo> demos = demosForSong(file, songID, songs);
    qint64 number = 1;
    for (qsizetype i = 0; i < demos.size(); ++i)
        if (demos[i].id == demoID) {
            number = i + 1;
            break;
        }
    NameInput input;
    const QString song = songs.songName(songID);
    if (!song.isEmpty())
        input.song = song;
    input.title = QStringLiteral("Demo");
    // The number is added before the name is made safe, so the safe form covers the whole name.
    return safeFileName(demoFileName(TidyNamer::nameForSongSettings(input, scheme), number, scheme));
}

// Two schemes pad to at least two digits, so 7 gives "_07" or "-07" and 120 stays "120"; plain
// words don't pad. A scheme outside the three cases leaves the base unnumbered.
QString demoFileName(const QString &base, qint64 number, NamingScheme scheme)
{
    switch (scheme) {
    case NamingScheme::songPartKeyBPM:
        return base + u'_' + QString::asprintf("%02lld", number);
    case NamingScheme::plainWords:
        return base + u' ' + QString::number(number);
    case NamingScheme::lowercase:
        return base + u'-' + QString::asprintf("%02lld", number);
    }
    return base;
}

std::optional<MarksFile> withoutMemos(const MarksFile &file, const QSet<QString> &memoIDs)
{
    const bool used = std::any_of(file.demos.begin(), file.demos.end(), [&](const Demo &demo) {
        return std::any_of(demo.blocks.begin(), demo.blocks.end(),
                           [&](const DemoBlock &block) { return memoIDs.contains(block.memoID); });
    });
    if (!used)
        return std::nullopt;
    MarksFile out = file;
    for (Demo &demo : out.demos)
        demo.blocks.removeIf([&](const DemoBlock &block) { return memoIDs.contains(block.memoID); });
    // Runs after the blocks are taken out, and also drops demos that had no blocks to begin with.
    out.demos.removeIf([](const Demo &demo) { return demo.blocks.isEmpty(); });
    return out;
}

} // namespace DemoLibrary

} // namespace vellory
