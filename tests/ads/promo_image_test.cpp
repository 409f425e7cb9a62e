/*
 * Feeds a Promo_Image pop-up lists of store links and picture addresses, lets it download from a
 * local server, then checks what it stored, drew and opened. A run goes from PromoLinks, which
 * fills the lists and starts the downloads, through finishDownloads to showPopUp, which draws an
 * entry at random into random_No, and on to playLink for a tap. State passes between these steps
 * through Prefs keys numbered by entry and through picture files under the data directory. Since
 * the link handler and the data directory are set through static calls, the fixture installs its
 * own and takes them away again. The last case runs the same path from an ad configuration
 * document.
 */
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/platform/Bitmap.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/UrlOpener.h"
#include "engine/platform/nrbf/SaveFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiInput.h"
#include "game/ads/AdmobAdapters.h"
#include "game/ads/Promo_Image.h"
#include "game/ads/Reader.h"
#include "game/ads/ShowNativeBanner.h"
#include "tests/ads/AdsFixture.h"
#include "tests/support/GameProcess.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempDir.h"

namespace mechshift {
namespace {

using testing::httpResponse;
using testing::readFile;
using testing::writeFile;
using testing::LoopbackServer;

engine::Bitmap picture(int width, int height, engine::Bitmap::Rgba colour) {
  engine::Bitmap bitmap(width, height);
  // One flat colour means a single pixel is enough to tell later which picture was kept or shown.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) bitmap.setPixel(x, y, colour);
  return bitmap;
}

std::string pngResponse(const engine::Bitmap& bitmap) {
  // The body is built from the byte range and not from a C string, because PNG data holds zero
  // bytes that would otherwise cut it short.
  auto bytes = bitmap.encodePng();
  return httpResponse("HTTP/1.1 200 OK", std::string(bytes.begin(), bytes.end()), "Content-Type: image/png\r\n");
}

constexpr engine::Bitmap::Rgba kRed{255, 0, 0, 255};
constexpr engine::Bitmap::Rgba kBlue{0, 0, 255, 255};

// Gives each case its own data directory and records opened links in place of launching a browser.
class PromoImageTest : public testing::AdsTest {
 protected:
  PromoImageTest() {
    // The directory is made before it is set, so cases can write files straight into it. One level
    // is enough, as temp already exists when this body runs.
    std::filesystem::create_directory(dataDir());
    engine::DataDirectory::set(dataDir());
    // The handler captures this fixture, so it must not outlive it; the destructor replaces it for
    // that reason.
    engine::UrlOpener::setHandler([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
  }
  ~PromoImageTest() override {
    // This body runs before the members are destroyed, so no link can reach `opened` and no path
    // can point into temp once they are gone.
    engine::UrlOpener::setHandler({});
    engine::DataDirectory::set(engine::DataDirectory::defaultPath());
  }

  std::filesystem::path dataDir() const { return temp / "data"; }
  std::filesystem::path promoDir() const { return dataDir() / Promo_Image::kImageFolder; }

  // A pop-up with its picture on a child whose button is wired to "playLink", started and hidden.
  Promo_Image& popUp() {
    auto& root = make("PromoPopUp");
    auto& pictureObject = make("Picture", &root);
    auto& promo = root.addComponent<Promo_Image>();
    // The picture is assigned before the first frame runs, so the component already has it when it
    // starts.
    promo.promoImage = &pictureObject.addComponent<engine::Image>();
    // The button finds its target by the method's name as text, so renaming playLink means
    // changing this string too.
    pictureObject.addComponent<engine::Button>().onClick.addCall(root, "playLink");
    frames(1);
    return promo;
  }
  // Looks at the picture child's own active flag, not at the root, which is a separate object.
  static bool shown(Promo_Image& promo) { return promo.promoImage->object().activeSelf(); }
  static engine::Button& pictureButton(Promo_Image& promo) {
    return *promo.promoImage->object().getComponent<engine::Button>();
  }

  // Runs frames in real time until the pop-up's downloads are over.
  void finishDownloads() {
    // The count of running sequences tells when downloads end. The limit of 400 rounds with 5 ms
    // sleeps gives the server at least two seconds and keeps a stuck download from hanging the
    // run.
    for (int i = 0; i < 400 && engine.sequences().runningCount() > 0; ++i) {
      frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A failed ASSERT leaves only this helper; the calling case still goes on to its own checks.
    ASSERT_EQ(engine.sequences().runningCount(), 0u);
  }

  // A picture file in the data directory, as a download would leave it.
  void savedPicture(int entry, const std::string& name, engine::Bitmap::Rgba colour) {
    // Both halves are needed: the file holds the picture, and the Prefs name is how the pop-up
    // finds it for that entry.
    ASSERT_TRUE(Promo_Image::SaveTexture(picture(1, 1, colour), name));
    engine::Prefs::setString(Promo_Image::imageNameKey(entry), name);
  }

  testing::TempDir temp;
  std::vector<std::string> opened;
};

TEST_F(PromoImageTest, DownloadsKeepTheFirstCopyOfEachPictureAsPng) {
  LoopbackServer pictures(pngResponse(picture(2, 3, kRed)));
  LoopbackServer missing(httpResponse("HTTP/1.1 404 Not Found", "no such picture"));
  auto& promo = popUp();
  EXPECT_FALSE(shown(promo));
  // Entry 0 gets a real picture and entry 1 a 404, so one run covers both outcomes side by side.
  ASSERT_TRUE(promo.PromoLinks({"https://store.example/a", "https://store.example/b"},
                               {pictures.url("/promo/game-a.jpg"), missing.url("/promo/game-b.png")}));
  EXPECT_TRUE(log.contains("image "));
  EXPECT_EQ(engine::Prefs::getString("storeLink1"), "https://store.example/b");
  EXPECT_EQ(engine::Prefs::getString("imgLink0"), pictures.url("/promo/game-a.jpg"));
  finishDownloads();

  // Kept under the address's last part, as PNG whatever the address says.
  EXPECT_EQ(engine::Prefs::getString("ImageName_0"), "game-a.jpg");
  EXPECT_TRUE(log.contains("game-a.jpg"));
  auto bytes = engine::nrbf::readFileBytes(promoDir() / "game-a.jpg");
  ASSERT_TRUE(bytes);
  // A PNG file starts with a byte 0x89 followed by the letters PNG, so index 1 shows the format
  // although the name ends in .jpg.
  EXPECT_EQ((*bytes)[1], 'P');
  auto kept = engine::Bitmap::decode(*bytes);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->width(), 2);
  // In a picture 2 wide and 3 high, (1, 2) is the last pixel, so the whole picture must have
  // survived.
  EXPECT_EQ(kept->pixel(1, 2), kRed);
  // A failed download is logged in the transport's words and leaves the entry for the next run.
  EXPECT_TRUE(log.contains("HTTP/1.1 404 Not Found"));
  // The default "unset" separates a key that was never written from one written as an empty
  // string.
  EXPECT_EQ(engine::Prefs::getString("ImageName_1", "unset"), "unset");

  // The next run downloads again but keeps the picture it already has, even from a new address.
  LoopbackServer newer(pngResponse(picture(1, 1, kBlue)));
  ASSERT_TRUE(promo.PromoLinks({"https://store.example/a2"}, {newer.url("/promo/game-a-v2.png")}));
  finishDownloads();
  // The request was sent, so it is the result that is dropped: the stored name stays game-a.jpg
  // and the picture stays red, not the new blue.
  EXPECT_EQ(newer.requests().size(), 1u);
  EXPECT_EQ(engine::Prefs::getString("ImageName_0"), "game-a.jpg");
  EXPECT_FALSE(std::filesystem::exists(promoDir() / "game-a-v2.png"));
  EXPECT_EQ(Promo_Image::LoadSprite("game-a.jpg")->pixel(0, 0), kRed);
}

TEST_F(PromoImageTest, DownloadedAndStoredNamesNeverLeaveTheDataDirectory) {
  LoopbackServer pictures(pngResponse(picture(1, 1, kRed)));
  auto& promo = popUp();
  // Entry 0 has an empty last part, entry 1 has dots only, entry 2 has the name of one of the
  // game's own files, and entry 3 has separators written as %2F, which are not decoded.
  ASSERT_TRUE(promo.PromoLinks({"https://s/0", "https://s/1", "https://s/2", "https://s/3"},
                               {pictures.url("/promo/"), pictures.url("/promo/.."), pictures.url("/prefs.sqlite"),
                                pictures.url("/promo/..%2F..%2Fescape.png")}));
  finishDownloads();
  // Unusable names do not stop the request itself; four addresses give four requests, and only the
  // keeping differs.
  EXPECT_EQ(pictures.requests().size(), 4u);
  // No usable name: nothing kept, nothing remembered.
  for (int entry : {0, 1, 2}) EXPECT_EQ(engine::Prefs::getString(Promo_Image::imageNameKey(entry), "unset"), "unset");
  // An encoded separator is just a character of a plain name.
  EXPECT_EQ(engine::Prefs::getString("ImageName_3"), "..%2F..%2Fescape.png");
  EXPECT_TRUE(std::filesystem::exists(promoDir() / "..%2F..%2Fescape.png"));
  EXPECT_FALSE(std::filesystem::exists(temp / "escape.png"));
  // Listing the parent catches a stray file under whatever name, not just the escape.png looked
  // for above.
  for (const auto& entry : std::filesystem::directory_iterator(temp.path()))
    EXPECT_EQ(entry.path().filename(), "data") << "written outside the data directory";

  // A stored name that climbs out is read from inside the data directory only.
  ASSERT_TRUE(engine::nrbf::writeFileAtomically(temp / "outside.png", picture(1, 1, kBlue).encodePng()));
  EXPECT_FALSE(Promo_Image::LoadSprite("../outside.png"));
  // Writing is held to the same rule as reading: a name of dots only is refused, as is the empty
  // one below.
  EXPECT_FALSE(Promo_Image::SaveTexture(picture(1, 1, kBlue), ".."));
  EXPECT_FALSE(Promo_Image::LoadSprite(""));
  // Something that is not a picture is no sprite.
  ASSERT_TRUE(engine::nrbf::writeFileAtomically(promoDir() / "junk.png", std::vector<std::uint8_t>{'n', 'o'}));
  EXPECT_FALSE(Promo_Image::LoadSprite("junk.png"));
}

TEST_F(PromoImageTest, PicturesNamedLikeTheGamesOwnFilesLeaveThemUntouched) {
  const std::vector<std::string> own = {"LevelData.dat", "player.dat", "prefs.sqlite"};
  // These files lie in the data directory itself, while pictures belong one level down in
  // promoDir, so equal names do not collide.
  for (const std::string& name : own) writeFile(dataDir() / name, "the game's own " + name);
  LoopbackServer pictures(pngResponse(picture(1, 1, kRed)));
  auto& promo = popUp();
  std::vector<std::string> stores, images;
  for (const char* name : {"LevelData.dat", "player.dat", "prefs.sqlite", "../x"}) {
    // The number is the list's size before the push, giving 0 to 3, and both lists grow together
    // so that PromoLinks accepts them.
    stores.push_back("https://store.example/" + std::to_string(stores.size()));
    images.push_back(pictures.url(std::string("/promo/") + name));
  }
  ASSERT_TRUE(promo.PromoLinks(stores, images));
  finishDownloads();
  for (const std::string& name : own) EXPECT_EQ(readFile(dataDir() / name), "the game's own " + name) << name;
  // The save-like names are kept as pictures in their own folder, and show.
  for (const char* name : {"LevelData.dat", "player.dat"}) {
    auto sprite = Promo_Image::LoadSprite(name);
    ASSERT_TRUE(sprite) << name;
    EXPECT_EQ(sprite->pixel(0, 0), kRed) << name;
  }
  // The address ending in "../x" is cut to its last part, x. The next two checks cover the places
  // it would reach by climbing two levels or one.
  EXPECT_TRUE(std::filesystem::exists(promoDir() / "x"));
  EXPECT_FALSE(std::filesystem::exists(temp / "x"));
  EXPECT_FALSE(std::filesystem::exists(dataDir() / "x"));
}

TEST_F(PromoImageTest, ShortImageListFillsUpToTheGapAndDownloadsNothing) {
  LoopbackServer pictures(pngResponse(picture(1, 1, kRed)));
  auto& promo = popUp();
  savedPicture(0, "earlier.png", kBlue);
  // Entry 0 has both links. Entry 1 stores its store link, then finds no image link and stops the
  // fill, so entry 2 is never reached and its place in store_Ids stays empty.
  EXPECT_FALSE(promo.PromoLinks({"https://s/0", "https://s/1", "https://s/2"}, {pictures.url("/a.png")}));
  EXPECT_EQ(promo.store_Ids, (std::vector<std::string>{"https://s/0", "https://s/1", ""}));
  EXPECT_EQ(promo.img_Links, (std::vector<std::string>{pictures.url("/a.png")}));
  EXPECT_TRUE(engine::Prefs::hasKey("storeLink1"));
  EXPECT_FALSE(engine::Prefs::hasKey("imgLink1"));
  EXPECT_FALSE(engine::Prefs::hasKey("storeLink2"));
  EXPECT_FALSE(log.contains("image "));
  // Frames run before the check, so a download started by mistake would have had a chance to send
  // its request.
  seconds(0.2);
  EXPECT_TRUE(pictures.requests().empty());

  // A picture kept by an earlier run can still be shown.
  engine::Prefs::setInt("Imageclick_1", 1);
  engine::Prefs::setInt("Imageclick_2", 1);
  promo.showPopUp();
  EXPECT_TRUE(shown(promo));
  EXPECT_EQ(promo.promoImage->picture()->pixel(0, 0), kBlue);
}

TEST_F(PromoImageTest, TapOpensTheDrawnStoreLinkOnceAndOnlyWebLinks) {
  auto& promo = popUp();
  // PromoLinks needs as many image links as store links, so empty strings fill the places; the
  // pictures are put there by hand afterwards.
  ASSERT_TRUE(promo.PromoLinks({"https://store.example/only", "javascript:alert(1)"}, {"", ""}));
  finishDownloads();
  savedPicture(0, "only.png", kRed);
  savedPicture(1, "bad.png", kBlue);
  // Marks the entry with the script link as tapped, which leaves entry 0 for the draw.
  engine::Prefs::setInt("Imageclick_1", 1);

  promo.showPopUp();
  EXPECT_TRUE(log.contains("In"));
  ASSERT_TRUE(shown(promo));
  EXPECT_EQ(promo.random_No, 0);
  // The click runs the whole chain: button, the call bound to "playLink", then the link of entry
  // random_No.
  EXPECT_TRUE(engine::UiInput::click(pictureButton(promo)));
  EXPECT_EQ(opened, (std::vector<std::string>{"https://store.example/only"}));
  // A tap does three things: it opens the link, marks the entry as clicked for later draws and
  // hides the picture.
  EXPECT_EQ(engine::Prefs::getInt("Imageclick_0"), 1);
  EXPECT_FALSE(shown(promo));

  // A link that is not http(s) never reaches the desktop.
  promo.random_No = 1;
  promo.playLink("ignored");
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_TRUE(log.containsPrefix("Refusing to open a link"));
}

TEST_F(PromoImageTest, TappedEntriesAreDrawnAgainOnlyUntilAsManyDrawsAsEntriesHitThem) {
  auto& promo = popUp();
  ASSERT_TRUE(promo.PromoLinks({"https://s/0", "https://s/1"}, {"", ""}));
  finishDownloads();
  savedPicture(0, "zero.png", kRed);
  savedPicture(1, "one.png", kBlue);
  engine::Prefs::setInt("Imageclick_0", 1);
  // A fixed seed makes the 40 calls draw the same sequence on each run.
  engine::Random::seed(11);

  bool sawNothingShown = false;
  for (int call = 0; call < 40; ++call) {
    // Hides what the last call left on screen, so shown() below speaks for this call alone.
    promo.destroyPopUp();
    log.clear();
    // clicked adds up over the component's life and is not reset per call, so the hits of one call
    // are a difference.
    const int hitsBefore = promo.clicked;
    promo.showPopUp();
    // This relies on count matching a whole log line, since "Not Clicked" also contains the word
    // "Clicked".
    const int hits = log.count("Clicked");
    EXPECT_EQ(promo.clicked - hitsBefore, hits);
    if (promo.random_No == 1) {
      EXPECT_TRUE(shown(promo));
      EXPECT_EQ(promo.promoImage->picture()->pixel(0, 0), kBlue);
      EXPECT_EQ(log.count("Not Clicked"), 1);
      // A redraw only while fewer than two draws in the component's life hit the tapped entry.
      if (hits > 0) {
        // With hitsBefore 0, one hit brings the total to 1, which is below the two entries, so a
        // second draw is allowed and can land on entry 1. A total of 2 would have ended the call
        // with nothing shown.
        EXPECT_EQ(hitsBefore + hits, 1);
      }
    } else {
      EXPECT_FALSE(shown(promo));
      EXPECT_GE(promo.clicked, 2);
      // From 0 earlier hits the call must hit twice before it gives up, from 1 it takes one more,
      // and from 2 or more the first hit ends it.
      EXPECT_EQ(hits, hitsBefore >= 2 ? 1 : 2 - hitsBefore);
      sawNothingShown = true;
    }
  }
  // Guards against a draw sequence that never lands in the else branch and so leaves its checks
  // unrun.
  EXPECT_TRUE(sawNothingShown);
}

TEST_F(PromoImageTest, AllEntriesTappedFirstCallDrawsOncePerEntryLaterCallsOnce) {
  auto& promo = popUp();
  ASSERT_TRUE(promo.PromoLinks({"https://s/0", "https://s/1", "https://s/2"}, {"", "", ""}));
  finishDownloads();
  for (int n = 0; n < 3; ++n) {
    savedPicture(n, "p" + std::to_string(n) + ".png", kRed);
    engine::Prefs::setInt(Promo_Image::imageClickKey(n), 1);
  }
  log.clear();
  promo.showPopUp();
  // The total starts at 0 and each draw hits a tapped entry, so drawing goes on until it reaches
  // the entry count of 3.
  EXPECT_EQ(log.count("Clicked"), 3);
  for (int call = 0; call < 3; ++call) {
    log.clear();
    promo.showPopUp();
    EXPECT_EQ(log.count("Clicked"), 1);
    EXPECT_FALSE(log.contains("Not Clicked"));
  }
  EXPECT_FALSE(shown(promo));
  // Three hits from the first call and one from each of the three later calls make 6.
  EXPECT_EQ(promo.clicked, 6);
}

TEST_F(PromoImageTest, WithoutListsOrAPictureNothingIsShown) {
  auto& promo = popUp();
  // With no lists there is nothing to draw from: the call is logged, but no entry is judged
  // clicked or not.
  promo.showPopUp();
  EXPECT_TRUE(log.contains("In"));
  EXPECT_FALSE(log.contains("Not Clicked"));
  EXPECT_FALSE(shown(promo));
  // No entry has been drawn yet, so there is no link for a tap to open.
  promo.playLink("");
  EXPECT_TRUE(opened.empty());

  // An entry never downloaded (or whose file went) shows nothing for that draw.
  ASSERT_TRUE(promo.PromoLinks({"https://s/0"}, {""}));
  finishDownloads();
  // The name is remembered but no such file exists. The entry still counts as not clicked, and
  // only loading its picture fails.
  engine::Prefs::setString("ImageName_0", "gone.png");
  promo.showPopUp();
  EXPECT_TRUE(log.contains("Not Clicked"));
  EXPECT_FALSE(shown(promo));
}

TEST_F(PromoImageTest, ConfigurationFeedsThePopUpThatBannerScreensShowAndNativeCloseHides) {
  // This server starts first because its address is written into the configuration document below.
  LoopbackServer pictures(pngResponse(picture(4, 4, kRed)));
  const std::string document = R"(<r><IDs storeLink="https://store.example/other" imgLinks=")" +
                               pictures.url("/promo/other.png") +
                               R"(" MainMenu="UNITYADS" OnSuccess="UNITYADS" OnFailure="UNITYADS"
    LoadingScene1="UNITYADS" onReward="ADMOBREWARDEDVIDEO" onNative="AdmobNative" AdmobInterstitialAdUnitID="a0"
    AdmobRewardedVideoAdUnitID="a1" AdmobBannerAdUnitID="a2" AdmobNativeAdUnitID="a3" AdmobAppID="a15"
    ApplovinID="l4" UnityadsAppID="u5"/></r>)";
  LoopbackServer config(httpResponse("HTTP/1.1 200 OK", document, "Content-Type: text/xml\r\n"));
  auto& ads = sequencer();
  auto& promo = popUp();
  ASSERT_TRUE(Reader::setConfigBase(config.base()));
  make("Reader").addComponent<Reader>();
  // The stored name is the last link in the chain of fetching the document, filling the lists,
  // then downloading and saving the picture, so waiting for it covers the earlier steps too.
  for (int i = 0; i < 400 && engine::Prefs::getString("ImageName_0").empty(); ++i) {
    frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(promo.store_Ids, (std::vector<std::string>{"https://store.example/other"}));
  EXPECT_EQ(engine::Prefs::getString("ImageName_0"), "other.png");
  EXPECT_EQ(ads.AdIdList.UnityadsAppID, "u5");  // advertising configured as well

  auto& screen = make("BannerScreen");
  // The component is added while the screen is off, so switching the screen on is what shows the
  // banner and the pop-up.
  screen.setActive(false);
  screen.addComponent<ShowNativeBanner>();
  screen.setActive(true);
  EXPECT_TRUE(shown(promo));
  // A width of 4 identifies the picture that came from the server.
  EXPECT_EQ(promo.promoImage->picture()->width(), 4);
  EXPECT_TRUE(ads.admobBanner->bannerView);

  ads.NativeDestroy();
  EXPECT_FALSE(shown(promo));
  EXPECT_FALSE(ads.admobBanner->bannerView);

  // Closing the native advert does not use the pop-up up: turning the screen off and on shows it
  // again, and turning the screen off hides it as well.
  screen.setActive(false);
  screen.setActive(true);
  ASSERT_TRUE(shown(promo));
  screen.setActive(false);
  EXPECT_FALSE(shown(promo));
}

}  // namespace
}  // namespace mechshift
