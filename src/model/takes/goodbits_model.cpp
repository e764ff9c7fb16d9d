/*
 * Plays memos from a good bit, decides which loose memos are set aside as probably nothing, takes
 * memos out of the app and answers searches. Everything about sounds, labels, the player and the
 * side panel is asked of the links on each call, while memos and songs come from the songs model.
 * A refresh of the reasons feeds both the hidden ids and the style search, which leaves set-aside
 * memos out of its sound matches. Style search reuses the ordinary matching for the words typed
 * beside the style.
 */
#include "model/takes/goodbits_model.h"

#include "analysis/features/musical_key.h"
#include "analysis/goodbits/junk_reasons.h"
#include "platform/assert_main_thread.h"
#include "platform/logger.h"
#include "songs/songs_model.h"
#include "store/state_file.h"

#include <QPointer>
#include <algorithm>
#include <cstdlib>

namespace vellory {

namespace {

// A search reads every title in lower case on each read of the list: a title of plain letters
// and digits, nearly all of them, is lowered here without a trip through the case tables.
QString lowerTitle(const QString &title)
{
    // Shares the title's text until a capital turns up, so a title already in lower case is
    // returned without copying.
    QString lower = title;
    char16_t *letters = nullptr;
    for (qsizetype i = 0; i < title.size(); ++i) {
        const char16_t c = title.at(i).unicode();
        // One character outside ASCII drops the work so far and lowers the original title as a
        // whole.
        if (c >= 0x80)
            return title.toLower();
        if (c >= u'A' && c <= u'Z') {
            // data() detaches the copy from the title, so it is called once, at the first capital,
            // and the pointer is reused after that.
            if (!letters)
                letters = reinterpret_cast<char16_t *>(lower.data());
            letters[i] = char16_t(c + (u'a' - u'A'));
        }
    }
    return lower;
}

} // namespace

GoodBitsModel::GoodBitsModel(SongsModel &songs, GoodBitsLinks &links, QObject *parent)
    : QObject(parent), m_songs(songs), m_links(links)
{
}

// ---- good bits -----------------------------------------------------------------------------

std::vector<GoodBit> GoodBitsModel::goodBits(const Memo &memo) const
{
    // The records come back by value, so they are held in a local: an iterator into a temporary
    // would dangle by the next line.
    const GoodBitFile records = m_links.goodBitRecords();
    const auto record = records.constFind(memo.id);
    return record == records.cend() ? std::vector<GoodBit>{} : record->shownBits();
}

void GoodBitsModel::playFrom(const Memo &memo, double start)
{
    assertMainThread();
    if (!m_links.hasFolder())
        return;
    // Logged before loading, so a play is counted even when the load then fails.
    m_links.logSongPlay(memo);
    // A memo that is already loaded is not loaded again; the player just moves to the new start.
    const bool loaded = m_links.currentID() == memo.id;
    if (!loaded && !m_links.load(memo))
        return;
    m_links.playFrom(start);
}

void GoodBitsModel::playGoodBit(const Memo &memo)
{
    assertMainThread();
    const GoodBitFile records = m_links.goodBitRecords();
    const auto record = records.constFind(memo.id);
    if (record == records.cend())
        return;
    const std::optional<GoodBit> best = record->bestShownBit();
    if (!best)
        return;
    playFrom(memo, best->start);
}

// ---- probably nothing ----------------------------------------------------------------------

void GoodBitsModel::setJunkReasons(const QHash<QString, QString> &reasons)
{
    assertMainThread();
    // Equal reasons return here, so repeated refreshes with the same outcome emit no signal.
    if (reasons == m_junkReasons)
        return;
    m_junkReasons = reasons;
    Q_EMIT junkReasonsChanged();
}

void GoodBitsModel::refreshJunkReasons()
{
    assertMainThread();
    const JunkFile file = m_links.junkFile();
    const QSet<QString> kept(file.kept.cbegin(), file.kept.cend());
    // An id with no memo gives nothing at all, while a known memo without a profile still gives
    // its duration and labels. The lambda holds the local file by reference, so it must not be
    // kept beyond this call.
    const JunkLookup lookup = [&](const QString &id) -> std::optional<JunkInputs> {
        const auto memo = m_songs.memos().constFind(id);
        if (memo == m_songs.memos().cend())
            return std::nullopt;
        const auto profile = file.profiles.constFind(id);
        return JunkInputs{profile == file.profiles.cend() ? std::nullopt : std::optional(*profile), memo->duration,
                          m_links.labels(*memo)};
    };

    QList<Song> candidates;
    // Songs whose break-up was undone are passed over; otherwise the next refresh would take them
    // apart again.
    for (const Song &song : m_songs.state().songs)
        if (!m_leftTogether.contains(song.id))
            candidates.append(song);
    const QList<QUuid> talking = talkingSongs(candidates, kept, lookup);
    if (!talking.isEmpty()) {
        QStringList names;
        for (const QUuid &id : talking) {
            // Loose ideas gets a fixed name here instead of being looked up among the songs.
            if (id == SongsModel::looseIdeasID()) {
                names.append(QStringLiteral("Loose ideas"));
                continue;
            }
            const auto song = std::find_if(m_songs.state().songs.cbegin(), m_songs.state().songs.cend(),
                                           [&](const Song &s) { return s.id == id; });
            names.append(song == m_songs.state().songs.cend() ? QString() : song->name);
        }
        appLogger().log("Not songs, only talking: %{public}s", names.join(QStringLiteral(", ")));
        // Our own listening decided this, so the user can take it back in one step; songs brought
        // back that way are left together from then on.
        m_songs.recordUndoStep([self = QPointer<GoodBitsModel>(this), talking] {
            // The undo step can outlive this model; the guarded pointer is then null and the step
            // does nothing.
            if (self)
                for (const QUuid &id : talking)
                    self->m_leftTogether.insert(id);
        });
        m_songs.takeApartSongs(talking);
    }

    // A damaged recording is shown as damaged, never set aside as nothing: none of it was heard.
    QStringList loose;
    // Read after the break-up above, so the judging works on the loose memos as they stand now.
    for (const Memo &m : m_songs.looseMemos())
        if (!file.isDamaged(m.id))
            loose.append(m.id);
    const QHash<QString, QString> reasons = junkReasonsOf(loose, kept, lookup);
    setJunkReasons(reasons);
    // Comes from the same map as the reasons, so the hidden memos and the explained ones agree. A
    // slot connected directly to junkReasonsChanged runs before this line and still sees the
    // previous hidden ids.
    m_songs.setHiddenIDs(QSet<QString>(reasons.keyBegin(), reasons.keyEnd()));

    QStringList entries;
    for (auto it = reasons.cbegin(); it != reasons.cend(); ++it) {
        const auto memo = m_songs.memos().constFind(it.key());
        const QString title = memo == m_songs.memos().cend() ? it.key() : memo->title;
        entries.append(title + QStringLiteral(" (") + it.value() + QLatin1Char(')'));
    }
    // A hash has no fixed order; sorting lets two log lines with the same memos read the same.
    std::sort(entries.begin(), entries.end());
    appLogger().log("Probably nothing: %{public}ld: %{public}s", qint64(entries.size()), entries.join(QStringLiteral(" | ")));
}

void GoodBitsModel::removeMemos(const QStringList &ids)
{
    assertMainThread();
    if (ids.isEmpty())
        return;
    // Starts from the ids removed earlier, because the save below writes the whole list and would
    // otherwise drop them. The set also absorbs ids given twice.
    QSet<QString> removed = m_songs.removedIDs();
    for (const QString &id : ids)
        removed.insert(id);
    m_songs.setRemovedIDs(removed);
    QStringList sorted(removed.cbegin(), removed.cend());
    std::sort(sorted.begin(), sorted.end());
    saveStateFile(sorted, QStringLiteral("removed.json"));

    const std::optional<QString> current = m_links.currentID();
    // Checked for playing first, since toggling a player that is not playing would not stop it.
    if (current && ids.contains(*current) && m_links.isPlaying())
        m_links.togglePlay();
    const std::optional<QString> shown = m_links.detailMemoID();
    if (shown && ids.contains(*shown))
        m_links.closeDetail();
    // Runs last so that the reasons and hidden ids are worked out with the new removals in place.
    refreshJunkReasons();
}

QList<Memo> GoodBitsModel::setAsideMemos() const
{
    QList<Memo> out;
    for (const Memo &m : m_songs.allMemos())
        if (m_junkReasons.contains(m.id))
            out.append(m);
    return out;
}

// ---- search --------------------------------------------------------------------------------

bool GoodBitsModel::matches(const Memo &memo, const DescribeQuery &query, const QString &text) const
{
    // The title is lowered and contains() minds case, so the text and words must arrive in lower
    // case to be found in it.
    const QString title = lowerTitle(memo.title);
    auto foundAnywhere = [&](const QString &word) {
        return title.contains(word) || m_links.lyricHit(memo, word) || m_links.notesMatch(memo, word);
    };
    // With no readings the search is one phrase that may sit in the title, the lyrics or the
    // notes; an empty phrase matches every memo.
    if (query.readings.empty()) {
        const QString phrase = DescribeQuery::plainPhrase(text);
        return phrase.isEmpty() || foundAnywhere(phrase);
    }
    // A title holding the whole text wins outright, even when the memo's key, tempo or labels
    // would fail the readings below.
    if (title.contains(text))
        return true;
    const QStringList wanted = query.labels();
    if (!wanted.isEmpty()) {
        const QStringList have = m_links.labels(memo);
        for (const QString &label : wanted)
            if (!have.contains(label))
                return false;
    }
    // Plain values with flags: the key and tempo the analysis holds, if any.
    const std::optional<AnalysisResult> analysis = m_links.analysis(memo);
    bool hasKey = false, keyMinor = false, hasBpm = false;
    int keyPitch = 0, bpm = 0;
    if (analysis && analysis->key) {
        // A key name that cannot be read leaves hasKey false, the same as having no analysis, so
        // any key or mode reading then fails.
        if (const std::optional<MusicalKey> key = MusicalKey::fromName(*analysis->key)) {
            hasKey = true;
            keyPitch = key->pitchClass;
            keyMinor = key->isMinor;
        }
    }
    if (analysis && analysis->bpm) {
        hasBpm = true;
        bpm = *analysis->bpm;
    }
    if (const auto *mode = query.first<DescribeQuery::Mode>())
        if (!hasKey || keyMinor != (*mode == DescribeQuery::Mode::minor))
            return false;
    if (const auto *wantedKey = query.first<DescribeQuery::Reading::Key>())
        if (!hasKey || keyPitch != wantedKey->pitchClass || keyMinor != wantedKey->minor)
            return false;
    // Allows 2 either way: a search for 120 takes 118 to 122 and turns down 117 and 123.
    if (const auto *wantedBpm = query.first<DescribeQuery::Reading::Bpm>())
        if (!hasBpm || std::abs(bpm - wantedBpm->value) > 2)
            return false;
    // Slow means below 85 and the other tempo above 120, so a memo from 85 to 120 matches neither.
    if (const auto *tempo = query.first<DescribeQuery::Tempo>())
        if (!hasBpm || (*tempo == DescribeQuery::Tempo::slow ? bpm >= 85 : bpm <= 120))
            return false;
    // Each leftover word must be found, though one may be in the title and another in the lyrics.
    // With no words left the memo passes.
    return std::all_of(query.words.begin(), query.words.end(), foundAnywhere);
}

QString GoodBitsModel::lyricSearchText() const
{
    const QString search = m_links.search();
    // A style word is looked for first and becomes the lyric text by itself. Otherwise words taken
    // as readings are left out, which gives an empty text when nothing else was typed.
    if (const std::optional<StyleQuery> style = StyleQuery::read(search))
        return style->typed;
    const DescribeQuery query = DescribeQuery::parse(search);
    return query.readings.empty() ? search : query.words.join(QLatin1Char(' '));
}

std::vector<DescribeQuery::Reading> GoodBitsModel::searchReadings() const
{
    const QString search = m_links.search();
    const std::optional<StyleQuery> style = StyleQuery::read(search);
    return DescribeQuery::parse(style ? style->rest : search).readings;
}

QString GoodBitsModel::searchWithout(const QString &word) const
{
    return DescribeQuery::removing(word, m_links.search());
}

StyleFacts GoodBitsModel::styleFacts(const Memo &memo) const
{
    // Facts that are not known keep their defaults: a memo without sound, analysis or duration
    // gets an empty sound, no tempo and 0 seconds.
    StyleFacts facts;
    facts.sound = m_links.styleSound(memo.id).value_or(StyleSound{});
    if (const std::optional<AnalysisResult> analysis = m_links.analysis(memo)) {
        facts.bpm = analysis->bpm;
        if (analysis->key)
            if (const std::optional<MusicalKey> key = MusicalKey::fromName(*analysis->key))
                facts.minor = key->isMinor;
    }
    facts.chords = m_links.chords(memo.id);
    facts.seconds = memo.duration.value_or(0);
    return facts;
}

std::optional<GoodBitsModel::StyleResults> GoodBitsModel::styleResults() const
{
    const std::optional<StyleQuery> query = StyleQuery::read(m_links.search());
    if (!query)
        return std::nullopt;
    const DescribeQuery described = DescribeQuery::parse(query->rest);
    const QSet<QString> filters = m_links.activeFilters();

    QList<Memo> candidates;
    for (const Memo &memo : m_songs.allMemos()) {
        // An empty rest skips matching, so a bare style word starts from every memo.
        if (!query->rest.isEmpty() && !matches(memo, described, query->rest))
            continue;
        if (!filters.isEmpty()) {
            QStringList have = m_links.labels(memo);
            have += m_links.parts(memo);
            // Each active filter must be among the memo's labels or its parts; the two lists count
            // as one.
            if (!std::all_of(filters.begin(), filters.end(), [&](const QString &f) { return have.contains(f); }))
                continue;
        }
        candidates.append(memo);
    }

    struct Scored
    {
        Memo memo;
        double score;
    };
    std::vector<Scored> kept;
    for (const Memo &memo : candidates) {
        // Skipped here but still a candidate, so a set-aside memo can appear among the mentions
        // below.
        if (m_junkReasons.contains(memo.id))
            continue;
        const double score = styleMatches(styleFacts(memo)).value(query->style, 0);
        if (score >= 0.6)
            kept.push_back({memo, score});
    }
    // Best score first, then newest; memos equal in both keep the order of allMemos.
    std::stable_sort(kept.begin(), kept.end(), [](const Scored &a, const Scored &b) {
        if (a.score != b.score)
            return a.score > b.score;
        return a.memo.date > b.memo.date;
    });

    StyleResults results{*query, {}, {}};
    QSet<QString> sounding;
    for (const Scored &s : kept) {
        results.soundsLike.append(s.memo);
        sounding.insert(s.memo.id);
    }
    for (const Memo &memo : candidates) {
        // Keeps a memo out of both lists at once: one that sounds like the style is not repeated
        // for having the word in its title.
        if (sounding.contains(memo.id))
            continue;
        if (lowerTitle(memo.title).contains(query->typed) || m_links.lyricHit(memo, query->typed))
            results.mentions.append(memo);
    }
    return results;
}

} // namespace vellory
