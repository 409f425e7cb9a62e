#pragma once

#include <string>

namespace mechshift {

// Typed accessors over the game's integer preference keys. It keeps no state: every read and write goes
// straight to the preference store, and a missing key reads as the default of its accessor.
class GlobalValue {
 public:
  GlobalValue() = delete;

  static int TotalCoins();
  static void TotalCoins(int value);
  static int PlayerId();
  static void PlayerId(int value);
  // Number of the level to play, counted from 1.
  static int CurrentLevel();
  static void CurrentLevel(int value);
  static int WeaponId();
  static void WeaponId(int value);
  static int KickAtk();
  static void KickAtk(int value);
  static int ShootAtk();
  static void ShootAtk(int value);

 private:
  static inline const std::string Coins = "coins";
  static inline const std::string Gems = "gems";
  static inline const std::string PlayerIndex = "PlayerIndex";
  static inline const std::string WeaponIndex = "WeaponIndex";
  static inline const std::string LevelNo = "CurrentLevel";
  static inline const std::string SuperKick = "KickAtk";
  static inline const std::string Projectile = "ProjectileAtk";
};

}  // namespace mechshift
