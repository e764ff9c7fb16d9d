#pragma once
// Unpacking a zip archive that came from outside: streamed, in this process, on the
// calling thread. Every entry is written below the destination folder only: absolute
// names, "..", links, devices and anything a link would lead through are refused and
// named; "__MACOSX" entries are skipped; names without the UTF-8 flag are read as CP437.
// No owner or mode is restored; each file keeps the date stored with its entry. The totals are capped so an archive bomb stops early.
#include <QString>
#include <QStringList>
#include <atomic>

namespace vellory {

struct ZipLimits
{
    qint64 maxTotalBytes = qint64(4) * 1024 * 1024 * 1024; // unpacked, all entries together
    int maxEntries = 20'000;
    // An entry unpacking to more than this many times its packed size is a bomb. The packed
    // size is measured as the archive is read, with one read block of slack, so small entries
    // of silence pass. The whole archive is held to the same ratio over its file's size (with
    // the same slack once), so many small entries cannot add up to a bomb either.
    qint64 maxRatio = 200;
};

struct ZipResult
{
    bool ok = false;         // the whole archive was read and nothing went over a limit
    QStringList passedOver;  // entries refused (last name part), in archive order, links aside
    QStringList links;       // link entries (last name part), never made
    QStringList written;     // paths of the files made, relative to the destination
    QString error;           // why ok is false
    bool tooLarge = false;   // refused for what it unpacks to (size, ratio or entry count)
};

// `destination` must be an existing folder of ours. On a limit or a cancellation nothing
// written stays; on a broken archive the entries complete before the break stay.
ZipResult unpackZip(const QString &archive, const QString &destination, const ZipLimits &limits = {},
                    const std::atomic<bool> *stop = nullptr);

} // namespace vellory
