#pragma once
// The process as the app sets it up when the user started it under `mask`: that mask recorded as
// the start mask and the app's own private mask in force. Puts the test process's mask back when
// it goes. Also the mode of a path, links not followed, for the checks.
#include "platform/file_mask.h"

#include <QFile>
#include <QString>
#include <cstdio>
#include <string>
#include <sys/stat.h>

namespace vellory::test {

class StartedUnderMask
{
public:
    explicit StartedUnderMask(mode_t mask) : m_before(::umask(mask)) { makeOwnFilesPrivate(); }
    ~StartedUnderMask()
    {
        ::umask(m_before);
        makeOwnFilesPrivate();
        ::umask(m_before);
    }
    StartedUnderMask(const StartedUnderMask &) = delete;
    StartedUnderMask &operator=(const StartedUnderMask &) = delete;

private:
    mode_t m_before;
};

// The permission bits at `path` in octal ("0644"), "none" when nothing is there.
inline std::string modeOf(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return "none";
    char text[8];
    std::snprintf(text, sizeof text, "%04o", unsigned(st.st_mode & 07777));
    return text;
}

} // namespace vellory::test
