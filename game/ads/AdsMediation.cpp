/*
 * Turns the network names of the ad configuration into the codes that the placement orders store.
 * Each public lookup holds its own constexpr table of names and passes it to one shared linear
 * search, which compares the whole text, case included.
 */
#include "game/ads/AdsMediation.h"

#include <array>
#include <utility>

namespace mechshift {
namespace {

template <class Code, std::size_t N>
Code fromName(const std::array<std::pair<std::string_view, Code>, N>& names, std::string_view name) {
  for (const auto& [text, code] : names)
    if (text == name) return code;
  // Code 0 is a real network in all three enums, so an unknown name stays in the order as that
  // network: a misspelt interstitial becomes FACEBOOKINTERSTITIAL, and "ADMOBNATIVE" in capitals
  // becomes FacebookNative. EMPTY (-1) is in none of the tables and never comes back.
  return static_cast<Code>(0);
}

}  // namespace

MyInterstitialAdsMediation interstitialFromName(std::string_view name) {
  using C = MyInterstitialAdsMediation;
  static constexpr std::array<std::pair<std::string_view, C>, 6> names{{
      {"FACEBOOKINTERSTITIAL", C::FACEBOOKINTERSTITIAL},
      {"UNITYADS", C::UNITYADS},
      {"ADMOBINTERSTITIAL", C::ADMOBINTERSTITIAL},
      {"APPLOVININTERSTITIAL", C::APPLOVININTERSTITIAL},
      {"CHARTBOOST", C::CHARTBOOST},
      {"VUNGLEINTERSTITIAL", C::VUNGLEINTERSTITIAL},
  }};
  return fromName(names, name);
}

MyRewardedVideoAdsMediation rewardedFromName(std::string_view name) {
  using C = MyRewardedVideoAdsMediation;
  static constexpr std::array<std::pair<std::string_view, C>, 4> names{{
      {"UNITYADSREWARDEDVIDEO", C::UNITYADSREWARDEDVIDEO},
      {"ADMOBREWARDEDVIDEO", C::ADMOBREWARDEDVIDEO},
      {"FACEBOOKREWARDED", C::FACEBOOKREWARDED},
      {"VUNGLEREWARDED", C::VUNGLEREWARDED},
  }};
  return fromName(names, name);
}

MyNativeAdsMediation nativeFromName(std::string_view name) {
  using C = MyNativeAdsMediation;
  static constexpr std::array<std::pair<std::string_view, C>, 2> names{{
      {"FacebookNative", C::FacebookNative},
      {"AdmobNative", C::AdmobNative},
  }};
  return fromName(names, name);
}

}  // namespace mechshift
