#include "game/ads/Promo_Image.h"

#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/platform/Bitmap.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/UrlOpener.h"
#include "engine/platform/WebRequest.h"
#include "engine/platform/nrbf/SaveFile.h"
#include "engine/ui/Image.h"

namespace mechshift {
namespace {

// The picture's file name as the server names it: what follows the address's last '/'.
std::string lastSegment(const std::string& address) {
  auto slash = address.rfind('/');
  return slash == std::string::npos ? address : address.substr(slash + 1);
}

}  // namespace

void Promo_Image::awake() {
  registerOperation("playLink", std::function<void()>([this] { playLink(""); }));
}

void Promo_Image::start() {
  ins = this;
  setShown(false);
}

void Promo_Image::onDestroy() {
  if (ins.get() == this) ins = {};
}

bool Promo_Image::PromoLinks(const std::vector<std::string>& storeIds, const std::vector<std::string>& imgLinks) {
  // New lists replace the old ones: a download still going on for the old ones has nothing left to do.
  stopSequence(download_);
  download_ = {};
  store_Ids.assign(storeIds.size(), "");
  img_Links.assign(imgLinks.size(), "");
  for (std::size_t n = 0; n < storeIds.size(); ++n) {
    const int entry = static_cast<int>(n);
    store_Ids[n] = storeIds[n];
    engine::Prefs::setString(storeLinkKey(entry), store_Ids[n]);
    if (n >= imgLinks.size()) return false;
    img_Links[n] = imgLinks[n];
    engine::Prefs::setString(imgLinkKey(entry), img_Links[n]);
  }
  engine::Log::debug("image ");
  download_ = startSequence(GetTexture());
  return true;
}

engine::Sequence Promo_Image::GetTexture() {
  // The lists may be replaced while a picture downloads; go on with the ones this run started with.
  const std::vector<std::string> links = img_Links;
  engine::WebRequestOptions options;
  options.maxBytes = kMaxImageBytes;
  for (std::size_t n = 0; n < links.size(); ++n) {
    const int entry = static_cast<int>(n);
    auto request = engine::WebRequest::getImage(links[n], options);
    co_await request.finished();
    if (request.isError()) {
      engine::Log::debug(request.error());
      continue;
    }
    // The first copy of an entry's picture is the one kept.
    if (!engine::Prefs::getString(imageNameKey(entry), "").empty()) continue;
    const engine::Bitmap* texture = request.image();
    if (!texture) continue;
    auto name = engine::DataDirectory::plainFileName(lastSegment(links[n]));
    if (!name) {
      engine::Log::warning("Promotion picture has no usable file name; not kept");
      continue;
    }
    // Only a picture that reached the disk is remembered, so a failed save is tried again next run.
    if (SaveTexture(*texture, *name)) engine::Prefs::setString(imageNameKey(entry), *name);
  }
}

std::optional<std::filesystem::path> Promo_Image::imagePath(const std::string& name) {
  auto plain = engine::DataDirectory::plainFileName(name);
  if (!plain) return std::nullopt;
  return engine::DataDirectory::path() / kImageFolder / *plain;
}

bool Promo_Image::SaveTexture(const engine::Bitmap& texture, const std::string& imgname) {
  engine::Log::debug(imgname);
  auto path = imagePath(imgname);
  if (!path) {
    engine::Log::warning("Promotion picture has no usable file name; not kept");
    return false;
  }
  std::error_code made;
  std::filesystem::create_directories(path->parent_path(), made);
  std::string error;
  if (!engine::nrbf::writeFileAtomically(*path, texture.encodePng(), &error)) {
    engine::Log::warning("Promotion picture not kept: " + error);
    return false;
  }
  return true;
}

std::shared_ptr<const engine::Bitmap> Promo_Image::LoadSprite(const std::string& name) {
  // The name comes back from the preference store; it still has to stay inside the pictures' folder.
  auto path = imagePath(name);
  std::error_code ec;
  if (!path || !std::filesystem::is_regular_file(*path, ec)) return nullptr;
  auto bytes = engine::nrbf::readFileBytes(*path, nullptr, kMaxImageBytes * 4);
  if (!bytes) return nullptr;
  auto picture = engine::Bitmap::decode(*bytes);
  if (!picture) return nullptr;
  return std::make_shared<const engine::Bitmap>(std::move(*picture));
}

void Promo_Image::showPopUp() {
  engine::Log::debug("In");
  const int entries = static_cast<int>(store_Ids.size());
  if (entries == 0) return;  // no promoted games received
  while (true) {
    random_No = engine::Random::range(0, entries);
    if (engine::Prefs::getInt(imageClickKey(random_No), 0) != 1) {
      engine::Log::debug("Not Clicked");
      auto picture = LoadSprite(engine::Prefs::getString(imageNameKey(random_No), ""));
      engine::Image* image = promoImage.get();
      if (picture && image) {
        setShown(true);
        image->setPicture(std::move(picture));
      }
      return;
    }
    engine::Log::debug("Clicked");
    if (++clicked >= entries) return;
  }
}

void Promo_Image::destroyPopUp() { setShown(false); }

void Promo_Image::playLink(const std::string&) {
  if (random_No < 0 || random_No >= static_cast<int>(store_Ids.size())) return;
  engine::UrlOpener::open(store_Ids[static_cast<std::size_t>(random_No)]);
  engine::Prefs::setInt(imageClickKey(random_No), 1);
  destroyPopUp();
}

void Promo_Image::setShown(bool shown) {
  if (engine::Image* image = promoImage.get()) image->object().setActive(shown);
}

}  // namespace mechshift
