/*
 * Turns the guide's JSON into sections of blocks and works out what a search over them shows.
 * Reading goes through decode(), which accepts a document whole or refuses it, and loaded() keeps
 * the first one accepted. A search runs from the typed text through guideWords() and
 * guideMatches() to guideHitCounts(); guideShownSections() lists the sections that have a count,
 * and guideShownSection() picks one of those to open. The typed text and the chosen section live
 * in the single GuideState, while the search functions take them as arguments and change nothing.
 * The bold marks are read by guideRuns() for display and dropped by guidePlain() for searching.
 */
#include "ui/guide/guide_doc.h"

#include "platform/app_identity.h"

#include <QFile>
#include <algorithm>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace vellory {
namespace {

// Prefixes put straight before a file name, so the two that name a folder end in a slash. Their
// order is the order of search: the first place that gives a usable file wins, for the document
// and for the pictures alike.
const QStringList &guidePlaces()
{
    static const QStringList places{QString(), QStringLiteral("Guide/"), QStringLiteral("Resources/Guide/")};
    return places;
}

// The match is exact and case matters, so "Text" is as unknown as a misspelling. A kind added to
// the enum needs its word here too, or decode() refuses a document that uses it.
std::optional<GuideBlock::Kind> guideKindFromText(const QString &text)
{
    if (text == QLatin1String("heading"))
        return GuideBlock::Kind::heading;
    if (text == QLatin1String("text"))
        return GuideBlock::Kind::text;
    if (text == QLatin1String("bullet"))
        return GuideBlock::Kind::bullet;
    if (text == QLatin1String("image"))
        return GuideBlock::Kind::image;
    if (text == QLatin1String("shortcuts"))
        return GuideBlock::Kind::shortcuts;
    return std::nullopt;
}

// Writes to `out` only on success. A missing key gives an undefined value, which is not a string
// either, so absent and wrongly typed keys fail alike; an empty string is accepted.
bool guideString(const QJsonObject &o, const char *key, QString &out)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isString())
        return false;
    out = v.toString();
    return true;
}

} // namespace

// All or nothing: the first bad section or block ends the decoding with none, so a caller gets no
// half-read guide. Unknown extra keys are ignored.
std::optional<GuideDoc> GuideDoc::decode(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject root = doc.object();
    GuideDoc out;
    // The sections must be an array, but an empty one passes and gives a guide with a title and
    // nothing under it.
    if (!guideString(root, "title", out.title) || !root.value(QLatin1String("sections")).isArray())
        return std::nullopt;
    for (const QJsonValue &sv : root.value(QLatin1String("sections")).toArray()) {
        if (!sv.isObject())
            return std::nullopt;
        const QJsonObject so = sv.toObject();
        GuideSection section;
        if (!guideString(so, "id", section.id) || !guideString(so, "title", section.title) ||
            !so.value(QLatin1String("blocks")).isArray())
            return std::nullopt;
        for (const QJsonValue &bv : so.value(QLatin1String("blocks")).toArray()) {
            if (!bv.isObject())
                return std::nullopt;
            const QJsonObject bo = bv.toObject();
            GuideBlock block;
            QString kind;
            // The text is required for pictures and shortcut tables as well; a block with nothing
            // to say carries an empty string.
            if (!guideString(bo, "kind", kind) || !guideString(bo, "text", block.text))
                return std::nullopt;
            const auto k = guideKindFromText(kind);
            if (!k)
                return std::nullopt;
            block.kind = *k;
            // The picture's name may be left out for any kind of block, but once the key is there
            // it must hold a string: a JSON null fails the whole document rather than counting as
            // absent.
            if (bo.contains(QLatin1String("image"))) {
                QString image;
                if (!guideString(bo, "image", image))
                    return std::nullopt;
                block.image = image;
            }
            section.blocks.append(block);
        }
        out.sections.append(section);
    }
    return out;
}

// The lambda runs at the first call and its result is kept for the life of the program, so the
// reference stays valid and the resources are not read again.
const GuideDoc &GuideDoc::loaded()
{
    static const GuideDoc doc = [] {
        for (const QString &place : guidePlaces()) {
            QFile file(resourcePath(place + QStringLiteral("guide.json")));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            // A file that opens but does not decode is passed over like a missing one, and the
            // next place gets its turn.
            if (auto decoded = decode(file.readAll()))
                return *decoded;
        }
        return GuideDoc{QStringLiteral("Vellory Guide"), {}};
    }();
    return doc;
}

