#pragma once
// A stand-in for the app model behind the Names page: a list of renames it would make,
// example names, and counts of what the page asked.
#include "ui/names/names_page_source.h"

namespace vellory::test {

class FakeNamesSource : public NamesPageSource
{
public:
    QList<RenamePreview> previews;
    QMap<NamingScheme, QString> examples; // a style without one shows its fixed example
    int renamed = 0;                      // what renameAll answers
    int renameCalls = 0;
    int styleChanges = 0;
    int limitAsked = 0;

    QList<RenamePreview> renameExamples(int limit) override
    {
        limitAsked = limit;
        return previews.mid(0, limit);
    }
    QString exampleName(NamingScheme scheme) override { return examples.value(scheme, example(scheme)); }
    int renameAll() override
    {
        ++renameCalls;
        return renamed;
    }
    void noteStyleChanged() override { ++styleChanges; }
};

} // namespace vellory::test
