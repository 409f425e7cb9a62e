#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Sequence.h"

namespace engine {
class Bitmap;
class Image;
}  // namespace engine

namespace mechshift {

// The cross-promotion pop-up: a picture of another of our games that opens its store page when tapped.
// The promoted games arrive with the ad configuration; their pictures are downloaded and the first copy
// of each is kept as a PNG file in the data directory. A game the player has tapped is not offered again.
class Promo_Image : public engine::Component {
 public:
  // Promotion pictures are small; a larger download or file is not one of ours.
  static constexpr std::size_t kMaxImageBytes = 4u << 20;
  // The pictures' own folder in the data directory: a downloaded name can never be that of a save, the
  // preference store or any other file of the game.
  static constexpr const char* kImageFolder = "promo";

  // The pop-up picture; its object is shown and hidden, and its button calls "playLink" on this
  // component's object. Keep this component off the picture's object, which is hidden at start.
  engine::Handle<engine::Image> promoImage;
  std::vector<std::string> store_Ids;
  std::vector<std::string> img_Links;
  static inline engine::Handle<Promo_Image> ins;
  // The entry last drawn by showPopUp; a tap opens its store link.
  int random_No = 0;
  // Draws that hit an already tapped entry, over the component's life.
  int clicked = 0;

  void awake() override;
  void start() override;
  void onDestroy() override;

  // Takes the promoted games of one configuration element and downloads their pictures. False (and no
  // download) when there are fewer image addresses than store links: the lists are then filled up to
  // the first missing address.
  bool PromoLinks(const std::vector<std::string>& storeIds, const std::vector<std::string>& imgLinks);
  void showPopUp();
  void destroyPopUp();
  // The pop-up button's action; the argument is not used.
  void playLink(const std::string& link);

  // Writes `texture` as a PNG file named `imgname` in the pictures' folder of the data directory,
  // replacing one of that name. False (logged) when the name is no plain file name or the file cannot
  // be written.
  static bool SaveTexture(const engine::Bitmap& texture, const std::string& imgname);
  // The picture kept under `name` in the pictures' folder, or null when there is none or it is no picture.
  static std::shared_ptr<const engine::Bitmap> LoadSprite(const std::string& name);
  // Where a picture of that plain name is kept; nothing for a name that is not plain.
  static std::optional<std::filesystem::path> imagePath(const std::string& name);
  engine::Sequence GetTexture();

  // Preference keys of entry n.
  static std::string storeLinkKey(int n) { return "storeLink" + std::to_string(n); }
  static std::string imgLinkKey(int n) { return "imgLink" + std::to_string(n); }
  static std::string imageNameKey(int n) { return "ImageName_" + std::to_string(n); }
  static std::string imageClickKey(int n) { return "Imageclick_" + std::to_string(n); }

 private:
  void setShown(bool shown);

  engine::SequenceId download_{};
};

}  // namespace mechshift
