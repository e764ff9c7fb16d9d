// The Listener's own writes to the kept lyrics: the hooks the user turned down.
#include "analysis/listening/listener.h"
#include "analysis/listening/song_hooks.h"

#include "platform/assert_main_thread.h"
#include "platform/serial_queue.h"

namespace vellory {

void Listener::rejectHook(const QString &hook, const QString &songName)
{
    assertMainThread();
    vellory::rejectHook(m_lyrics, hook, songName);
    noteChanged(Kind::lyrics);
    saveLyricsNow();
}

void Listener::saveLyricsNow()
{
    assertMainThread();
    // The gathered save would only write the same again.
    m_unsaved.remove(Kind::lyrics);
    m_saves->async([lyrics = m_lyrics] { lyrics.save(); });
}

} // namespace vellory
