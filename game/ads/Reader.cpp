#include "game/ads/Reader.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/platform/LogText.h"
#include "engine/platform/Reachability.h"
#include "engine/platform/WebAddress.h"
#include "game/ads/AdsSequence.h"
#include "game/ads/Promo_Image.h"

namespace mechshift {
namespace {

std::string& base() {
  static std::string value;
  return value;
}

const engine::ProcessState::Registration kReset{[] {
  base().clear();
  Reader::xmlObj.reset();
}};

// Every comma splits; items stay as they are, empty ones included.
std::vector<std::string> splitList(const std::string& text) {
  std::vector<std::string> items;
  std::size_t from = 0;
  for (std::size_t comma; (comma = text.find(',', from)) != std::string::npos; from = comma + 1)
    items.push_back(text.substr(from, comma - from));
  items.push_back(text.substr(from));
  return items;
}

struct MissingAttribute : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string required(const pugi::xml_node& ids, const char* name) {
  auto attribute = ids.attribute(name);
  if (!attribute) throw MissingAttribute(name);
  return attribute.value();
}

}  // namespace

bool Reader::setConfigBase(const std::string& value) {
  std::string trimmed = value;
  while (trimmed.ends_with('/')) trimmed.pop_back();
  // The base must be scheme and host[:port] alone, so the document path is the only path fetched.
  bool plain = engine::isWebAddress(trimmed) && trimmed.find('/', trimmed.find("://") + 3) == std::string::npos &&
               trimmed.find_first_of("?#@") == std::string::npos;
  if (!plain) {
    engine::Log::warning("Ad configuration server refused: not scheme://host[:port]");
    base().clear();
    return false;
  }
  base() = trimmed;
  return true;
}

const std::string& Reader::configBase() { return base(); }

void Reader::start() {
  seturl();
  Adids.assign(kIdSlots, "");
}

void Reader::seturl() {
  url = configBase().empty() ? std::string() : configBase() + "/AdsXML/Talm/" + kPackageIdentifier + ".xml";
  if (engine::Reachability::isReachable()) {
    SendRequest();
    AdsSequence::Internet_Available = true;
  } else {
    engine::Log::debug("Internet Not Available...");
    AdsSequence::Internet_Available = false;
  }
}

void Reader::SendRequest() {
  engine::WebRequestOptions options;
  options.maxBytes = kMaxDocumentBytes;
  // No server set: the request fails as an unreachable one would, and the fallback runs.
  startSequence(WaitForRequest(engine::WebRequest::get(url, options)));
}

engine::Sequence Reader::WaitForRequest(engine::WebRequest request) {
  co_await request.finished();
  if (request.isError()) {
    engine::Log::debug("Error");
    fallback();
    co_return;
  }
  readDocument(request.text());
}

void Reader::readDocument(std::string_view text) {
  // The body comes from the network: the log gets a short, printable excerpt of it.
  engine::Log::debug(engine::logExcerpt(text));
  // pugixml would stop at a NUL and read the rest as missing; such a body is not a document of ours.
  if (text.find('\0') != std::string_view::npos) {
    engine::Log::debug("Ad configuration is not XML: it holds a NUL byte");
    xmlObj.reset();
    return;
  }
  auto parsed = xmlObj.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!parsed) {
    engine::Log::debug(std::string("Ad configuration is not XML: ") + parsed.description());
    xmlObj.reset();
    return;
  }
  getIDs();
}

void Reader::fallback() {
  AdsSequence* sequence = AdsSequence::instance.get();
  if (!sequence) {
    engine::Log::warning("No ad sequencer to configure");
    return;
  }
  sequence->InspectorInterstitialAdsInit_Withoutnet();
  sequence->InspectorRewardAdsInit_Withoutnet();
  sequence->InspectorNativeAdsInit_Withoutnet();
  sequence->AdsIdsInit_withoutNet();
}

void Reader::getIDs() {
  for (auto ids : xmlObj.document_element().children("IDs")) {
    takePromotion(ids);
    try {
      takeElement(ids);
    } catch (const MissingAttribute&) {
      // What was set before the gap stays set; no adapter starts from this element.
    }
  }
}

void Reader::takePromotion(const pugi::xml_node& ids) {
  // The pop-up is optional: without it, or without both lists, advertising is configured all the same.
  auto storeLinks = ids.attribute("storeLink");
  auto imgLinks = ids.attribute("imgLinks");
  Promo_Image* popUp = Promo_Image::ins.get();
  if (!storeLinks || !imgLinks || !popUp) return;
  popUp->PromoLinks(splitList(storeLinks.value()), splitList(imgLinks.value()));
}

void Reader::takeElement(const pugi::xml_node& ids) {
  AdsSequence* sequence = AdsSequence::instance.get();
  if (!sequence) {
    engine::Log::warning("No ad sequencer to configure");
    return;
  }
  sequence->InspectorInterstitialAdsInit(splitList(required(ids, "MainMenu")), 0);
  sequence->InspectorInterstitialAdsInit(splitList(required(ids, "OnSuccess")), 1);
  sequence->InspectorInterstitialAdsInit(splitList(required(ids, "OnFailure")), 2);
  sequence->InspectorInterstitialAdsInit(splitList(required(ids, "LoadingScene1")), 4);
  sequence->InspectorRewardAdsInit(splitList(required(ids, "onReward")), 3);
  sequence->InspectorNativeAdsInit(splitList(required(ids, "onNative")), 3);

  static constexpr std::pair<const char*, int> kRequired[] = {
      {"AdmobInterstitialAdUnitID", 0}, {"AdmobRewardedVideoAdUnitID", 1}, {"AdmobBannerAdUnitID", 2},
      {"AdmobNativeAdUnitID", 3},       {"AdmobAppID", 15},                {"ApplovinID", 4},
      {"UnityadsAppID", 5},
  };
  static constexpr std::pair<const char*, int> kOptional[] = {
      {"FacebookInterstitialUnitId", 7}, {"FacebookRewardedUnitId", 8}, {"FacebookNativeId", 9},
      {"FacebookBannerId", 10},          {"VungleID", 13},              {"VunglePlacementId", 14},
      {"VungleRewardedId", 16},
  };
  for (auto [name, slot] : kRequired) Adids[static_cast<std::size_t>(slot)] = required(ids, name);
  for (auto [name, slot] : kOptional)
    if (auto attribute = ids.attribute(name)) Adids[static_cast<std::size_t>(slot)] = attribute.value();
  sequence->AdsIdsInit(Adids);
}

}  // namespace mechshift