// A name such as "songs" is tried as "guide-songs.png", then under "Guide/", then under
// "Resources/Guide/". A file that is missing or can't be decoded gives a null image and the search
// moves on. Nothing is cached, so each call reads the file again.
QImage guideImage(const QString &name)
{
    for (const QString &place : guidePlaces()) {
        QImage image(resourcePath(place + QStringLiteral("guide-") + name + QStringLiteral(".png")));
        if (!image.isNull())
            return image;
    }
    return {};
}

// U+2190 to U+2193 are the left, up, right and down arrows; other arrows are not noticed. The
// window and the PDF both use the answer to choose between laying keys out with equal-width digits
// and letting the arrows take another face. Empty keys give false.
bool guideKeysHaveArrows(const QString &keys)
{
    return std::any_of(keys.cbegin(), keys.cend(), [](QChar c) { return c.unicode() >= 0x2190 && c.unicode() <= 0x2193; });
}

// The rows appear in this order under their place, and places() takes its headings from the third
// column, so a place spelled differently in one row becomes a heading of its own. The same keys
// may come twice where they do different things, as Ctrl+C and Esc do; guideExamplesHold() wants
// the pair of keys and words to be unique.
const QList<AppShortcut> &AppShortcut::all()
{
    static const QList<AppShortcut> rows{
        {QStringLiteral("Ctrl+1"), QStringLiteral("Home"), QStringLiteral("Getting around")},
        {QStringLiteral("Ctrl+2"), QStringLiteral("Songs"), QStringLiteral("Getting around")},
        {QStringLiteral("Ctrl+3"), QStringLiteral("Connections"), QStringLiteral("Getting around")},
        {QStringLiteral("Ctrl+4"), QStringLiteral("Sounds"), QStringLiteral("Getting around")},
        {QStringLiteral("Ctrl+5"), QStringLiteral("All"), QStringLiteral("Getting around")},
        {QStringLiteral("Ctrl+["), QStringLiteral("Back to Songs from a song"), QStringLiteral("Getting around")},
        {QStringLiteral("Esc"), QStringLiteral("Clear the ticks, close the side panel, or go back"), QStringLiteral("Getting around")},
        {QStringLiteral("Ctrl+,"), QStringLiteral("Settings"), QStringLiteral("Getting around")},
        {QStringLiteral("Ctrl+?"), QStringLiteral("This guide"), QStringLiteral("Getting around")},
        {QStringLiteral("Ctrl+N"), QStringLiteral("New song (from the ticked memos, if any)"), QStringLiteral("Songs and memos")},
        {QStringLiteral("Ctrl+R"), QStringLiteral("Rename the selected memo, or the song"), QStringLiteral("Songs and memos")},
        {QStringLiteral("Ctrl+I"), QStringLiteral("Info for the selected memo"), QStringLiteral("Songs and memos")},
        {QStringLiteral("Ctrl+A"), QStringLiteral("Tick every memo in the list"), QStringLiteral("Songs and memos")},
        {QStringLiteral("Ctrl+Z"), QStringLiteral("Undo the last change"), QStringLiteral("Songs and memos")},
        {QStringLiteral("Ctrl+E"), QStringLiteral("Export"), QStringLiteral("Songs and memos")},
        {QStringLiteral("Ctrl+C"), QStringLiteral("Copy the picked snippet"), QStringLiteral("Songs and memos")},
        {QStringLiteral("Ctrl+V"), QStringLiteral("Paste it onto this song's shelf"), QStringLiteral("Songs and memos")},
        {QStringLiteral("Space"), QStringLiteral("Play or pause"), QStringLiteral("Playing")},
        {QStringLiteral("\u2190  \u2192"), QStringLiteral("Back or forward 5 seconds"), QStringLiteral("Playing")},
        {QStringLiteral("Alt+\u2190  Alt+\u2192"), QStringLiteral("Previous or next chapter"), QStringLiteral("Playing")},
        {QStringLiteral("G"), QStringLiteral("Jump to the next good bit"), QStringLiteral("Playing")},
        {QStringLiteral("V"), QStringLiteral("Everything, voice only, no voice"), QStringLiteral("Playing")},
        {QStringLiteral("L"), QStringLiteral("Loop the chapter or the picked stretch; again to clear"), QStringLiteral("The memo screen")},
        {QStringLiteral("Ctrl+0"), QStringLiteral("Show the whole memo"), QStringLiteral("The memo screen")},
        {QStringLiteral("Ctrl+scroll"), QStringLiteral("Zoom the waveform"), QStringLiteral("The memo screen")},
        {QStringLiteral("Ctrl+Shift+S"), QStringLiteral("Make a snippet of the picked stretch"), QStringLiteral("The memo screen")},
        {QStringLiteral("Ctrl+C"), QStringLiteral("Copy the picked stretch"), QStringLiteral("The memo screen")},
        {QStringLiteral("Return"), QStringLiteral("Save the note or name being typed"), QStringLiteral("The memo screen")},
        {QStringLiteral("Esc"), QStringLiteral("Cancel typing, or go back"), QStringLiteral("The memo screen")},
    };
    return rows;
}

