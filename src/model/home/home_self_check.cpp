/*
 * Runs fixed examples through Home's choice of song and its wording, and answers false as soon as
 * a group fails. homeTopSelfCheck is the way in; it calls the two helpers for the choice and the
 * status sentences, then tests the link texts and finishes with newSinceSummaryHolds. Nothing is
 * read or stored, and the time is fixed, so just the ids differ between runs.
 */
#include "model/home/home_self_check.h"

#include "model/home/home_texts.h"
#include "model/home/pick_up.h"

#include <QDateTime>
#include <QUuid>

namespace vellory {
namespace {
bool homeChoiceCasesHold()
{
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid(), c = QUuid::createUuid(), d = QUuid::createUuid();
    const QList<QUuid> abc{a, b, c};
    const auto ago = [&](qint64 seconds) { return now.addSecs(-seconds); };
    // In order: a picked candidate beats a fresh touch; a picked song outside the list gives way
    // to one touched a day ago; two days ago beats five; 15 days is too old, so the first
    // candidate stands; a touched song outside the list is ignored; no candidates gives none.
    return pickUpChoice(b, {{a, now}}, abc, now) == b && pickUpChoice(d, {{c, ago(86'400)}}, abc, now) == c
           && pickUpChoice(std::nullopt, {{b, ago(172'800)}, {c, ago(432'000)}}, abc, now) == b
           && pickUpChoice(std::nullopt, {{c, ago(1'296'000)}}, abc, now) == a
           && pickUpChoice(std::nullopt, {{d, now}}, {a, b}, now) == a
           && pickUpChoice(std::nullopt, {}, {}, now) == std::nullopt;
}

bool homeStatusCasesHold()
{
    const QString verse = QStringLiteral("Verse"), chorus = QStringLiteral("Chorus");
    if (partsHereSentence({verse, chorus}) != QStringLiteral("Verse and chorus are here.")
        || partsHereSentence({chorus}) != QStringLiteral("Chorus is here.")
        || partsHereSentence({verse, chorus, QStringLiteral("Bridge"), QStringLiteral("Outro")})
               != QStringLiteral("Verse, chorus, bridge and outro are here.")
        || partsHereSentence({}) != std::nullopt)
        return false;
    // The first flag decides whether lyrics are among the needs: false in the 7-memo case, true in
    // the others. With no parts found, the middle sentence drops out.
    return songStatusLine(7, {{verse, chorus}, false, true})
               == QStringLiteral("7 memos. Verse and chorus are here. Needs a bridge, an outro and lyrics.")
           && songStatusLine(1, {{chorus}, true, true})
                  == QStringLiteral("1 memo. Chorus is here. Needs a verse, a bridge and an outro.")
           && songStatusLine(3, {{}, true, true}).startsWith(QStringLiteral("3 memos. Needs a verse"));
}
} // namespace

bool homeTopSelfCheck()
{
    if (!homeChoiceCasesHold() || !homeStatusCasesHold())
        return false;
    if (seeAllSongsText(9) != QStringLiteral("See all 9 songs") || seeAllSongsText(1) != QStringLiteral("See your song"))
        return false;
    // These texts are written out here by hand, so a change of wording elsewhere has to be
    // repeated in this list to be checked. The search minds upper and lower case.
    const QString texts = QStringList{QStringLiteral("Pick up where you left off"), QStringLiteral("Hear it as a song"),
                                      QStringLiteral("Help me finish"), QStringLiteral("Open song"),
                                      QStringLiteral("Pick another song"), QStringLiteral("Songs closest to finished"),
                                      QStringLiteral("New since last time"),
                                      QStringLiteral("Nothing new since last time.")}
                              .join(QLatin1Char(' '));
    for (const char *pushy : {"You're finishing", "Finishing", "You should", "Your task"})
        if (texts.contains(QString::fromUtf8(pushy)))
            return false;
    return newSinceSummaryHolds();
}

} // namespace vellory
