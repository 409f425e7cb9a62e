/*
 * Checks that GlobalValue's accessors read and write integers in engine::Prefs under fixed keys,
 * with defaults when nothing is stored.
 */
#include <gtest/gtest.h>

#include "engine/platform/Prefs.h"
#include "game/levelplay/GlobalValue.h"

namespace {

using mechshift::GlobalValue;

class GlobalValueTest : public ::testing::Test {
 protected:
  // Runs ahead of each test body, so no test works on preferences another one left open.
  GlobalValueTest() { engine::Prefs::close(); }
};

TEST_F(GlobalValueTest, FreshInstallReadsTheDefaults) {
  EXPECT_EQ(GlobalValue::CurrentLevel(), 1);
  EXPECT_EQ(GlobalValue::TotalCoins(), 0);
  EXPECT_EQ(GlobalValue::PlayerId(), 0);
  EXPECT_EQ(GlobalValue::WeaponId(), 0);
  EXPECT_EQ(GlobalValue::KickAtk(), 0);
  EXPECT_EQ(GlobalValue::ShootAtk(), 0);
}

TEST_F(GlobalValueTest, EachAccessorOwnsItsKeyAndStoresAnyValueUnchanged) {
  struct Case {
    const char* key;
    void (*set)(int);
    int (*get)();
  };
  // Setter and getter share one name; the pointer type of each member selects the overload.
  const Case cases[] = {
      {"coins", &GlobalValue::TotalCoins, &GlobalValue::TotalCoins},
      {"PlayerIndex", &GlobalValue::PlayerId, &GlobalValue::PlayerId},
      {"CurrentLevel", &GlobalValue::CurrentLevel, &GlobalValue::CurrentLevel},
      {"WeaponIndex", &GlobalValue::WeaponId, &GlobalValue::WeaponId},
      {"KickAtk", &GlobalValue::KickAtk, &GlobalValue::KickAtk},
      {"ProjectileAtk", &GlobalValue::ShootAtk, &GlobalValue::ShootAtk},
  };
  // Each row gets its own numbers: -7 and -21 for the first, -1007 and -3021 for the second. A
  // value left by another row therefore cannot pass, and 12345 would reveal a key never written.
  int value = -7;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    c.set(value);
    EXPECT_EQ(engine::Prefs::getInt(c.key, 12345), value);
    EXPECT_EQ(c.get(), value);
    engine::Prefs::setInt(c.key, value * 3);
    EXPECT_EQ(c.get(), value * 3);
    value -= 1000;
  }
  EXPECT_FALSE(engine::Prefs::hasKey("gems"));
}

}  // namespace
