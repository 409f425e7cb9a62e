/*
 * Draws the game's sound effects sample by sample and returns them as a named list. A typical
 * builder shapes noise with filters and tones with envelopes, sums the layers and normalises the
 * sum, so the weights inside it set the balance of the layers and not the final loudness. Filters,
 * noise and oscillators carry state between samples, so they are created per sound and must be
 * stepped once per sample, in order. Composite sounds mix finished tracks into one another and
 * normalise again. Seeds are fixed and differ between noise sources, so sounds repeat exactly from
 * run to run without sharing the same noise.
 */
#include "tools/sounds/Effects.h"

#include <cmath>

namespace mechshift::sounds {

namespace {

float timeOf(std::size_t i) { return static_cast<float>(i) / kRate; }

// A blast: low-passed noise whose cutoff falls as it dies, over a sine thump that drops in pitch.
Track explosion(float seconds, float thumpHz, float brightness, std::uint32_t seed) {
  Track t(seconds);
  Noise noise(seed);
  LowPass body, rumble;
  Oscillator thump;
  for (std::size_t i = 0; i < t.size(); ++i) {
    float x = timeOf(i);
    // The time constant follows the length, so a blast of any duration has fallen to about 3%
    // (e^-3.5) when the track ends.
    float env = decay(x, 0.004f, seconds * 0.28f);
    // With brightness 1800 the cutoff starts at 2100 Hz and is down to about 304 Hz after one
    // second.
    float cutoff = 300.0f + brightness * std::exp(-x * 6.0f);
    float crackle = body.step(noise.white(), cutoff);
    // This second draw from the generator gives the rumble noise of its own. A 120 Hz low-pass
    // removes most of the energy, hence the gain of 3.
    float low = rumble.step(noise.white(), 120.0f) * 3.0f;
    // The thump slides from thumpHz to half of it, 55 Hz to 27.5 Hz for the large blast. A moving
    // pitch needs the Oscillator's running phase: sine(hz * x) would rescale all the time already
    // elapsed and bend the pitch wrongly.
    float boom = sine(thump.next(thumpHz * (0.5f + 0.5f * std::exp(-x * 8.0f)))) * decay(x, 0.002f, 0.25f);
    t.at(i) = (crackle * 1.4f + low) * env + boom * 0.8f;
  }
  t.normalise(0.95f);
  t.declick();
  return t;
}

// A gun shot: a noise crack and a square zap falling in pitch.
Track shot(float seconds, float fromHz, float toHz, std::uint32_t seed) {
  Track t(seconds);
  Noise noise(seed);
  HighPass hiss;
  Oscillator zap;
  for (std::size_t i = 0; i < t.size(); ++i) {
    float x = timeOf(i);
    float k = x / seconds;
    float crack = hiss.step(noise.white(), 1500.0f) * decay(x, 0.001f, 0.02f);
    // The square root puts most of the fall at the front: from 900 to 180 Hz, the midpoint of 540
    // Hz is reached after a quarter of the sound.
    float tone = square(zap.next(lerp(fromHz, toHz, std::sqrt(k)))) * decay(x, 0.002f, seconds * 0.35f);
    t.at(i) = crack * 0.9f + tone * 0.45f;
  }
  t.normalise(0.8f);
  t.declick();
  return t;
}

// A body blow: a short low thud with a slap of noise on top.
Track blow(float seconds, float hz, float slap, std::uint32_t seed) {
  Track t(seconds);
  Noise noise(seed);
  LowPass slapFilter;
  Oscillator thud;
  for (std::size_t i = 0; i < t.size(); ++i) {
    float x = timeOf(i);
    // The pitch starts at 1.4 times hz and settles at 0.6 times, so 140 Hz drops from 196 to 84 Hz
    // within roughly a tenth of a second.
    float body = sine(thud.next(hz * (0.6f + 0.8f * std::exp(-x * 30.0f)))) * decay(x, 0.002f, 0.06f);
    float hit = slapFilter.step(noise.white(), 2500.0f) * decay(x, 0.001f, 0.015f) * slap;
    t.at(i) = body + hit;
  }
  t.normalise(0.85f);
  t.declick();
  return t;
}

// A metal foot on the street: a clank of two inharmonic partials and a scuff.
Track footstep(float hz, std::uint32_t seed) {
  Track t(0.16f);
  Noise noise(seed);
  HighPass scuff;
  for (std::size_t i = 0; i < t.size(); ++i) {
    float x = timeOf(i);
    // Both pitches are constant, so phase can be taken straight from time without an Oscillator.
    // The ratio 2.76 is not a whole number, which keeps the partials from fusing into one musical
    // note.
    float clank = (sine(hz * x) + 0.6f * sine(hz * 2.76f * x)) * decay(x, 0.001f, 0.03f);
    float grit = scuff.step(noise.white(), 800.0f) * decay(x, 0.001f, 0.02f);
    t.at(i) = clank * 0.5f + grit * 0.6f;
  }
  t.normalise(0.6f);
  t.declick();
  return t;
}

// A sweep of filtered noise: jumps, boosts, missile launches.
Track whoosh(float seconds, float fromHz, float toHz, float tone, std::uint32_t seed) {
  Track t(seconds);
  Noise noise(seed);
  LowPass band;
  HighPass floorCut;
  Oscillator hum;
  for (std::size_t i = 0; i < t.size(); ++i) {
    float x = timeOf(i);
    float k = x / seconds;
    // The swell ends at k = 1/1.2, five sixths of the way through, and the rest is silent. Without
    // the min the sine would go negative there and the sound would come back inverted.
    float env = std::sin(kPi * std::min(1.0f, k * 1.2f)) * (1.0f - 0.3f * k);
    float cutoff = lerp(fromHz, toHz, k);
    // The high-pass follows at 0.3 of the low-pass cutoff, leaving a moving band: about 300 to
    // 1000 Hz when the cutoff is 1000.
    float air = floorCut.step(band.step(noise.white(), cutoff), cutoff * 0.3f);
    t.at(i) = (air * 2.5f + saw(hum.next(cutoff * 0.25f)) * tone) * env;
  }
  t.normalise(0.8f);
  t.declick();
  return t;
}

// Loops are made of partials with whole cycles over the loop and of noise cross-faded over its own
// end, so they repeat without a seam.
Track seamlessNoise(float seconds, float cutoff, std::uint32_t seed) {
  const float fade = 0.25f;
  // The extra quarter second is the noise that naturally follows the loop's last sample; it is
  // blended into the start below.
  Track raw(seconds + fade);
  Noise noise(seed);
  LowPass lp;
  for (std::size_t i = 0; i < raw.size(); ++i) raw.at(i) = lp.step(noise.white(), cutoff);
  Track t(seconds);
  const std::size_t fadeSamples = static_cast<std::size_t>(fade * kRate);
  for (std::size_t i = 0; i < t.size(); ++i) {
    float v = raw.at(i);
    if (i < fadeSamples) {
      float g = static_cast<float>(i) / static_cast<float>(fadeSamples);
      // At i = 0 the output is entirely raw.at(t.size()), the direct successor of the loop's last
      // sample, so the jump back is continuous. For 2 seconds, t has 44100 samples and raw 49612,
      // and the last read is at 44100 + 5511, the final raw sample.
      v = v * g + raw.at(t.size() + i) * (1.0f - g);
    }
    t.at(i) = v;
  }
  return t;
}

// Moves a pitch to the nearest one that completes whole cycles in the loop, so its phase matches
// at the seam. 110 Hz over 2 s is 220 cycles and stays; 2.5 Hz over 1.5 s would be 3.75 cycles and
// become 4, or 2.67 Hz. Less than half a cycle rounds to 0 Hz.
float wholeCycles(float hz, float seconds) { return std::round(hz * seconds) / seconds; }

Track jetLoop() {
  const float seconds = 2.0f;
  Track t = seamlessNoise(seconds, 1800.0f, 11);
  const float a = wholeCycles(110.0f, seconds), b = wholeCycles(1320.0f, seconds), c = wholeCycles(2637.0f, seconds);
  for (std::size_t i = 0; i < t.size(); ++i) {
    float x = timeOf(i);
    t.at(i) = t.at(i) * 3.0f + 0.25f * saw(a * x) + 0.12f * sine(b * x) + 0.05f * sine(c * x);
  }
  // One gain for all samples keeps the seam intact. The loops skip declick, because fading both
  // ends to zero would leave an audible gap on every turn.
  t.normalise(0.6f);
  return t;
}

Track creatureLoop() {
  const float seconds = 2.0f;
  Track t = seamlessNoise(seconds, 600.0f, 12);
  const float flap = wholeCycles(2.5f, seconds), growl = wholeCycles(70.0f, seconds);
  for (std::size_t i = 0; i < t.size(); ++i) {
    float x = timeOf(i);
    // Cubing narrows the beat into pulses: the halfway level 0.5 becomes 0.125. At 2.5 Hz there
    // are five pulses per loop.
    float beat = std::pow(0.5f + 0.5f * sine(flap * x), 3.0f);
    // Doubling a whole number of cycles gives a whole number again, so the growl's swell also
    // closes at the seam.
    t.at(i) = t.at(i) * 4.0f * beat + 0.2f * saw(growl * x) * (0.6f + 0.4f * sine(flap * 2.0f * x));
  }
  t.normalise(0.6f);
  return t;
}

Track hoverLoop() {
  const float seconds = 2.0f;
  Track t = seamlessNoise(seconds, 900.0f, 13);
  const float whine = wholeCycles(440.0f, seconds), wobble = wholeCycles(6.0f, seconds);
  const float low = wholeCycles(55.0f, seconds);
  for (std::size_t i = 0; i < t.size(); ++i) {
    float x = timeOf(i);
    t.at(i) = t.at(i) * 1.5f + 0.2f * sine(whine * x) * (0.7f + 0.3f * sine(wobble * x)) + 0.25f * sine(low * x);
  }
  t.normalise(0.55f);
  return t;
}

// Servos whining up and down with clanks at the joints.
Track transformation() {
  Track t(1.6f);
  Oscillator servo;
  for (std::size_t i = 0; i < t.size(); ++i) {
    float x = timeOf(i);
    // fabs folds the sine into arches, so the pitch climbs from 300 to 800 Hz and returns every
    // 0.625 s.
    float hz = 300.0f + 500.0f * std::fabs(std::sin(kPi * x * 1.6f));
    t.at(i) = 0.25f * square(servo.next(hz)) * (0.5f + 0.5f * std::sin(kPi * x / 1.6f));
  }
  const float clanks[] = {0.1f, 0.45f, 0.8f, 1.1f, 1.45f};
  std::uint32_t seed = 40;
  // Runs after the servo is drawn, adding to it. A new seed and a pitch rising from 184 to 238 Hz
  // make the clanks differ; the last one overruns the track slightly and mix drops the excess.
  for (float at : clanks) t.mix(footstep(180.0f + 40.0f * at, seed++), at, 1.2f);
  t.normalise(0.8f);
  t.declick();
  return t;
}

// Notes of an equal-tempered scale, A4 = MIDI 69.
float midi(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

// A bell-like note: two partials with a quick fade.
Track chime(float hz, float seconds, float gain = 1.0f) {
  Track t(seconds);
  for (std::size_t i = 0; i < t.size(); ++i) {
    float x = timeOf(i);
    t.at(i) = gain * (sine(hz * x) + 0.35f * sine(hz * 2.0f * x) + 0.1f * sine(hz * 3.01f * x)) * decay(x, 0.003f, seconds * 0.3f);
  }
  return t;
}

// Starts a note every `step` seconds and lets it ring for `ring`, so neighbours overlap when ring
// is longer. The coin takes 2 * 0.08 + 0.35 = 0.51 s.
Track melody(const std::vector<float>& notes, float step, float ring, float peak) {
  Track t(step * static_cast<float>(notes.size()) + ring);
  for (std::size_t n = 0; n < notes.size(); ++n) t.mix(chime(midi(notes[n]), ring), step * static_cast<float>(n), 0.5f);
  t.normalise(peak);
  t.declick();
  return t;
}

// A voice of a robot: a buzzing tone gliding between two pitches.
Track robotVoice(float seconds, float fromHz, float toHz, float grit, std::uint32_t seed) {
  Track t(seconds);
  Noise noise(seed);
  Oscillator buzz, wobble;
  for (std::size_t i = 0; i < t.size(); ++i) {
    float x = timeOf(i);
    float k = x / seconds;
    float hz = lerp(fromHz, toHz, k) * (1.0f + 0.03f * sine(wobble.next(18.0f)));
    // Ramps of 10 ms in and 50 ms out; the smaller-than-one factors apply only near the ends.
    float env = std::min(1.0f, x / 0.01f) * std::min(1.0f, (seconds - x) / 0.05f);
    t.at(i) = (0.6f * saw(buzz.next(hz)) + grit * noise.white()) * env;
  }
  t.normalise(0.7f);
  t.declick();
  return t;
}

Track alert() {
  Track t(0.5f);
  t.mix(robotVoice(0.18f, 880.0f, 880.0f, 0.05f, 21), 0.0f, 1.0f);
  // The first beep ends at 0.18 s, leaving a 40 ms gap, and this one ends at 0.44 s, inside the
  // track. Both arrive faded and at the same peak.
  t.mix(robotVoice(0.22f, 660.0f, 620.0f, 0.05f, 22), 0.22f, 1.0f);
  t.normalise(0.7f);
  return t;
}

Track horn() {
  Track t(0.7f);
  for (std::size_t i = 0; i < t.size(); ++i) {
    float x = timeOf(i);
    float env = std::min(1.0f, x / 0.02f) * std::min(1.0f, (0.7f - x) / 0.06f);
    t.at(i) = (saw(349.0f * x) + saw(440.0f * x)) * env;
  }
  t.normalise(0.6f);
  t.declick();
  return t;
}

Track robotDeath() {
  Track t = robotVoice(1.0f, 600.0f, 60.0f, 0.4f, 23);
  // Ends at 0.95 s, so the blast fits inside the one-second voice and is not cut.
  t.mix(explosion(0.6f, 90.0f, 2000.0f, 24), 0.35f, 0.5f);
  t.normalise(0.8f);
  return t;
}

Track coin() { return melody({83.0f, 88.0f}, 0.08f, 0.35f, 0.6f); }

Track click() {
  Track t(0.05f);
  for (std::size_t i = 0; i < t.size(); ++i) {
    float x = timeOf(i);
    t.at(i) = sine(1800.0f * x) * decay(x, 0.0005f, 0.008f);
  }
  t.normalise(0.5f);
  // The default 4 ms fade would swallow the front of so short a sound, which peaks after 0.5 ms; 1
  // ms is 22 samples.
  t.declick(0.001f);
  return t;
}

Track powerAttack() {
  Track t(1.3f);
  Oscillator charge;
  for (std::size_t i = 0; i < t.size(); ++i) {
    float x = timeOf(i);
    float k = std::min(1.0f, x / 0.7f);
    // Squaring k holds the pitch back and then rushes it: halfway through the charge it is only
    // 242 Hz of the final 700. After 0.7 s the tone dies quickly under the explosion, which starts
    // just before.
    t.at(i) = 0.35f * saw(charge.next(lerp(90.0f, 700.0f, k * k))) * k * (x < 0.7f ? 1.0f : std::exp(-(x - 0.7f) * 12.0f));
  }
  t.mix(explosion(0.6f, 70.0f, 3000.0f, 31), 0.68f, 1.0f);
  t.normalise(0.9f);
  t.declick();
  return t;
}

Track missile() {
  Track t = whoosh(0.9f, 400.0f, 3000.0f, 0.15f, 32);
  t.mix(shot(0.15f, 300.0f, 90.0f, 33), 0.0f, 0.7f);
  t.normalise(0.8f);
  return t;
}

}  // namespace

// Names become file names in one folder shared with the music, so they must be unique or a later
// track overwrites an earlier one.
std::vector<NamedTrack> effects() {
  std::vector<NamedTrack> all;
  auto add = [&all](std::string name, Track track) { all.push_back({std::move(name), std::move(track)}); };
  add("Shoot", shot(0.2f, 900.0f, 180.0f, 1));
  add("EnemyShoot", shot(0.22f, 520.0f, 120.0f, 2));
  add("Missile", missile());
  add("PowerAttack", powerAttack());
  add("Impact", blow(0.25f, 140.0f, 1.4f, 3));
  add("RightPunch_1", blow(0.3f, 110.0f, 1.0f, 4));
  add("RightPunch_2", blow(0.32f, 95.0f, 1.2f, 5));
  add("LeftPunch_1", blow(0.3f, 125.0f, 1.0f, 6));
  add("LeftPunch_2", blow(0.28f, 135.0f, 0.8f, 7));
  add("Kick_1", blow(0.4f, 80.0f, 1.3f, 8));
  add("Kick_2", blow(0.42f, 70.0f, 1.5f, 9));
  add("ExplosionSmall", explosion(0.8f, 110.0f, 3500.0f, 10));
  add("ExplosionMedium", explosion(1.5f, 80.0f, 2500.0f, 14));
  add("ExplosionLarge", explosion(2.6f, 55.0f, 1800.0f, 15));
  add("Footstep_1", footstep(210.0f, 16));
  add("Footstep_2", footstep(190.0f, 17));
  add("Footstep_3", footstep(230.0f, 18));
  add("Jump", whoosh(0.35f, 500.0f, 1500.0f, 0.0f, 19));
  add("Land", blow(0.3f, 60.0f, 1.0f, 20));
  add("JetLoop", jetLoop());
  add("CreatureLoop", creatureLoop());
  add("HoverLoop", hoverLoop());
  add("Boost", whoosh(0.9f, 800.0f, 4000.0f, 0.2f, 25));
  add("Transform", transformation());
  add("RobotAlert", alert());
  add("RobotHurt", robotVoice(0.3f, 300.0f, 180.0f, 0.5f, 26));
  add("RobotDeath", robotDeath());
  add("VehicleAlert", horn());
  add("PlayerHurt", robotVoice(0.3f, 220.0f, 140.0f, 0.6f, 27));
  add("PlayerDeath", robotVoice(1.4f, 400.0f, 40.0f, 0.3f, 28));
  add("Click", click());
  add("Coin", coin());
  add("LevelWon", melody({72.0f, 76.0f, 79.0f, 84.0f, 79.0f, 84.0f}, 0.16f, 0.9f, 0.75f));
  add("LevelLost", melody({67.0f, 63.0f, 60.0f, 55.0f}, 0.3f, 1.0f, 0.7f));
  return all;
}

}  // namespace mechshift::sounds
