#include "platform/classifier/class_scores.h"

#include <algorithm>
#include <initializer_list>

namespace vellory::classifier {

const QStringList &soundIdentifiers()
{
    static const QStringList identifiers = {
        "speech",          "singing",        "humming",   "whistling",      "music",
        "plucked_string_instrument",         "guitar",    "acoustic_guitar", "electric_guitar",
        "guitar_strum",    "bass_guitar",    "keyboard_musical",          "piano",
        "electric_piano",  "organ",          "synthesizer", "percussion", "drum_kit",
        "drum",            "snare_drum",     "bass_drum", "hi_hat",         "cymbal",
        "clapping",        "finger_snapping",
    };
    Q_ASSERT(identifiers.size() == kSoundCount);
    return identifiers;
}

namespace {

// 0 at `a`, 1 at `b`, straight in between; a above b makes it fall instead of rise.
double ramp(double x, double a, double b)
{
    return std::clamp((x - a) / (b - a), 0.0, 1.0);
}

double largest(std::initializer_list<double> values) { return std::max(values); }

} // namespace

// Every confidence is a product of soft conditions (ramps) on the window measures, so a
// sound is clear (0.4 and above) only when all of its signs are there, and faint (0.25 to
// 0.4) when they are there in part. The top factors below 1 keep a single perfect sign
// from reading as certainty. The thresholds of the ramps sit between what recordings of
// each kind of sound measure.
SoundScores scoreWindow(const WindowFeatures &w, SoundSource source)
{
    SoundScores s{};
    auto set = [&s](Sound sound, double value) { s[size_t(sound)] = float(std::clamp(value, 0.0, 1.0)); };
    auto get = [&s](Sound sound) { return double(s[size_t(sound)]); };

    // How much of the window sounds at all: a sound in a few frames is heard faintly.
    const double present = ramp(w.activeShare, 0.05, 0.3);
    if (present <= 0)
        return s;

    // Partials that die away after they start: plucked strings and struck keys. They stay
    // heard beside a voice, so an instrument is not lost under a sung line; where the voice's
    // partials are most of the window's, the instrument's still die on in its still frames
    // (its breaths and note ends), where a voice alone keeps its level.
    const double dying = std::max(ramp(w.decayingShare, 0.09, 0.17), ramp(w.stillDecaying, 0.25, 0.45));
    // A voice: a clearly periodic sound whose partials keep moving a little from frame to
    // frame (vibrato, glides, the syllables of talk) or hold their level note after note (a
    // line sung or hummed without vibrato), unlike strings and keys, whose partials hold their
    // frequency and die away.
    const double moving = ramp(w.movingShare, 0.3, 0.55) * ramp(w.decayingShare, 0.4, 0.25);
    const double keepsLevel = ramp(w.sustainedShare - w.decayingShare, 0.12, 0.3);
    const double voice = std::max(moving, keepsLevel) * ramp(w.harmonicity, 0.45, 0.7);

    // Talking rather than a held tune: a restless spectrum, consonants (power above 2 kHz),
    // a pitch that slides, many syllable onsets, short voiced stretches broken by unvoiced ones.
    const double speechLike = 0.25 * ramp(w.flux, 0.08, 0.16) + 0.15 * ramp(w.highShare, 0.06, 0.15) +
                              0.2 * ramp(w.pitchGlide, 0.15, 0.22) + 0.15 * ramp(w.onsetRate, 1.5, 3.5) +
                              0.15 * ramp(w.voicedRun, 0.8, 0.35) + 0.1 * ramp(w.voicedShare, 0.95, 0.8);
    const double talking = ramp(speechLike, 0.3, 0.7);
    const double tuneful = ramp(speechLike, 0.6, 0.3);

    // Whistling: nearly all the power in one partial, high above a voice's pitch, without
    // overtones. A lone partial is told by few peaks beside it, or, where an instrument's faint
    // partials stay beside it (in a voice stem they are the splitter's leftovers), by nearly
    // all of the power lying at that one partial: a voice spreads its power over its harmonics.
    const double lonePartial = std::max(ramp(w.peakCount, 3, 1.5), ramp(w.peakiness, 0.93, 0.96));
    const double whistle = ramp(w.peakiness, 0.8, 0.95) * ramp(w.peakFrequency, 550, 800) * lonePartial *
                           ramp(w.tonalPeakShare, 0.4, 0.8);

    // Humming: the closed mouth leaves the power on the fundamental, with few overtones. In a voice
    // stem the splitter leaves an instrument's partials where they lie on the voice's harmonics;
    // those that swing on their own, not with the voice's first two, are not the voice's.
    const bool stem = source == SoundSource::VoiceStem && w.ownUpperShare >= 0;
    const double centroid = stem ? w.ownCentroid : w.centroid;
    const double upperShare = stem ? w.ownUpperShare : w.upperShare;
    const double harmonicUpper = stem ? w.ownHarmonicUpper : w.harmonicUpper;
    const double centroidOverPitch = w.pitchMedian > 0 ? centroid / w.pitchMedian : 10.0;
    // Its shape (a strong first formant at the pitch, little above it) says so on its own where
    // almost nothing lies above 2.5 times the pitch, though faint partials of an instrument left
    // beside it (in a voice stem) raise the peak count; a sung vowel always has its upper formants.
    const double humShape = (ramp(centroidOverPitch, 1.6, 1.2) + ramp(upperShare, 0.2, 0.05)) / 2;
    const double wholeHum = std::max((2 * humShape + ramp(w.peakCount, 4, 2)) / 3, humShape * ramp(upperShare, 0.08, 0.03));
    // Under an instrument the whole spectrum says little about the voice; its held partials
    // do: a hum keeps them low, near its pitch and under 1 kHz.
    double heldHum = w.heldAbove1k >= 0 ? ramp(w.heldAbove1k, 0.3, 0.2) : 0.0;
    // The whole spectrum's shape says so only where the voice's own harmonics agree: a closed mouth
    // leaves nearly all their power on the first two, where a sung vowel's second formant keeps the
    // ones above up. The splitter's leftovers of an instrument beside a sung line, which can fake a
    // low centroid and few peaks, lie between the harmonics. Under an instrument the pitch read may
    // be the instrument's, so the held partials' sign stands on its own.
    const double closedMouth = harmonicUpper >= 0 ? ramp(harmonicUpper, 0.08, 0.04) : 1.0;
    // And a closed mouth keeps the first harmonic the strongest, in most frames, where an open
    // vowel's first formant lifts one above it. In a voice stem the pitch read is the voice's, so
    // the held partials' sign needs that too.
    const double firstLeads = w.firstLeads >= 0 ? ramp(w.firstLeads, 0.6, 0.8) : 1.0;
    if (source == SoundSource::VoiceStem)
        heldHum *= firstLeads;
    const double hum = std::max(wholeHum * closedMouth * firstLeads, heldHum);
    // Where nearly nothing lies above the second harmonic, a hum's signs weigh fully against singing.
    const double shut = harmonicUpper >= 0 ? ramp(harmonicUpper, 0.02, 0.01) : 0.0;

    set(Sound::Speech, 0.92 * present * voice * talking);
    set(Sound::Whistling, 0.92 * present * whistle * std::max(ramp(w.movingShare, 0.25, 0.45), keepsLevel));
    const double tune = present * voice * tuneful * (1 - whistle);
    set(Sound::Singing, 0.92 * tune * (1 - (0.8 + 0.2 * shut) * hum));
    set(Sound::Humming, 0.9 * tune * hum);

    // Instruments: periodic tones whose partials hold their frequency.
    const double steadyTone =
        std::max(ramp(w.holdingShare, 0.45, 0.7) * (1 - voice), dying) * ramp(w.harmonicity, 0.35, 0.55);
    // Struck or plucked: the level falls after each onset, or across the window.
    const double struck = std::max(ramp(w.decay, 5, 12), ramp(w.falling - w.rising, 0.15, 0.45));
    // A guitar rather than keys: a brighter sound with more partials, strums whose strings
    // start one after another, and fewer partials falling all the time than under a struck key.
    // Under a voice the brightness and the partials are the voice's too, and only the strums'
    // onsets (a voice's own start softly) still tell.
    const double ownGuitarish = 0.4 * ramp(w.onsetRate, 1.0, 1.5) + 0.2 * ramp(w.centroid, 380, 540) +
                                0.2 * ramp(w.peakCount, 20, 26) + 0.2 * ramp(w.decayingShare, 0.55, 0.45);
    const double guitarish = (1 - voice) * ownGuitarish + voice * ramp(w.onsetRate, 1.0, 1.5);
    const double plucked = present * steadyTone * struck;
    set(Sound::Guitar, 0.9 * plucked * guitarish);
    set(Sound::AcousticGuitar, 0.85 * get(Sound::Guitar));
    set(Sound::GuitarStrum, 0.85 * get(Sound::Guitar) * ramp(w.peakCount, 18, 28));
    set(Sound::ElectricGuitar, 0.5 * get(Sound::Guitar) * ramp(w.decay, 20, 8));
    set(Sound::PluckedString, 0.85 * plucked * std::max(guitarish, 0.3));
    set(Sound::Piano, 0.9 * plucked * (1 - guitarish));
    set(Sound::KeyboardMusical, 0.8 * plucked * (1 - guitarish));
    set(Sound::ElectricPiano, 0.4 * get(Sound::Piano));
    // A low plucked line on its own.
    set(Sound::BassGuitar, 0.85 * plucked * ramp(w.lowShare, 0.6, 0.85) * ramp(w.centroid, 300, 200) *
                               ramp(w.peakCount, 12, 6));

    // Held chords that neither fall nor start again: organ, or a synthesizer when bright.
    const double held = present * steadyTone * (1 - struck) * ramp(w.onsetRate, 1.0, 0.3) * ramp(w.peakCount, 6, 12);
    const double bright = ramp(w.centroid, 900, 1600);
    set(Sound::Organ, 0.85 * held * (1 - bright));
    set(Sound::Synthesizer, 0.85 * held * bright);

    // Drums: noisy hits that die away fast, again and again, with little pitch.
    const double noisy = ramp(w.flatness, 0.06, 0.15) * ramp(w.harmonicity, 0.45, 0.3);
    // Under a bass or chords the whole window's level and flatness are the tones'; the kit
    // still tells itself by bursts of noise high up that die at once, hit after hit, where a
    // strum's burst rings on in tones. Beside a voice, which fills the tones' band, only the
    // hits that add little tone to it count. Talk's consonants burst too, but out of time:
    // where the window sounds like talk, only hits that keep time count.
    const double talk = ramp(get(Sound::Speech), 0.25, 0.5);
    const double voiced = ramp(largest({get(Sound::Speech), get(Sound::Singing), get(Sound::Humming)}), 0.3, 0.6);
    const double hitRate = voiced * w.noiseHitsOverTones + (1 - voiced) * w.noiseHits;
    // A kit's hits come with a kick's thump low down or a hat's air high up; a consonant's
    // hiss left beside a voice, as on a phone, has neither.
    const double body = std::max(ramp(w.lowShare, 0.05, 0.2), ramp(w.airShare, 0.05, 0.15));
    const double noiseHits =
        ramp(hitRate, 0.3, 0.7) * std::max(ramp(w.noiseHitsInTime, 0.3, 0.6), 1 - talk) * body;
    const double hits = present * ramp(w.onsetRate, 0.5, 1.3) * std::max(ramp(w.decay, 25, 45) * noisy, noiseHits);
    set(Sound::Percussion, 0.85 * hits);
    set(Sound::DrumKit, 0.9 * hits * ramp(w.lowShare, 0.1, 0.3) * ramp(w.highShare + w.airShare, 0.05, 0.15));
    set(Sound::Drum, 0.85 * hits * ramp(w.lowShare, 0.05, 0.2));
    set(Sound::BassDrum, 0.8 * hits * ramp(w.lowShare, 0.4, 0.7));
    set(Sound::SnareDrum, 0.75 * hits * ramp(w.highShare, 0.1, 0.25));
    set(Sound::HiHat, 0.7 * hits * ramp(w.airShare, 0.05, 0.15));
    set(Sound::Cymbal, 0.6 * hits * ramp(w.airShare, 0.1, 0.25) * ramp(w.decay, 80, 40));
    // Hands: the same noisy hits, centred higher and without a drum's low end; a snap is
    // higher and shorter than a clap.
    const double hands = hits * ramp(w.lowShare, 0.25, 0.1) * ramp(w.centroid, 800, 1500);
    set(Sound::Clapping, 0.85 * hands * ramp(w.centroid, 3500, 2500));
    set(Sound::FingerSnapping, 0.8 * hands * ramp(w.centroid, 2000, 3000));

    set(Sound::Music, 0.95 * largest({get(Sound::Singing), get(Sound::Humming), get(Sound::Whistling),
                                      get(Sound::Guitar), get(Sound::Piano), get(Sound::PluckedString),
                                      get(Sound::Organ), get(Sound::Synthesizer), get(Sound::BassGuitar),
                                      get(Sound::DrumKit), get(Sound::Percussion)}));
    return s;
}

} // namespace vellory::classifier
