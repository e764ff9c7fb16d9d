#pragma once
// Session 15's examples list: ten verdicts on fixed, made-up data, run in every build when
// exportSelfTest is set; in the self-check build it then starts the session 15 flows.
#include <QString>
#include <functional>
#include <memory>

namespace vellory {

class AppModel;
class Defaults;

void session15Examples(AppModel &app);

bool keyTempoSettleExamplesHold();
bool doneMomentLineExamplesHold();
bool dropFromOutsideOnlyExamplesHold(AppModel &app);
// The three name checks: two fixture names differ, the renaming toast for 221, and two
// readings of keepNewMemosTidy in a row agree.
bool namesNeverChangeExamplesHold(const Defaults &defaults);
// The app's own temporary files are known as its own; a file elsewhere is not.
bool dropFilterExamplesHold();
bool recentlyDeletedExamplesHold();

// The width bound of the listening passes: the processors less two, at least 1.
int parallelWidthBound(int processors);

// The self-check build's flows, started after the ten lines (set by that build only).
void setSession15FlowStarter(std::function<void(AppModel &)> start);

// A scratch settings store of the harness: its own file in the self-check settings folder,
// named the ordinary build's identifier + ".selftest." + `word`; removed with the object.
// The user's settings file is never opened.
class ScratchDefaults
{
public:
    explicit ScratchDefaults(const QString &word);
    ~ScratchDefaults();
    ScratchDefaults(const ScratchDefaults &) = delete;
    ScratchDefaults &operator=(const ScratchDefaults &) = delete;
    // None when the file cannot be made.
    Defaults *get() const { return m_defaults.get(); }
    QString path() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<Defaults> m_defaults;
};
// Where a scratch store of `word` lives.
QString scratchDefaultsPath(const QString &word);

// keepNewMemosTidy reads false in a fresh scratch store ("keeptidy"), which is removed.
bool clearKeepTidyTestSuite();

} // namespace vellory
