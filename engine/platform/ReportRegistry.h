#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

// Sections of the headless run's report. Subsystems add a section (a name and a producer of its JSON);
// the front end asks every producer when it writes the report. A producer returns null when it has
// nothing to say (for example the level section outside a level), and the section is then left out.
class ReportRegistry {
 public:
  using Producer = std::function<nlohmann::json()>;

  static void add(std::string section, Producer producer);
  static void remove(const std::string& section);
  // Every section that has something to say, keyed by section name (so the output order is fixed).
  static nlohmann::json collect();

 private:
  struct Entry {
    std::string section;
    Producer producer;
  };
  static std::vector<Entry>& entries();
};

}  // namespace engine
