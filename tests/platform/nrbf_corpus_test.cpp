// Replays the fuzz corpus through the fuzz target's own checks, so CI covers it without libFuzzer.
#include "fuzz/nrbf_reader.cpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/platform/nrbf_test_data.h"

namespace {

TEST(NrbfCorpus, EveryInputKeepsTheReadersPromises) {
  const auto corpus = std::filesystem::path(MECHSHIFT_SOURCE_DIR) / "fuzz" / "corpus" / "nrbf_reader";
  int inputs = 0, accepted = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    const auto bytes = mechshift::testing::readBytes(entry.path());
    EXPECT_EQ(checkNrbfInput(bytes), "") << entry.path().filename();
    ++inputs;
    if (engine::nrbf::readSaveRecord(bytes)) ++accepted;
  }
  // Both sides of the reader must be exercised for the replay to mean anything.
  EXPECT_GT(accepted, 0);
  EXPECT_LT(accepted, inputs);
}

}  // namespace
