#pragma once
// Where the Voice Memos Recordings folder is, the saved bookmark that reopens it, and the
// access scope around every read of it.
#include "platform/result.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace vellory {

inline constexpr char kRecordingsFolderBookmarkKey[] = "recordingsFolderBookmark";

// The folder panel that asks for the Recordings folder (shown by the welcome screen):
// folders only, one at a time, no new folders, opening at defaultRecordingsFolder().
inline constexpr char kRecordingsPanelPrompt[] = "Allow";
inline constexpr char kRecordingsPanelMessage[] = "Choose the Recordings folder so Vellory can read your voice memos.";

// "Library/Group Containers/group.com.apple.VoiceMemos.shared/Recordings" under the user's
// real home folder (the user database's entry, not $HOME). Needs no access, checks nothing.
QString defaultRecordingsFolder();

// Makes a read-only bookmark of the folder and stores it under recordingsFolderBookmark,
// replacing the earlier one. Gives the bytes stored, or why no bookmark could be made
// (then nothing is stored or logged).
Result<QByteArray> saveRecordingsBookmark(const QString &folder);

// The key holds data, of any length; the bookmark is not resolved.
bool hasRecordingsBookmark();

// Reopens the saved bookmark: the folder, or nothing. A stale bookmark is saved again.
// The stored data is never removed here.
std::optional<QString> resolveRecordingsBookmark();

// Wraps one read of the folder: starts access and logs the answer, and stops access when
// it goes out of scope, only when it was started. The read goes ahead either way.
class FolderAccessScope
{
public:
    explicit FolderAccessScope(QString folder);
    ~FolderAccessScope();
    FolderAccessScope(const FolderAccessScope &) = delete;
    FolderAccessScope &operator=(const FolderAccessScope &) = delete;

    bool started() const { return m_started; }

private:
    QString m_folder;
    bool m_started = false;
};

} // namespace vellory
