/*
 * Checks how part names are found in a memo's title, that the cached lookup agrees with the plain
 * one under concurrent use, and how a name typed by the user is tidied.
 */
#include "analysis/listening/part_names.h"

#include <QtConcurrent>
#include <gtest/gtest.h>

namespace vellory {
namespace {

TEST(PartNames, FoundInTheOrderTheyStand)
{
    struct Case
    {
        const char *name;
        QStringList expected;
    };
    // A part named twice is listed once, at its first place. The chorus inside "prechorus" does
    // not count by itself, but a separate "chorus" after it does. Underscores, inner capitals and
    // digits end a word, so "HookMelody2" holds two parts.
    const Case cases[] = {
        {"Chorus idea", {"Chorus"}},
        {"verse then CHORUS", {"Verse", "Chorus"}},
        {"Chorus verse", {"Chorus", "Verse"}},
        {"pre chorus", {"Pre chorus"}},
        {"prechorus", {"Pre chorus"}},
        {"PreChorus", {"Pre chorus"}},
        {"pre-chorus take", {"Chorus"}}, // the hyphen keeps it one word
        {"prechorus into chorus", {"Pre chorus", "Chorus"}},
        {"chorus and prechorus", {"Chorus", "Pre chorus"}},
        {"verse verse chorus", {"Verse", "Chorus"}},
        {"introduction", {"Intro"}},
        {"Bridge_riff_Outro", {"Bridge", "Riff", "Outro"}},
        {"HookMelody2", {"Hook", "Melody"}},
        {"Porch light", {}},
        {"", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(findPartNames(QString::fromUtf8(c.name)), c.expected) << c.name;
}

TEST(PartNames, TheCacheGivesTheSameAnswersFromManyThreads)
{
    const QStringList names = {"Chorus idea", "verse then CHORUS", "prechorus into chorus", "Porch light"};
    QList<QString> asked;
    // Four titles over 400 requests make 100 of each, so threads ask for the same title at the
    // same time.
    for (int i = 0; i < 400; ++i)
        asked.append(names[i % names.size()]);
    // blockingMapped waits for all the answers and keeps the order of the requests, so answers[i]
    // belongs to asked[i].
    const QList<QStringList> answers = QtConcurrent::blockingMapped(asked, [](const QString &n) { return findPartNamesCached(n); });
    for (int i = 0; i < asked.size(); ++i)
        EXPECT_EQ(answers[i], findPartNames(asked[i]));
}

TEST(PartNames, TypedNamesAreTidied)
{
    struct Case
    {
        QString typed;
        QString expected;
    };
    // Names are cut to 24 characters and a blank left at the cut goes too: "Twenty three
    // characters x" is cut after its second-last character, a blank, and ends up 23 long. Built-in
    // names take their own spelling whatever the case typed, while "middle eight" keeps its small
    // letters.
    const Case cases[] = {
        {"  middle   eight \n", "middle eight"},
        {"CHORUS", "Chorus"},
        {"pre chorus", "Pre chorus"},
        {"other takes", "Other takes"},
        {"   ", ""},
        {"A section name that runs on far too long", "A section name that runs"},
        {"Twenty three characters x", "Twenty three characters"}, // the 24th character is a blank
        {"my\tpart", "my part"},
        {"Über-Bridge", "Über-Bridge"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(cleanPartName(c.typed), c.expected) << c.typed.toStdString();
    EXPECT_TRUE(sectionsFromLabelsExamplesHold());
}

} // namespace
} // namespace vellory