// The distinct places in the order they first turn up in the table, worked out once. The rows of
// one place need not stand together, since the callers go through the whole table again for each
// heading.
const QStringList &AppShortcut::places()
{
    static const QStringList places = [] {
        QStringList out;
        for (const AppShortcut &row : all())
            if (!out.contains(row.place))
                out.append(row.place);
        return out;
    }();
    return places;
}

// Created at the first call and not deleted, so it is still there for widgets that go late while
// the program closes.
GuideState &GuideState::shared()
{
    static GuideState *state = new GuideState;
    return *state;
}

// Drops each pair of stars, matched or not. Searching needs this: with the marks left in, "press
// new song" could not be found as one phrase in "Press **New song** to start one."
QString guidePlain(const QString &text)
{
    QString out = text;
    out.remove(QStringLiteral("**"));
    return out;
}

// Splitting at the marks puts bold text at the odd positions. "Press **New song** to start one."
// gives "Press " at 0, "New song" at 1 and " to start one." at 2. A mark that is not closed leaves
// the rest of the text bold.
QList<GuideRun> guideRuns(const QString &text)
{
    QList<GuideRun> runs;
    const QStringList pieces = text.split(QStringLiteral("**"));
    // Empty pieces are left out of the result but still counted: "**Hi** there" splits into "",
    // "Hi" and " there", and "Hi" is bold because the empty piece holds position 0.
    for (int i = 0; i < pieces.size(); ++i)
        if (!pieces[i].isEmpty())
            runs.append({pieces[i], i % 2 == 1});
    return runs;
}

