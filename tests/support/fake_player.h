/*
 * Plays no audio and has no clock: the playhead moves when a call or a test moves it. Loading,
 * playing and unloading change the state first and call the hooks afterwards, so a hook that reads
 * the player sees the finished change. Sounds are remembered per memo id and come back on load.
 * Writing through the reference getters bypasses all of this: no hook runs and no sound is
 * remembered.
 */
#pragma once
// An in-memory player seam: it keeps the loaded memo, the playhead and whether it plays, and
// opens any memo whose file exists. Each value reads through the seam's getter and is set
// through the same name on the fake (`fake.currentTime() = 3`).
#include "model/app_services.h"

#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace vellory::test {

class FakePlayer : public PlayerSeam
{
public:
    std::optional<QString> currentID() const override { return m_currentID; }
    std::optional<QString> &currentID() { return m_currentID; }
    bool loaded() const override { return m_loaded; }
    bool &loaded() { return m_loaded; }
    bool playing() const override { return m_playing; }
    bool &playing() { return m_playing; }
    double currentTime() const override { return m_currentTime; }
    double &currentTime() { return m_currentTime; }
    std::optional<TimeRange> loop() const override { return m_loop; }
    std::optional<TimeRange> &loop() { return m_loop; }
    StudySound sound() const override { return m_sound; }
    StudySound &sound() { return m_sound; }
    // The stem the loaded memo sounds from, when only one part plays.
    std::optional<QString> stemPlaying;
    QString soundingFile(const QString &memoID, const QString &recording) const override
    {
        // The stem counts for the loaded memo alone; another memo, or an empty player, gets its
        // recording back unchanged.
        return m_currentID == memoID && stemPlaying ? *stemPlaying : recording;
    }

    // One slot per event: setting a hook replaces the last one, and an empty function is skipped
    // when the event comes. They are public, so a test can also call one itself.
    std::function<void()> onCouldNotOpen;
    std::function<void()> onLoadedChanged;
    void setCouldNotOpenHook(std::function<void()> told) override { onCouldNotOpen = std::move(told); }
    std::function<void()> onCouldNotStart;
    void setCouldNotStartHook(std::function<void()> told) override { onCouldNotStart = std::move(told); }
    void setLoadedChangedHook(std::function<void()> told) override { onLoadedChanged = std::move(told); }
    std::function<void()> onPlayingChanged;
    void setPlayingChangedHook(std::function<void()> told) override { onPlayingChanged = std::move(told); }

    bool load(const Memo &memo, const QString &folder) override
    {
        // A relative url is joined to the folder, so "a.wav" in "/songs" becomes "/songs/a.wav";
        // an absolute url ignores the folder.
        const QFileInfo file(QFileInfo(memo.url).isAbsolute() ? memo.url : folder + QLatin1Char('/') + memo.url);
        if (!file.isFile()) {
            // Returns before any state is written, so a failed load leaves the former memo loaded
            // and, if it was playing, still playing.
            if (onCouldNotOpen)
                onCouldNotOpen();
            return false;
        }
        // Worked out before the id is overwritten, as the comparison would otherwise always match.
        // Loading the same memo again tells no loaded hook, yet still stops playback and rewinds
        // to 0.
        const bool changed = m_currentID != memo.id || !m_loaded;
        m_currentID = memo.id;
        m_sound = rememberedSounds.value(memo.id);
        m_loaded = true;
        const bool wasPlaying = std::exchange(m_playing, false);
        m_currentTime = 0;
        if (changed && onLoadedChanged)
            onLoadedChanged();
        if (wasPlaying && onPlayingChanged)
            onPlayingChanged();
        return true;
    }
    void play(double from) override
    {
        // Moves the playhead without asking whether a memo is loaded. If it already plays,
        // setPlaying finds no change and the hook stays quiet.
        m_currentTime = from;
        setPlaying(true);
    }
    void togglePlay() override
    {
        if (m_loaded)
            setPlaying(!m_playing);
    }
    void seek(double to) override { m_currentTime = to; }
    void setLoop(std::optional<TimeRange> range) override
    {
        m_loop = range;
        // A playhead outside the new loop jumps to its start: for 10 to 20, both 5 and 25 become
        // 10, while 20 stays. Clearing the loop leaves the playhead where it is.
        if (range && (m_currentTime < range->lower || m_currentTime > range->upper))
            m_currentTime = range->lower;
    }
    void playStretches(const QList<TimeRange> &stretches, std::function<void(int)> began) override
    {
        if (stretches.isEmpty() || !m_loaded)
            return;
        // Starts the first stretch and reports index 0; with no clock, the later stretches are
        // never reached or reported.
        play(stretches.first().lower);
        if (began)
            began(0);
    }
    // A memo's sound, remembered for when it is loaded again.
    QHash<QString, StudySound> rememberedSounds;
    // Returns the sound that was replaced, or nullopt when it was already neutral. The remembered
    // copy goes as well, or the next load would bring the old sound back.
    std::optional<StudySound> resetSound() override
    {
        if (m_sound.isNeutral())
            return std::nullopt;
        const StudySound before = m_sound;
        m_sound = StudySound{};
        if (m_currentID)
            rememberedSounds.remove(*m_currentID);
        return before;
    }
    void setSound(const QString &memoID, const StudySound &value) override
    {
        // A neutral sound is stored as no entry, since load reads a missing one as the default.
        // Memos that are not loaded are remembered too, but the current sound changes just for the
        // loaded one.
        if (value.isNeutral())
            rememberedSounds.remove(memoID);
        else
            rememberedSounds.insert(memoID, value);
        if (m_currentID == memoID)
            m_sound = value;
    }
    void unload() override
    {
        // Taken before the reset, so unloading an empty player calls no loaded hook.
        const bool was = m_currentID.has_value();
        m_currentID.reset();
        m_loaded = false;
        const bool wasPlaying = std::exchange(m_playing, false);
        m_currentTime = 0;
        if (was && onLoadedChanged)
            onLoadedChanged();
        if (wasPlaying && onPlayingChanged)
            onPlayingChanged();
    }

private:
    void setPlaying(bool playing)
    {
        // Keeps the hook to real changes, so setting the same state twice tells it once.
        if (m_playing == playing)
            return;
        m_playing = playing;
        if (onPlayingChanged)
            onPlayingChanged();
    }

    std::optional<QString> m_currentID;
    bool m_loaded = false;
    bool m_playing = false;
    double m_currentTime = 0;
    std::optional<TimeRange> m_loop;
    StudySound m_sound;
};

// The fake behind a seam a test handed in; a test that handed another one stops here.
inline FakePlayer &fake(PlayerSeam &seam)
{
    // Works like the listener's helper: a seam of another type prints the reason and ends the run
    // instead of returning a bad reference.
    auto *made = dynamic_cast<FakePlayer *>(&seam);
    if (!made) {
        std::fputs("the model's player is not a test::FakePlayer\n", stderr);
        std::abort();
    }
    return *made;
}

} // namespace vellory::test
