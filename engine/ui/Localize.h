#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Events.h"

namespace engine {

// Shows the translation of its term, in the current language, in the Text on its object. The text is
// rewritten when the term is set, when the component is enabled and when the language changes.
class Localize : public Component {
 public:
  Localize() = default;
  explicit Localize(std::string term) : term_(std::move(term)) {}
  Localize(const Localize& other) : Component(other), term_(other.term_) {}

  const std::string& term() const { return term_; }
  void setTerm(std::string term);
  // The translation of the term (what the text shows).
  std::string translation() const;

  void onEnable() override;
  void onDisable() override;

 private:
  void refresh();

  std::string term_;
  StaticEvent::Token listener_ = 0;
};

}  // namespace engine
