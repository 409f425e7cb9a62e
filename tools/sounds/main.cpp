// Writes the game's sound effects and music loops as WAV files into the given folder
// (content/sounds). Every file is drawn by our own synthesiser, so the output is the same on every run.
#include <cstdio>
#include <filesystem>

#include "tools/sounds/Effects.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: mechshift-sounds OUTPUT_FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  int written = 0;
  for (auto list : {mechshift::sounds::effects(), mechshift::sounds::music()}) {
    for (const auto& [name, track] : list) {
      const auto path = folder / (name + ".wav");
      if (!track.writeWav(path)) {
        std::fprintf(stderr, "mechshift-sounds: cannot write %s\n", path.string().c_str());
        return 1;
      }
      ++written;
    }
  }
  std::printf("mechshift-sounds: %d files in %s\n", written, folder.string().c_str());
  return 0;
}
