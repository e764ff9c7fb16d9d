#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace vellory {

// The defaults store: user settings and remembered state in an INI file, with two
// more layers read over it. A value is looked up in this order:
//   1. launch arguments ("-key value" on the command line; this run only, never saved),
//   2. the stored value,
//   3. the registered default.
// Stored values keep their type across runs (bool, integer, double, text, data).
// Thread-safe; `changed` is emitted on the thread that made the change. A change is in memory
// at once and written to the file by a thread of its own (a sync to disk takes milliseconds the
// screen has no time for), in the order made; flush waits for the file to hold every change.
class Defaults : public QObject
{
    Q_OBJECT

public:
    // The store of the app: $XDG_CONFIG_HOME/<app folder>/<app folder>.ini, so the
    // self-check build keeps its own file. Made on first use with the standard
    // defaults registered.
    static Defaults &shared();
    static QString standardSettingsPath();

    // A store on its own file (tests, tools).
    explicit Defaults(const QString &settingsPath, QObject *parent = nullptr);
    ~Defaults() override;

    QString settingsPath() const;

    // argv as the program got it (the first entry, the program, is skipped). Pairs of
    // "-key value" whose value does not start with "-" become the argument layer;
    // "YES"/"NO" and "true"/"false" read as booleans, anything else as text.
    void setLaunchArguments(const QStringList &arguments);
    static QVariantMap parseLaunchArguments(const QStringList &arguments);

    // Merged into the lowest layer.
    void registerDefaults(const QVariantMap &defaults);

    // A stored value or a launch argument exists (a registered default does not count).
    bool contains(const QString &key) const;
    QVariant value(const QString &key) const;

    // Typed reads. A missing key gives false, "", 0, 0.0 or empty data. Text reads
    // as a number or a boolean where it spells one ("YES", "true", "12", "0.5").
    bool boolValue(const QString &key) const;
    QString stringValue(const QString &key) const;
    qint64 integerValue(const QString &key) const;
    double doubleValue(const QString &key) const;
    QByteArray dataValue(const QString &key) const;

    // Stores the value and has the file written; an invalid QVariant removes the key.
    // `changed` is emitted only when the stored value differs from before.
    void setValue(const QString &key, const QVariant &value);
    void remove(const QString &key);

    // Returns once the file holds every change made before the call, written and synced (a
    // write that failed is tried once more here). The app's end calls it; so does the
    // destructor, and a store made on the same file first has the live ones flushed.
    void flush();

    // Developer and self-check switches are read only in the self-check build, except
    // the developer menu keys and the preview switches, which are read in every build.
    static bool isEveryBuildSwitch(const QString &key);
    static bool switchReadable(const QString &key, bool selfCheckBuild);
    // The switch's boolean; false when this build does not read it.
    bool switchOn(const QString &key) const;
    // The switch's value; invalid when this build does not read it.
    QVariant switchValue(const QString &key) const;

    // The seam through which the self-check harness holds switches off while one of its
    // checks runs: a switch for which `held` answers true reads as off (switchOn false,
    // switchValue invalid). Only code in selfcheck/ installs one.
    using SwitchHold = std::function<bool(const QString &key)>;
    static void setSwitchHold(SwitchHold held);

    // Tests: forget the launch arguments, clear the store and keep only the standard
    // defaults registered, as on a fresh first launch.
    void resetForTests();

signals:
    void changed(const QString &key);

private:
    QVariant lookup(const QString &key) const;
    // With the lock held: a change to be written.
    void noteUnwritten(const QString &key, const QVariant &value);
    // The writer's thread: writes what is unwritten until nothing is left.
    void writeUnwritten();

    mutable std::mutex m_mutex;
    std::condition_variable m_writerDone;
    QString m_path;
    QVariantMap m_stored;
    QVariantMap m_arguments;
    QVariantMap m_registered;
    // What the file does not hold yet: a key's new value, an invalid value for a removed key.
    QVariantMap m_unwritten;
    bool m_clearFile = false;
    bool m_writing = false;
};

// The Configuration settings and their defaults (appearance "light", accent "blue", …).
QVariantMap standardDefaults();
void registerStandardDefaults(Defaults &defaults = Defaults::shared());

} // namespace vellory
