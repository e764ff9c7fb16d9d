#pragma once
// Takes away, for a scope's life, the private places the app copies a recordings list into: no
// runtime folder and a temporary folder that can't be made, and, when asked, a cache folder that
// can't be made either (it would lie under a plain file).
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <optional>
#include <vector>

namespace vellory::test {

class WithoutCopyPlaces
{
public:
    explicit WithoutCopyPlaces(bool cacheToo)
    {
        set("XDG_RUNTIME_DIR", std::nullopt);
        set("TMPDIR", m_root.filePath("missing/tmp"));
        if (cacheToo) {
            QFile plain(m_root.filePath("a-file"));
            plain.open(QIODevice::WriteOnly);
            set("XDG_CACHE_HOME", m_root.filePath("a-file/cache"));
        } else {
            QDir().mkpath(m_root.filePath("cache"));
            set("XDG_CACHE_HOME", m_root.filePath("cache"));
        }
    }
    ~WithoutCopyPlaces()
    {
        for (auto it = m_before.rbegin(); it != m_before.rend(); ++it) {
            if (it->value)
                qputenv(it->name, *it->value);
            else
                qunsetenv(it->name);
        }
    }
    WithoutCopyPlaces(const WithoutCopyPlaces &) = delete;
    WithoutCopyPlaces &operator=(const WithoutCopyPlaces &) = delete;

    // The cache folder the copies may go to (when it can be made).
    QString cacheHome() const { return m_root.filePath("cache"); }

private:
    struct Before
    {
        const char *name;
        std::optional<QByteArray> value;
    };
    void set(const char *name, const std::optional<QString> &value)
    {
        m_before.push_back({name, qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt});
        if (value)
            qputenv(name, QFile::encodeName(*value));
        else
            qunsetenv(name);
    }

    QTemporaryDir m_root;
    std::vector<Before> m_before;
};

} // namespace vellory::test
