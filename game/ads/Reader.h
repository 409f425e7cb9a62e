#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "engine/core/Component.h"
#include "engine/platform/WebRequest.h"

namespace mechshift {

// Fetches the ad configuration document once at start and hands its network orders and identifiers
// to the ad sequencer; when the document cannot be fetched the sequencer falls back to its own orders
// and the identifiers cached by an earlier start.
class Reader : public engine::Component {
 public:
  static constexpr int kIdSlots = 20;
  // The app's package identifier, which names the document.
  static constexpr const char* kPackageIdentifier = "com.mechshift.game";
  // The document is a few kilobytes; anything far larger is not one.
  static constexpr std::size_t kMaxDocumentBytes = 256u << 10;

  std::string url;
  std::vector<std::string> Adids;
  // The parsed document; its root element is kept after parsing.
  static inline pugi::xml_document xmlObj;

  void start() override;
  void seturl();
  void SendRequest();
  engine::Sequence WaitForRequest(engine::WebRequest request);
  // Configures the ad sequencer from a fetched document (or leaves it alone when the text is not one).
  void readDocument(std::string_view text);
  void getIDs();

  // The configuration server: scheme and host[:port]. An address that is not plain http(s) is refused
  // (logged) and leaves no server set; without one the fetch counts as failed.
  static bool setConfigBase(const std::string& base);
  static const std::string& configBase();

 private:
  void fallback();
  void takePromotion(const pugi::xml_node& ids);
  void takeElement(const pugi::xml_node& ids);
};

}  // namespace mechshift
