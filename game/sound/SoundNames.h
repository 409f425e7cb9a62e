/*
 * Holds the string keys that tie a play request to an entry in the sound player's list. In
 * SoundTemplates.cpp the same string also names the clip to fetch, so changing a value here
 * changes which sound file is looked for as well.
 */
#pragma once

namespace mechshift::sounds {

// The names game code plays sounds by (entries of the sound player's list). docs/SOUNDS.md says where
// each one is heard.
inline constexpr const char* kLevelMusic = "Music";
inline constexpr const char* kMenuMusic = "MenuMusic";
// HitSounds spells this name and the next two out as its own defaults, so a change here has to be
// made there too.
inline constexpr const char* kRightPunch = "RightPunch";
inline constexpr const char* kLeftPunch = "LeftPunch";
inline constexpr const char* kKick = "Kick";
inline constexpr const char* kShoot = "Shoot";
inline constexpr const char* kEnemyShoot = "EnemyShoot";
inline constexpr const char* kMissile = "Missile";
inline constexpr const char* kPowerAttack = "PowerAttack";
inline constexpr const char* kImpact = "Impact";
inline constexpr const char* kExplosionSmall = "ExplosionSmall";
inline constexpr const char* kExplosionMedium = "ExplosionMedium";
inline constexpr const char* kExplosionLarge = "ExplosionLarge";
inline constexpr const char* kPlayerHurt = "PlayerHurt";
inline constexpr const char* kPlayerDeath = "PlayerDeath";
// Registered with three takes, so its clips are Footstep_1 to Footstep_3 and not plain Footstep.
inline constexpr const char* kFootstep = "Footstep";
inline constexpr const char* kJump = "Jump";
inline constexpr const char* kLand = "Land";
// This loop and the next two have no entry in the list buildAudioPlayer fills. EngineSound fetches
// its clip by name from AudioClips directly.
inline constexpr const char* kJetLoop = "JetLoop";
inline constexpr const char* kCreatureLoop = "CreatureLoop";
inline constexpr const char* kHoverLoop = "HoverLoop";
inline constexpr const char* kBoost = "Boost";
inline constexpr const char* kTransform = "Transform";
inline constexpr const char* kRobotAlert = "RobotAlert";
inline constexpr const char* kRobotHurt = "RobotHurt";
inline constexpr const char* kRobotDeath = "RobotDeath";
inline constexpr const char* kVehicleAlert = "VehicleAlert";
inline constexpr const char* kClick = "Click";
inline constexpr const char* kCoin = "Coin";
inline constexpr const char* kLevelWon = "LevelWon";
inline constexpr const char* kLevelLost = "LevelLost";

}  // namespace mechshift::sounds
