#pragma once
// Folder access that records its calls and answers `grant`, in place for the fake's life.
#include "platform/bookmark.h"

#include <QStringList>
#include <algorithm>

namespace vellory::test {

class FakeFolderAccess final : public FolderAccess
{
public:
    FakeFolderAccess() { setFolderAccess(this); }
    ~FakeFolderAccess() override { setFolderAccess(nullptr); }
    FakeFolderAccess(const FakeFolderAccess &) = delete;
    FakeFolderAccess &operator=(const FakeFolderAccess &) = delete;

    bool start(const QString &path) override
    {
        calls << QStringLiteral("start ") + path;
        return grant;
    }
    void stop(const QString &path) override { calls << QStringLiteral("stop ") + path; }

    int starts() const { return count(QStringLiteral("start ")); }
    int stops() const { return count(QStringLiteral("stop ")); }

    int count(const QString &word) const
    {
        return int(std::count_if(calls.cbegin(), calls.cend(), [&](const QString &c) { return c.startsWith(word); }));
    }

    bool grant = true;
    QStringList calls; // "start <path>" / "stop <path>", in order
};

} // namespace vellory::test
