/*
 * Holds engine::readTranslations to the behaviour of a general JSON document reader. One helper
 * passes the same text to both and demands that they agree on whether it is readable and, if so,
 * on the tables. Hand-picked texts cover the grammar, escapes and UTF-8; random damage to the real
 * content file adds combinations that are not listed. The expected results are not written out, so
 * the document route defines what is right.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/platform/Paths.h"
#include "engine/platform/nrbf/SaveFile.h"
#include "engine/ui/TranslationsReader.h"
#include "tests/support/TranslationsAsDocument.h"

namespace {

using engine::TranslationTables;

void expectSameAsDocument(const std::string& text) {
  const auto expected = mechshift::testing::translationsAsDocument(text);
  const auto got = engine::readTranslations(text);
  // Past this point both results are present or both are empty, so testing got is enough to
  // dereference the two. A failure here leaves just this helper; the caller carries on unless it
  // looks at HasFailure.
  ASSERT_EQ(got.has_value(), expected.has_value()) << text;
  if (got) {
    EXPECT_EQ(*got, *expected) << text;
  }
}

TEST(TranslationsReader, ReadsWhatAJsonDocumentOfTheSameShapeHolds) {
  // Texts holding a zero byte are built with an explicit length, because a plain literal would end
  // at that byte: 18 counts the whole of the first one.
  const std::vector<std::string> cases = {
      "", " ", "{}", " \t\r\n{ \t\r\n} \t\r\n", "\xEF\xBB\xBF{}", "\xEF\xBB{}", "\xEF{}", " \xEF\xBB\xBF{}",
      R"({"en": {}})", R"({"en": {"Ok": "OK"}, "de": {"Ok": "Gut"}})", R"({"en": {"Ok": "OK", "Ok": "Fine"}})",
      R"({"en": {"Ok": "OK"}, "en": {"Exit": "Exit"}})", R"({"en": {"Ok": "OK"},})", R"({"en": {"Ok": "OK",}})",
      R"({"en": {"Ok" "OK"}})", R"({"en": {"Ok": "OK"})", R"({"en": {"Ok": "OK"}} x)", R"({"en": {"Ok": "OK"}}{})",
      R"({"en": {"Ok": 3}})", R"({"en": "OK"})", R"({"en": {"Ok": null}})", R"({"en": {"Ok": ["OK"]}})",
      R"({"en": {"Ok": {"a": "b"}}})", R"(["en"])", R"("en")", "{'en': {}}", R"({en: {}})",
      // Escapes, surrogate pairs and their misuse.
      R"({"e\"n": {"\\\/\b\f\n\r\t": "\u0041\u00e9\u20AC\uD83D\uDE00\u0000z"}})", R"({"en": {"a": "\uD83D"}})",
      R"({"en": {"a": "\uD83Dx"}})", R"({"en": {"a": "\uD83D\u0041"}})", R"({"en": {"a": "\uDE00"}})",
      R"({"en": {"a": "\u12"}})", R"({"en": {"a": "\u12G4"}})", R"({"en": {"a": "\x41"}})", R"({"en": {"a": "\'"}})",
      // Raw bytes: control characters, and UTF-8 well formed or not.
      "{\"en\": {\"a\": \"tab\there\"}}", "{\"en\": {\"a\": \"\x7F\"}}", "{\"en\": {\"a\": \"\xC3\xA9\xE2\x82\xAC\"}}",
      "{\"en\": {\"a\": \"\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF\"}}", "{\"en\": {\"a\": \"\xC0\xAF\"}}",
      "{\"en\": {\"a\": \"\xE0\x80\xAF\"}}", "{\"en\": {\"a\": \"\xED\xA0\x80\"}}",
      "{\"en\": {\"a\": \"\xF4\x90\x80\x80\"}}", "{\"en\": {\"a\": \"\xF5\x80\x80\x80\"}}",
      "{\"en\": {\"a\": \"\x80\"}}", "{\"en\": {\"a\": \"\xC3\"}}", "{\"en\": {\"a\": \"\xE2\x82\"}}",
      "{\"en\": {\"a\": \"\xC3\x41\"}}", std::string("{\"en\": {\"a\": \"\0\"}}", 18), std::string("{}\0", 3),
      std::string("{} \0x", 5), std::string("{\"en\"\0: {}}", 11)};
  for (const std::string& text : cases) expectSameAsDocument(text);
}

// The game's own file, and thousands of damaged copies of it: bytes changed, dropped, doubled, or the
// file cut short, with the characters the grammar turns on most likely.
TEST(TranslationsReader, DamagedCopiesOfTheGameFileAreReadAsADocumentWouldBe) {
  const auto bytes = engine::nrbf::readFileBytes(engine::Paths::content() / "translations.json");
  ASSERT_TRUE(bytes);
  const std::string file(bytes->begin(), bytes->end());
  const auto whole = engine::readTranslations(file);
  ASSERT_TRUE(whole);
  EXPECT_GT(whole->size(), 1u);
  expectSameAsDocument(file);

  int readable = 0;
  // A fixed seed makes mt19937 deal out the same damage in each run, so a failure can be repeated.
  std::mt19937 random(12);
  const std::string special = "{}[]:,\"\\u /0aZ\n\t\x01\x7F\xC3\xA9\xED\xF0\xBF\xEF";
  for (int i = 0; i < 3000; ++i) {
    std::string text = file;
    const int edits = 1 + static_cast<int>(random() % 3);
    // An erase or a cut at 0 can empty the text, and the position is taken modulo its size, so the
    // edits must stop there.
    for (int e = 0; e < edits && !text.empty(); ++e) {
      const std::size_t at = random() % text.size();
      // Three times in four the character comes from the special set; otherwise it can be any byte
      // value.
      const char c = random() % 4 ? special[random() % special.size()] : static_cast<char>(random());
      switch (random() % 4) {
        case 0:
          text[at] = c;
          break;
        case 1:
          text.erase(at, 1 + random() % 3);
          break;
        case 2:
          text.insert(at, 1, c);
          break;
        default:
          text.resize(at);
          break;
      }
    }
    expectSameAsDocument(text);
    if (HasFailure()) break;
    readable += engine::readTranslations(text).has_value();
  }
  // Both outcomes well represented: a change inside a text mostly keeps the file readable.
  EXPECT_GT(readable, 300);
  // Together the two bounds demand that each outcome takes more than a tenth of the 3000 copies.
  EXPECT_LT(readable, 2700);
}

}  // namespace