// Lowered here because guideMatches() lowers only the text it searches. Runs of spaces give no
// empty words: "New  Song" becomes "new" and "song". A tab does not separate words.
QStringList guideWords(const QString &typed)
{
    return typed.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// True when each word occurs somewhere in the text, in whatever order and also inside longer
// words, so "song" is found in "Songs". The words must come lowered. An empty list matches
// everything, which guideHitCounts() rules out before it gets here.
bool guideMatches(const QString &text, const QStringList &words)
{
    const QString lower = text.toLower();
    for (const QString &word : words)
        if (!lower.contains(word))
            return false;
    return true;
}

// Counts hits by section id: one for a matching title, one for each matching block and one for
// each matching row of a shortcut table. A section without hits has no entry at all, and
// guideShownSections() relies on that. The shortcuts are passed in so that guideExamplesHold() can
// use a short table.
QHash<QString, int> guideHitCounts(const QList<GuideSection> &sections, const QString &typed,
                                   const QList<AppShortcut> &shortcuts)
{
    QHash<QString, int> counts;
    const QStringList words = guideWords(typed);
    if (words.isEmpty())
        return counts;
    for (const GuideSection &section : sections) {
        int count = guideMatches(section.title, words) ? 1 : 0;
        for (const GuideBlock &block : section.blocks) {
            // The table's rows are searched in place of the block's own text. The three columns
            // are joined with spaces so that the words may be spread over them: "playing pause"
            // finds "Space Play or pause Playing".
            if (block.kind == GuideBlock::Kind::shortcuts) {
                for (const AppShortcut &row : shortcuts)
                    if (guideMatches(row.keys + QLatin1Char(' ') + row.does + QLatin1Char(' ') + row.place, words))
                        ++count;
            } else if (guideMatches(guidePlain(block.text), words)) {
                ++count;
            }
        }
        if (count >= 1)
            counts.insert(section.id, count);
    }
    return counts;
}

// Spaces and tabs count as nothing typed. A lone tab has to be caught here, because guideWords()
// would make a word of it and the search would then look for a tab.
static bool guideBlank(const QString &typed)
{
    for (QChar c : typed)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            return false;
    return true;
}

// Keeps the sections in the document's order and does not sort them by hits. Text that is blank
// lists everything, although guideHitCounts() gives no counts for it.
QList<GuideSection> guideShownSections(const QList<GuideSection> &sections, const QString &typed)
{
    if (guideBlank(typed))
        return sections;
    const QHash<QString, int> counts = guideHitCounts(sections, typed, AppShortcut::all());
    QList<GuideSection> out;
    for (const GuideSection &section : sections)
        if (counts.contains(section.id))
            out.append(section);
    return out;
}

// The chosen section is shown while it is listed; otherwise the first listed one stands in, and
// none means that nothing matched. The choice itself is left alone: with "keys" chosen, a search
// that lists only "privacy" shows "privacy", and clearing the search brings "keys" back.
std::optional<GuideSection> guideShownSection(const QList<GuideSection> &sections, const QString &typed,
                                              const std::optional<QString> &chosen)
{
    const QList<GuideSection> listed = guideShownSections(sections, typed);
    if (listed.isEmpty())
        return std::nullopt;
    if (chosen)
        for (const GuideSection &section : listed)
            if (section.id == *chosen)
                return section;
    return listed.first();
}

// Runs the search and the markup on a small guide with known answers, then checks the real
// shortcut table. The first mismatch gives false.
bool guideExamplesHold()
{
    using K = GuideBlock::Kind;
    const QList<GuideSection> sections{
        {QStringLiteral("songs"), QStringLiteral("Songs"),
         {{K::text, QStringLiteral("A song is a group of memos."), std::nullopt},
          {K::bullet, QStringLiteral("Press **New song** to start one."), std::nullopt}}},
        {QStringLiteral("keys"), QStringLiteral("Keyboard shortcuts"), {{K::shortcuts, QString(), std::nullopt}}},
        {QStringLiteral("privacy"), QStringLiteral("Privacy"), {{K::text, QStringLiteral("Nothing is uploaded."), std::nullopt}}},
    };
    const QList<AppShortcut> table{{QStringLiteral("Ctrl+N"), QStringLiteral("New song"), QStringLiteral("Songs")},
                                   {QStringLiteral("Space"), QStringLiteral("Play or pause"), QStringLiteral("Playing")}};
    using Counts = QHash<QString, int>;
    if (!guideHitCounts(sections, QString(), table).isEmpty())
        return false;
    // Both words must fall in the same piece of text: the bullet holds "New song" and so does the
    // Ctrl+N row, while the title "Songs" and the first paragraph lack "new".
    if (guideHitCounts(sections, QStringLiteral("new song"), table) != Counts{{QStringLiteral("songs"), 1}, {QStringLiteral("keys"), 1}})
        return false;
    // Three hits in "songs" are the title, the paragraph and the bullet; the one in "keys" is the
    // Ctrl+N row. The capitals show that case is ignored.
    if (guideHitCounts(sections, QStringLiteral("SONG"), table) != Counts{{QStringLiteral("songs"), 3}, {QStringLiteral("keys"), 1}})
        return false;
    if (guideHitCounts(sections, QStringLiteral("uploaded"), table) != Counts{{QStringLiteral("privacy"), 1}})
        return false;
    if (guideHitCounts(sections, QStringLiteral("song new"), table).value(QStringLiteral("songs")) != 1)
        return false;
    if (!guideHitCounts(sections, QStringLiteral("zebra"), table).isEmpty())
        return false;
    const QString press = QStringLiteral("Press **New song** to start one.");
    if (guidePlain(press) != QStringLiteral("Press New song to start one."))
        return false;
    if (guideRuns(press) != QList<GuideRun>{{QStringLiteral("Press "), false},
                                            {QStringLiteral("New song"), true},
                                            {QStringLiteral(" to start one."), false}})
        return false;
    // A set drops duplicates, so it comes out smaller than the table when two rows share both
    // words and keys. A new place in the table also changes the number expected at the end.
    QSet<QString> lines;
    for (const AppShortcut &row : AppShortcut::all())
        lines.insert(row.does + QLatin1Char('|') + row.keys);
    if (lines.size() != AppShortcut::all().size())
        return false;
    return AppShortcut::places().size() == 4;
}

} // namespace vellory
