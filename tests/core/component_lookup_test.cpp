#include <string>
#include <vector>

#include "engine/core/ComponentTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "tests/support/EngineFixture.h"

namespace {

using mechshift::testing::EngineTest;

// A small family: a base with two kinds below it, one of them with a kind of its own, a class whose
// Component part does not come first (so a cast must move the pointer), an interface that is no component,
// and one more class that no lookup knows before the test adds it.
struct Shape : engine::Component {};
struct Round : Shape {};
struct Ball : Round {};
struct Square : Shape {};
struct Listener {
  virtual ~Listener() = default;
  int heard = 0;
};
struct Padding {
  virtual ~Padding() = default;
  double filler[3] = {1, 2, 3};
};
struct Speaker : Padding, engine::Component, Listener {};
struct Latecomer : Square, Listener {};

template <class T>
std::vector<T*> byCast(const engine::Object& object);

// Looks its object up as it is destroyed, when it and the components destroyed before it are gone.
struct Witness : Round {
  struct Sight {
    std::vector<Shape*> found, cast;
    Round* firstRound;
    Round* castRound;
  };
  std::vector<Sight>* sights = nullptr;
  void onDestroy() override {
    const std::vector<Shape*> cast = byCast<Shape>(object());
    const std::vector<Round*> rounds = byCast<Round>(object());
    sights->push_back({object().getComponents<Shape>(), cast, object().getComponent<Round>(),
                       rounds.empty() ? nullptr : rounds.front()});
  }
};

// What each lookup answered by dynamic_cast over the object's components, the definition it must keep.
template <class T>
std::vector<T*> byCast(const engine::Object& object) {
  std::vector<T*> out;
  object.forEachComponent([&](engine::Component& c) {
    if (auto* t = dynamic_cast<T*>(&c)) out.push_back(t);
  });
  return out;
}

template <class T>
void expectSameAsCast(const engine::Object& object, const std::vector<T*>& expected, const char* type) {
  EXPECT_EQ(object.getComponents<T>(), expected) << type << " on " << object.name();
  EXPECT_EQ(object.getComponent<T>(), expected.empty() ? nullptr : expected.front()) << type << " on " << object.name();
}

void expectAllLookups(const engine::Object& object) {
  expectSameAsCast(object, byCast<engine::Component>(object), "Component");
  expectSameAsCast(object, byCast<Shape>(object), "Shape");
  expectSameAsCast(object, byCast<Round>(object), "Round");
  expectSameAsCast(object, byCast<const Round>(object), "const Round");
  expectSameAsCast(object, byCast<Ball>(object), "Ball");
  expectSameAsCast(object, byCast<Square>(object), "Square");
  expectSameAsCast(object, byCast<Speaker>(object), "Speaker");
  expectSameAsCast(object, byCast<Listener>(object), "Listener");
  expectSameAsCast(object, byCast<Latecomer>(object), "Latecomer");
}

// Objects holding mixes of the family in different orders, each looked up by every type: exact types,
// bases, the interface, types absent from the object. Disabled components are found like enabled ones.
TEST_F(EngineTest, LookupsFindWhatACastFindsByExactTypeBaseAndInterfaceInComponentOrder) {
  engine::Object& a = make("a");
  a.addComponent<Square>();
  Ball& ball = a.addComponent<Ball>();
  a.addComponent<Round>();
  Speaker& speaker = a.addComponent<Speaker>();
  a.addComponent<Ball>().setEnabled(false);
  engine::Object& b = make("b");
  b.addComponent<Speaker>();
  b.addComponent<Round>();
  engine::Object& empty = make("empty");
  frames();

  for (const engine::Object* object : {&a, &b, &empty}) expectAllLookups(*object);
  EXPECT_EQ(a.getComponent<Round>(), &ball) << "the first that is one, by a base of its class";
  EXPECT_EQ(a.getComponents<Ball>().size(), 2u) << "a disabled one too";
  // The Component part of a Speaker lies past its first base: the pointers given must be the object's own.
  EXPECT_EQ(a.getComponent<Speaker>(), &speaker);
  EXPECT_EQ(a.getComponent<Listener>(), static_cast<Listener*>(&speaker));
  EXPECT_EQ(engine::ComponentTypes::as<Listener>(static_cast<engine::Component*>(&speaker)), &speaker);
  EXPECT_EQ(engine::ComponentTypes::as<Ball>(static_cast<engine::Component*>(&speaker)), nullptr);
  EXPECT_EQ(engine::ComponentTypes::as<Shape>(static_cast<engine::Component*>(nullptr)), nullptr);
}

// Lookups already answered for some classes meet a class made later, a type asked about for the first
// time late, components destroyed in the frame (gone from lookups at once) and added between lookups.
TEST_F(EngineTest, LookupsFollowComponentsAddedAndDestroyedBetweenThemAndClassesSeenLate) {
  engine::Object& o = make("o");
  Round& round = o.addComponent<Round>();
  o.addComponent<Square>();
  frames();
  expectSameAsCast(o, byCast<Shape>(o), "Shape");
  EXPECT_EQ(o.getComponent<Shape>(), &round);

  // Classes only this test knows: the first is made after Square was asked about, the second is asked
  // about for the first time now that many classes have numbers.
  struct Late : Square, Listener {};
  struct Badge {
    virtual ~Badge() = default;
  };
  struct Badged : Ball, Badge {};
  Late& late = o.addComponent<Late>();
  EXPECT_EQ(o.getComponents<Square>().back(), &late);
  EXPECT_EQ(o.getComponent<Listener>(), static_cast<Listener*>(&late));
  EXPECT_EQ(o.getComponent<Badge>(), nullptr);
  Badged& badged = o.addComponent<Badged>();
  EXPECT_EQ(o.getComponent<Badge>(), static_cast<Badge*>(&badged));
  EXPECT_EQ(o.getComponents<Round>().back(), &badged);
  engine::Object::destroy(&round);
  frames();
  EXPECT_NE(o.getComponent<Shape>(), &round);
  expectAllLookups(o);
  o.addComponent<Ball>();
  o.addComponent<Speaker>();
  expectAllLookups(o);
  EXPECT_EQ(o.getComponents<Shape>().size(), 4u);

  // Destroying the object: each witness sees only the components not yet destroyed, itself not among them.
  engine::Object& doomed = make("doomed");
  std::vector<Witness::Sight> sights;
  for (int i = 0; i < 3; ++i) {
    doomed.addComponent<Witness>().sights = &sights;
    doomed.addComponent<Ball>();
  }
  frames();
  engine::Object::destroy(&doomed);
  frames();
  ASSERT_EQ(sights.size(), 3u);
  for (const Witness::Sight& sight : sights) {
    EXPECT_EQ(sight.found, sight.cast);
    EXPECT_EQ(sight.firstRound, sight.castRound);
  }
  EXPECT_LT(sights.back().found.size(), sights.front().found.size()) << "later witnesses saw fewer";
}

// Copies of a template, fresh and taken back from a destroyed copy, answer as the template does.
TEST_F(EngineTest, TemplateCopiesAnswerLookupsAsTheirTemplate) {
  engine::Object& stored = engine.templates().add("Kit", [&](engine::Object& root) {
    root.addComponent<Speaker>();
    root.addComponent<Ball>();
    engine.templates().store().createObject("part", &root).addComponent<Latecomer>();
  });
  engine::Object& first = engine::Templates::instantiate(stored);
  frames();
  expectAllLookups(first);
  expectAllLookups(first.child(0));
  engine::Object::destroy(&first);
  frames();
  ASSERT_EQ(engine.templates().spareCount(stored), 1u);
  engine::Object& again = engine::Templates::instantiate(stored);
  frames();
  for (const engine::Object* object : {&stored, &again, &again.child(0)}) expectAllLookups(*object);
  EXPECT_EQ(again.getComponent<Round>(), again.getComponents<Ball>().front());
  EXPECT_EQ(again.getComponentInChildren<Listener>(), static_cast<Listener*>(again.getComponent<Speaker>()));
  EXPECT_EQ(again.child(0).getComponentInParent<Ball>(), again.getComponent<Ball>());
}

}  // namespace

