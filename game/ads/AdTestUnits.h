#pragma once

namespace mechshift::testunits {

// Placeholders the networks accept in test mode; they fill from the simulated networks like any unit.
inline constexpr const char* kAdmobInterstitial = "test-admob-interstitial";
inline constexpr const char* kAdmobRewarded = "test-admob-rewarded";
inline constexpr const char* kAdmobBanner = "test-admob-banner";
inline constexpr const char* kAudienceInterstitial = "test-audience-interstitial";
inline constexpr const char* kAudienceRewarded = "test-audience-rewarded";
inline constexpr const char* kVungleApp = "test-vungle-app";
inline constexpr const char* kVunglePlacementA = "test-vungle-placement-a";
inline constexpr const char* kVunglePlacementB = "test-vungle-placement-b";
inline constexpr const char* kVungleRewardedPlacement = "test-vungle-rewarded";

}  // namespace mechshift::testunits
