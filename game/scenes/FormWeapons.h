#pragma once

namespace engine {
class AnimatorController;
class Image;
class Object;
class Scene;
}  // namespace engine

namespace mechshift::formWeapons {

// The humanoid's attack animations: "Missile" fires slot 1 from its event and ends the attack, "Power"
// lets the blast of slot 2 go and ends it. Both leave root motion still while they play.
void addHumanoidAttacks(engine::AnimatorController& controller);

// A form's launcher and attack input. Slot 0: bullets from the muzzles (K); slot 1: a seeking missile
// with a recharge shown on `missileFill` (H); the humanoid also gets slot 2, a power blast prepared on
// the form, recharging on `powerFill` (P). Enemies aim at the form's "ShootMeAt" point.
void equipHumanoid(engine::Scene& scene, engine::Object& form, engine::Image& missileFill, engine::Image& powerFill);
void equipFlyer(engine::Scene& scene, engine::Object& form, float noseAhead, float wingSpan,
                engine::Image& missileFill);

}  // namespace mechshift::formWeapons