namespace {

// Every object of the subtree that is active in the hierarchy (all of them when asked), depth first.
template <class T>
void inSubtree(const engine::Object& object, bool includeInactive, std::vector<T*>& out) {
  if (includeInactive || object.activeInHierarchy())
    for (T* t : object.getComponents<T>()) out.push_back(t);
  for (std::size_t i = 0; i < object.childCount(); ++i) inSubtree(object.child(i), includeInactive, out);
}

// Walks down a tree with objects switched off at several depths, from every object of it (some active
// themselves under a parent that is not), with and without the inactive ones.
TEST_F(EngineTest, LookupsInChildrenTakeEveryObjectActiveInTheHierarchyDepthFirst) {
  engine::Object& root = make("root");
  engine::Object& off = make("off", &root);
  engine::Object& underOff = make("underOff", &off);
  engine::Object& on = make("on", &root);
  engine::Object& offDeep = make("offDeep", &on);
  engine::Object& underOffDeep = make("underOffDeep", &offDeep);
  engine::Object& onDeep = make("onDeep", &on);
  const std::vector<engine::Object*> all = {&root, &off, &underOff, &on, &offDeep, &underOffDeep, &onDeep};
  for (engine::Object* o : {&off, &underOff, &offDeep, &underOffDeep, &onDeep}) o->addComponent<Ball>();
  on.addComponent<Square>();
  underOff.addComponent<Square>();
  off.setActive(false);
  offDeep.setActive(false);
  frames();

  for (const engine::Object* from : all)
    for (bool includeInactive : {false, true}) {
      SCOPED_TRACE(testing::Message() << from->name() << (includeInactive ? " with inactive ones" : ""));
      std::vector<Shape*> expected;
      inSubtree(*from, includeInactive, expected);
      EXPECT_EQ(from->getComponentsInChildren<Shape>(includeInactive), expected);
      EXPECT_EQ(from->getComponentInChildren<Shape>(includeInactive), expected.empty() ? nullptr : expected.front());
    }
  EXPECT_EQ(root.getComponentsInChildren<Ball>().size(), 1u) << "only the one under nothing switched off";
  EXPECT_EQ(underOff.getComponentInChildren<Ball>(), nullptr) << "active itself, but under an inactive parent";
}

}  // namespace
