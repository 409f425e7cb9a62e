/*
 * Renders two eight-bar loops by mixing short instrument tracks onto a grid of steps. Notes are
 * offsets from the root of the current chord, and each loop passes through kTurn twice. Mixing
 * wraps, so a note ringing past the end continues at the start and is heard there on the repeat.
 * Balance comes from the gains given to mix, and normalise must come last, once every tail has
 * been added.
 */
#include <cmath>

#include "tools/sounds/Effects.h"

namespace mechshift::sounds {

namespace {

float timeOf(std::size_t i) { return static_cast<float>(i) / kRate; }
float midi(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

Track kick() {
  Track t(0.35f);
  Oscillator o;
  for (std::size_t i = 0; i < t.size(); ++i) {
    float x = timeOf(i);
    // The pitch dives from 155 Hz to nearly 45 Hz in about a tenth of a second, which gives the
    // drum its punch.
    t.at(i) = sine(o.next(45.0f + 110.0f * std::exp(-x * 40.0f))) * decay(x, 0.001f, 0.09f);
  }
  return t;
}

Track snare(std::uint32_t seed) {
  Track t(0.25f);
  Noise n(seed);
  HighPass hp;
  for (std::size_t i = 0; i < t.size(); ++i) {
    float x = timeOf(i);
    t.at(i) = (hp.step(n.white(), 1200.0f) * 0.8f + 0.3f * sine(190.0f * x)) * decay(x, 0.001f, 0.05f);
  }
  return t;
}

Track hat(std::uint32_t seed, float length) {
  Track t(length);
  Noise n(seed);
  HighPass hp;
  for (std::size_t i = 0; i < t.size(); ++i) t.at(i) = hp.step(n.white(), 6000.0f) * decay(timeOf(i), 0.0005f, length * 0.25f);
  return t;
}

// A plucked saw through a closing low-pass: bass and lead.
Track pluck(float hz, float seconds, float brightness) {
  Track t(seconds);
  Oscillator o;
  LowPass lp;
  for (std::size_t i = 0; i < t.size(); ++i) {
    float x = timeOf(i);
    // The decay alone would still leave about 11% at the end of the note, so the last 10 ms fade
    // to zero to avoid a click.
    float env = decay(x, 0.003f, seconds * 0.45f) * std::min(1.0f, (seconds - x) / 0.01f);
    t.at(i) = lp.step(saw(o.next(hz)), 200.0f + brightness * std::exp(-x * 8.0f)) * env;
  }
  return t;
}

// A slow pad: three detuned saws, soft attack and release.
Track pad(float hz, float seconds) {
  Track t(seconds);
  Oscillator a, b, c;
  LowPass lp;
  for (std::size_t i = 0; i < t.size(); ++i) {
    float x = timeOf(i);
    float env = std::min(1.0f, x / 0.4f) * std::min(1.0f, (seconds - x) / 0.5f);
    // Detuning by 0.4% makes the saws drift in and out of phase, a slow beat of about 0.9 Hz at
    // 220 Hz. The factor 0.33 below brings the sum of three back to the level of one.
    float v = saw(a.next(hz)) + saw(b.next(hz * 1.004f)) + saw(c.next(hz * 0.996f));
    t.at(i) = lp.step(v, 900.0f) * env * 0.33f;
  }
  return t;
}

// Chords as MIDI roots with a minor or major third: Am F C G, the game's four-bar turn.
struct Chord {
  float root;
  bool minor;
};
constexpr Chord kTurn[4] = {{57.0f, true}, {53.0f, false}, {48.0f, false}, {55.0f, false}};

Track levelLoop() {
  // At 128 beats a minute a beat is 0.46875 s and a step a quarter of that, so the eight bars last
  // exactly 15 s.
  const float beat = 60.0f / 128.0f, step = beat / 4.0f;
  const int bars = 8;
  Track t(beat * 4.0f * bars);
  // Drum hits are identical, so each is rendered once and mixed in repeatedly; plucks depend on
  // the chord and are rendered per note.
  const Track k = kick(), hClosed = hat(3, 0.05f), hOpen = hat(4, 0.2f);
  const Track s = snare(5);
  // Sixteen steps per bar: x = hit.
  const char* kicks = "x.....x...x.....";
  const char* snares = "....x.......x...";
  const char* hats = "x.x.x.x.x.x.x.xo";
  // Bass steps as offsets from the chord root (-1 = rest).
  const int bassLine[16] = {0, -1, 0, 12, -1, 0, -1, 7, 0, -1, 0, 12, -1, 10, -1, 7};
  const int leadLine[16] = {12, -1, 15, -1, 19, -1, 15, 24, -1, 19, -1, 15, 12, -1, 19, -1};
  for (int bar = 0; bar < bars; ++bar) {
    const Chord chord = kTurn[bar % 4];
    const int third = chord.minor ? 3 : 4;
    for (int i = 0; i < 16; ++i) {
      // Computed from the step's index instead of summed up, so rounding errors do not build up
      // along the loop.
      float at = (static_cast<float>(bar) * 16.0f + static_cast<float>(i)) * step;
      if (kicks[i] == 'x') t.mix(k, at, 0.9f, true);
      if (snares[i] == 'x') t.mix(s, at, 0.6f, true);
      if (hats[i] != '.') t.mix(hats[i] == 'o' ? hOpen : hClosed, at, 0.25f, true);
      if (bassLine[i] >= 0) t.mix(pluck(midi(chord.root - 12.0f + static_cast<float>(bassLine[i])), step * 1.8f, 1200.0f), at, 0.55f, true);
      // The lead comes in for the second half so the loop has a shape.
      int lead = leadLine[i];
      if (bar >= 4 && lead >= 0) {
        // 15 marks the chord's third an octave up and follows the chord: over A minor it gives 57
        // + 15 = 72, over F major 53 + 16 = 69. A fixed 15 would put a minor third over major
        // chords.
        float note = chord.root + static_cast<float>(lead == 15 ? 12 + third : lead);
        t.mix(pluck(midi(note), step * 2.5f, 3000.0f), at, 0.22f, true);
      }
    }
  }
  t.normalise(0.8f);
  return t;
}

Track menuLoop() {
  const float beat = 60.0f / 96.0f, step = beat / 2.0f;
  const int bars = 8;
  Track t(beat * 4.0f * bars);
  const int arp[8] = {0, 7, 12, 7, 15, 12, 7, 12};
  for (int bar = 0; bar < bars; ++bar) {
    const Chord chord = kTurn[bar % 4];
    const float third = chord.minor ? 3.0f : 4.0f;
    const float barStart = static_cast<float>(bar) * beat * 4.0f;
    // Pads last 4.2 beats in a bar of 4, so each release overlaps the next chord's attack; the
    // last bar's overlaps the first.
    for (float interval : {0.0f, third, 7.0f}) t.mix(pad(midi(chord.root + interval), beat * 4.2f), barStart, 0.35f, true);
    t.mix(pluck(midi(chord.root - 12.0f), beat * 3.5f, 500.0f), barStart, 0.5f, true);
    for (int i = 0; i < 8; ++i) {
      float interval = arp[i] == 15 ? 12.0f + third : static_cast<float>(arp[i]);
      // The arpeggio plays eighth notes an octave above the chord, with 15 again standing for its
      // third.
      t.mix(pluck(midi(chord.root + 12.0f + interval), step * 1.6f, 2500.0f), barStart + static_cast<float>(i) * step, 0.15f, true);
    }
  }
  t.normalise(0.7f);
  return t;
}

}  // namespace

std::vector<NamedTrack> music() { return {{"Music", levelLoop()}, {"MenuMusic", menuLoop()}}; }

}  // namespace mechshift::sounds
