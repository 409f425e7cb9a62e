/*
 * Gives each integer preference a pair of overloads told apart by their argument: TotalCoins()
 * reads the stored number and TotalCoins(50) replaces it. Setters store the value unchecked, so
 * range limits are up to the caller.
 */
#include "game/levelplay/GlobalValue.h"

#include "engine/platform/Prefs.h"

namespace mechshift {

int GlobalValue::TotalCoins() { return engine::Prefs::getInt(Coins, 0); }
void GlobalValue::TotalCoins(int value) { engine::Prefs::setInt(Coins, value); }
int GlobalValue::PlayerId() { return engine::Prefs::getInt(PlayerIndex, 0); }
void GlobalValue::PlayerId(int value) { engine::Prefs::setInt(PlayerIndex, value); }
// Falls back to 1, not 0, because levels count from 1 and the level table is indexed by number
// minus one.
int GlobalValue::CurrentLevel() { return engine::Prefs::getInt(LevelNo, 1); }
void GlobalValue::CurrentLevel(int value) { engine::Prefs::setInt(LevelNo, value); }
int GlobalValue::WeaponId() { return engine::Prefs::getInt(WeaponIndex, 0); }
void GlobalValue::WeaponId(int value) { engine::Prefs::setInt(WeaponIndex, value); }
int GlobalValue::KickAtk() { return engine::Prefs::getInt(SuperKick, 0); }
void GlobalValue::KickAtk(int value) { engine::Prefs::setInt(SuperKick, value); }
int GlobalValue::ShootAtk() { return engine::Prefs::getInt(Projectile, 0); }
void GlobalValue::ShootAtk(int value) { engine::Prefs::setInt(Projectile, value); }

}  // namespace mechshift
