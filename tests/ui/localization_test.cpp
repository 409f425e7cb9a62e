/*
 * Checks translation lookup and the label component that displays its result. Lookup cases write a
 * small JSON file into a temporary directory, load it and ask for terms, reading the fixture's log
 * to count warnings; one case loads nothing and gets the game's own file. Language and tables are
 * static state shared by the whole process, so the fixture resets them before and after each test.
 * The label case takes a Localize and a Text on one object through changes of term, language and
 * enabled state.
 */
#include <fstream>
#include <string>

#include "engine/ui/Localization.h"
#include "engine/ui/Localize.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace {

using engine::Localization;

class LocalizationTest : public mechshift::testing::EngineTest {
 protected:
  LocalizationTest() { Localization::reset(); }
  ~LocalizationTest() override { Localization::reset(); }

  std::string writeFile(const std::string& text) {
    auto path = (dir_ / "translations.json").string();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before a caller loads it. Each call overwrites the same name.
    std::ofstream(path) << text;
    return path;
  }
  void loadSample() {
    ASSERT_TRUE(Localization::loadFile(writeFile(R"({
      "en": {"Level1": "Destroy 3 robots", "Ok": "OK"},
      "de": {"Level1": "Zerstöre 3 Roboter"}})")));
  }

  mechshift::testing::TempDir dir_;
};

TEST_F(LocalizationTest, LooksUpTheCurrentLanguageThenEnglishThenTheTermItself) {
  loadSample();
  EXPECT_EQ(Localization::translate("Level1"), "Destroy 3 robots");
  Localization::setLanguage("de");
  EXPECT_EQ(Localization::translate("Level1"), "Zerstöre 3 Roboter");
  EXPECT_TRUE(Localization::hasTerm("Level1"));
  // "Ok" exists in English alone, so hasTerm reports on the current language without the fallback,
  // and asking it logs no warning.
  EXPECT_FALSE(Localization::hasTerm("Ok"));
  EXPECT_TRUE(log.entries().empty());

  // Missing in German: the English text, with one warning however often it is asked for.
  EXPECT_EQ(Localization::translate("Ok"), "OK");
  EXPECT_EQ(Localization::translate("Ok"), "OK");
  EXPECT_EQ(log.count("Localization: no \"de\" text for term \"Ok\""), 1);
  // Missing everywhere: the term itself, also warned once.
  EXPECT_EQ(Localization::translate("Level99"), "Level99");
  EXPECT_EQ(Localization::translate("Level99"), "Level99");
  EXPECT_EQ(log.count("Localization: missing term \"Level99\""), 1);

  // An unknown language reads English.
  Localization::setLanguage("xx");
  EXPECT_EQ(Localization::translate("Level1"), "Destroy 3 robots");
  EXPECT_EQ(log.count("Localization: unknown language \"xx\""), 1);
}

TEST_F(LocalizationTest, ReadsTheGameContentFileByDefault) {
  Localization::setLanguage("de");
  EXPECT_EQ(Localization::translate("Play"), "Spielen");
  Localization::setLanguage("en");
  EXPECT_EQ(Localization::translate("Play"), "Play");
  EXPECT_FALSE(log.containsPrefix("Localization:"));
}

TEST_F(LocalizationTest, UnreadableOrMisshapenFilesLeaveNoTables) {
  const char* bad[] = {"not json", R"(["en"])", R"({"en": {"Ok": 3}})", R"({"en": "OK"})"};
  for (const char* text : bad) {
    // Reloading the good sample each round proves that a failed load also drops the tables held
    // before: "Level1" then comes back as itself.
    loadSample();
    log.clear();
    EXPECT_FALSE(Localization::loadFile(writeFile(text))) << text;
    EXPECT_TRUE(log.containsPrefix("Localization: cannot read translations from ")) << text;
    EXPECT_EQ(Localization::translate("Level1"), "Level1") << text;
  }
  EXPECT_FALSE(Localization::loadFile((dir_ / "absent.json").string()));
}

TEST_F(LocalizationTest, LocalizeShowsTheTranslationAndFollowsLanguageAndTerm) {
  loadSample();
  engine::Object& ins = make("txtIns");
  auto& text = ins.addComponent<engine::Text>();
  text.setText("placeholder");
  auto& localize = ins.addComponent<engine::Localize>();
  frames(1);
  EXPECT_EQ(text.text(), "placeholder") << "no term yet: the scene's text stays";

  localize.setTerm("Level1");
  EXPECT_EQ(text.text(), "Destroy 3 robots") << "shown at once, for the typewriter to read";
  EXPECT_EQ(localize.translation(), "Destroy 3 robots");
  Localization::setLanguage("de");
  EXPECT_EQ(text.text(), "Zerstöre 3 Roboter");

  // A disabled label catches up when it is enabled again; a destroyed one is no longer called.
  localize.setEnabled(false);
  Localization::setLanguage("en");
  EXPECT_EQ(text.text(), "Zerstöre 3 Roboter");
  localize.setEnabled(true);
  EXPECT_EQ(text.text(), "Destroy 3 robots");
  engine::Object& label = make("label");
  label.addComponent<engine::Text>();
  label.addComponent<engine::Localize>("Ok");
  frames(1);
  EXPECT_EQ(label.getComponent<engine::Text>()->text(), "OK");
  // Destruction gets a frame to finish before the language changes, so a label that stayed
  // subscribed would be called after it is gone.
  engine::Object::destroy(&label);
  frames(1);
  Localization::setLanguage("de");
  EXPECT_EQ(text.text(), "Zerstöre 3 Roboter");
}

}  // namespace
