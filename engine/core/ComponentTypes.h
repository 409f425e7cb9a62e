#pragma once

#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

// Answers "is this component a T" without dynamic_cast, which walks the class's bases comparing type
// names on every call and made lookups the cost of a menu click.
//
// Each component class gets a number when the first of its kind is made, and every component carries its
// class's (Object::make gives it); for each asked type there is a table, by that number, of whether the
// class converts. An entry is learnt by one dynamic_cast the first time that (class, asked type) pair
// meets and never changes after: a class's bases are fixed. The answer is the one dynamic_cast gives, for
// exact types, bases and classes that are not components alike.
//
// Like the rest of the engine this is for one thread: the tables are filled without locks. Filling one
// calls nothing but dynamic_cast, so a lookup cannot re-enter another.
class ComponentTypes {
 public:
  using Number = std::uint32_t;
  static constexpr Number kUnknown = ~Number{0};  // a component not made by Object::make

  // The number of exactly this class.
  template <class T>
  static Number numberOf() {
    static const Number number = enroll(typeid(T));
    return number;
  }
  // Whether dynamic_cast would find a T in the component.
  template <class T>
  static bool is(const Component& component) {
    using Asked = std::remove_cv_t<T>;
    if constexpr (std::is_base_of_v<Asked, Component>) {
      return true;
    } else {
      const std::vector<Answer>& answers = answers_<Asked>;
      const Number number = component.typeNumber_;
      if (number < answers.size() && answers[number] != Answer::Unasked) [[likely]]
        return answers[number] == Answer::Yes;
      return learn<Asked>(component);
    }
  }

  // The component as a T, or null; the pointer dynamic_cast<T*> gives.
  template <class T>
  static T* as(Component* component) {
    if (!component || !is<T>(*component)) return nullptr;
    return convert<T>(component);
  }
  template <class T>
  static const T* as(const Component* component) {
    return as<const T>(const_cast<Component*>(component));
  }

  // For an `is<T>` already answered yes.
  template <class T>
  static T* convert(Component* component) {
    // A T that holds its Component once and as a plain base is where the Component lies: static_cast is
    // exact (a class with two Component bases could not be added). Otherwise (a class that is no component,
    // a virtual base) dynamic_cast still finds it; it is only the misses that cost it most.
    if constexpr (requires { static_cast<T*>(component); })
      return static_cast<T*>(component);
    else
      return dynamic_cast<T*>(component);
  }

 private:
  enum class Answer : std::uint8_t { Unasked, Yes, No };

  template <class T>
  static inline std::vector<Answer> answers_;

  static Number enroll(const std::type_info& type);
  // Stops the program when a component carries another class's number: every answer about it would be wrong.
  static void checkNumber(const Component& component);

  template <class T>
  static bool learn(const Component& component) {
    const bool yes = dynamic_cast<const T*>(&component) != nullptr;
    const Number number = component.typeNumber_;
    if (number == kUnknown) return yes;
    checkNumber(component);
    std::vector<Answer>& answers = answers_<T>;
    if (answers.size() <= number) answers.resize(number + 1, Answer::Unasked);
    answers[number] = yes ? Answer::Yes : Answer::No;
    return yes;
  }
};

}  // namespace engine
