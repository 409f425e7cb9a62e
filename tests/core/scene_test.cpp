/*
 * Covers how scenes keep their objects, how loads replace them, and how templates are built,
 * copied and reused. Scene requests and destructions take effect as frames run, so tests ask, run
 * a frame and then look. Handles tell whether the very same object is still alive, where a search
 * by name could find a new one. The later tests lean on this, since storage of destroyed objects
 * serves new ones and a handle must not follow it there.
 */
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "tests/support/EngineFixture.h"

namespace {

using mechshift::testing::EngineTest;

class ScenesTest : public EngineTest {
 protected:
  // Registering stores just the builders under a name and an index; the roots come into being when
  // a scene is loaded.
  ScenesTest() {
    engine.scenes().registerScene("Zero", 0, [](engine::Scene& s) { s.createObject("zeroRoot"); });
    engine.scenes().registerScene("Big", 1, [](engine::Scene& s) { s.createObject("bigRoot"); });
  }
};

// The names of a parent's children (or, with no parent, the active scene's roots), by position.
std::string order(const engine::Scene& scene, const engine::Object* parent) {
  // Names are joined without a separator, so tests use single letters to keep the result readable.
  // The scene matters only when no parent is given.
  std::string names;
  const std::size_t count = parent ? parent->childCount() : scene.rootCount();
  for (std::size_t i = 0; i < count; ++i) names += (parent ? parent->child(i) : scene.root(i)).name();
  return names;
}

TEST_F(EngineTest, ChildrenAndRootsKeepTheirOrderThroughRemovalsMovesAndDestruction) {
  engine::Scene& scene = engine.scenes().activeScene();
  engine::Object& elsewhere = make("Elsewhere");
  for (bool nested : {false, true}) {
    // The list under test: the scene's roots, or a fresh parent's children; moved-out objects go to the other.
    engine::Object* under = nested ? &make("Parent") : nullptr;
    engine::Object* away = nested ? nullptr : &elsewhere;
    // The scene's roots already include "Elsewhere" in the first pass, so expected lists are built
    // on whatever stood there before.
    const std::string before = order(scene, under);
    std::vector<engine::Object*> o;
    for (char c : std::string("abcdef")) o.push_back(&make(std::string(1, c), under));
    auto find = [&](const char* name) { return under ? under->find(name) : scene.find(name); };
    // Several taken out before the list is read again, one of them put back at the end.
    o[1]->setParent(away);
    o[3]->setParent(away);
    o[4]->setParent(away);
    o[3]->setParent(under);
    // Taking out b, d and e leaves a, c and f; d then returns at the end instead of its old place,
    // which gives "acfd".
    EXPECT_EQ(order(scene, under), before + "acfd") << nested;
    // These two pointers dangle once the frame has run, so the steps below use just o[2] and o[3].
    engine::Object::destroy(o[0]);
    engine::Object::destroy(o[5]);
    frames(1);
    EXPECT_EQ(order(scene, under), before + "cd") << nested;
    make("g", under);
    EXPECT_EQ(order(scene, under), before + "cdg") << nested;
    // Walked by name rather than read by position, the list skips what was taken out.
    o[2]->setParent(away);
    EXPECT_EQ(find("c"), nullptr) << nested;
    EXPECT_EQ(find("d"), o[3]) << nested;
    o[3]->setParent(away);
    o[2]->setParent(under);
    // With c and d out only g was left, so c comes back behind it.
    EXPECT_EQ(order(scene, under), before + "gc") << nested;
  }
}

TEST_F(ScenesTest, LoadByIndexAndReloadReplaceTheActiveScene) {
  engine.scenes().loadScene(1);
  frames(1);
  ASSERT_EQ(engine.scenes().activeScene().name(), "Big");
  engine::Handle<engine::Object> firstRoot(engine.scenes().activeScene().find("bigRoot"));
  // Reloads the scene by its own index. The new root has the same name as the old one, so the
  // handle, not the name, proves that the old one went.
  engine.scenes().loadScene(engine.scenes().activeScene().buildIndex());
  frames(1);
  EXPECT_FALSE(firstRoot) << "a reload builds the scene anew";
  EXPECT_NE(engine.scenes().activeScene().find("bigRoot"), nullptr);
}

TEST_F(ScenesTest, LatestRequestWinsAndUnknownNamesAreRefused) {
  engine.scenes().loadScene("Big");
  engine.scenes().loadScene("Zero");
  // A refused request is logged and leaves the pending one in place: "Zero" had replaced "Big" and
  // is still what loads.
  engine.scenes().loadScene("NoSuchScene");
  frames(1);
  EXPECT_EQ(engine.scenes().activeScene().name(), "Zero");
  EXPECT_TRUE(log.containsPrefix("Scene 'NoSuchScene'"));
}

TEST_F(ScenesTest, AsyncLoadWaitsForPermissionToActivate) {
  engine.scenes().setAsyncLoadSeconds(0.5);
  auto load = engine.scenes().loadSceneAsync("Big");
  load->allowSceneActivation = false;
  // Four times the load time, so what holds the load back now is the missing permission. Progress
  // stays at 0.9 and the old scene remains active.
  seconds(2.0);
  EXPECT_FLOAT_EQ(load->progress(), 0.9f);
  EXPECT_FALSE(load->isDone());
  EXPECT_EQ(engine.scenes().activeScene().name(), "Test");
  load->allowSceneActivation = true;
  frames(1);
  EXPECT_TRUE(load->isDone());
  EXPECT_EQ(engine.scenes().activeScene().name(), "Big");
}

TEST_F(ScenesTest, SurvivorsKeepTheirTreeAcrossLoads) {
  engine::Object& keeper = make("keeper");
  engine::Object& child = make("child", &keeper);
  engine::Object::dontDestroyOnLoad(child);  // the root is what survives
  engine::Handle<engine::Object> childHandle(child);
  engine.scenes().loadScene("Zero");
  frames(1);
  ASSERT_TRUE(childHandle);
  EXPECT_EQ(childHandle->parent()->name(), "keeper");
  EXPECT_EQ(&childHandle->scene(), &engine.scenes().persistentScene());
}

// A component that points at another object of its own tree.
class Link : public engine::Component {
 public:
  // Tests point this inside the component's own tree and the next handle outside it, as copying
  // treats them differently: the first is redirected into the copy, the second is kept.
  engine::Handle<engine::Object> target;
  engine::Handle<engine::Object> outside;
  int value = 0;
  bool awokeDuringCall = false;
  // Raised by a test around a call to instantiate, so each component can note whether it awoke
  // inside that call or at some later time.
  static inline bool instantiating = false;
  void awake() override { awokeDuringCall = instantiating; }
};

TEST_F(ScenesTest, TemplateCopiesPointIntoThemselvesAndFollowTemplateChanges) {
  engine::Object& outsider = make("outsider");
  engine::Object& stored = engine.templates().add("Shell", [&](engine::Object& root) {
    // A template's children have to be made in the templates' store, where its root lives, and not
    // in the active scene.
    engine::Object& tip = engine.templates().store().createObject("tip", &root);
    Link& link = root.addComponent<Link>();
    link.target = engine::Handle<engine::Object>(tip);
    link.outside = engine::Handle<engine::Object>(outsider);
    link.value = 1;
  });
  Link::instantiating = true;
  engine::Object& copy = engine::Templates::instantiate(stored, glm::vec3(1, 2, 3), glm::quat(1, 0, 0, 0));
  Link::instantiating = false;
  Link* copied = copy.getComponent<Link>();
  ASSERT_NE(copied, nullptr);
  EXPECT_TRUE(copied->awokeDuringCall);
  EXPECT_EQ(copied->target.get(), copy.find("tip"));
  EXPECT_EQ(copied->outside.get(), &outsider) << "references out of the tree stay as they were";
  EXPECT_EQ(copy.transform().position(), glm::vec3(1, 2, 3));
  EXPECT_FALSE(stored.getComponent<Link>()->awokeDuringCall) << "templates never run";

  // Copies read the template when they are made: the next one gets 7, while the earlier copy keeps
  // its 1.
  stored.getComponent<Link>()->value = 7;
  EXPECT_EQ(engine::Templates::instantiate(stored).getComponent<Link>()->value, 7);
  EXPECT_EQ(copied->value, 1);
}

// A defined template is built the first time it is found, once, also when building it finds another
// defined one; asking whether it exists builds nothing, and a later add or define of the same name
// replaces it whether or not it was built.
TEST_F(ScenesTest, DefinedTemplatesAreBuiltWhenFirstFoundAndReplacedByName) {
  engine::Templates& templates = engine.templates();
  int shots = 0, robots = 0;
  templates.define("Shot", [&](engine::Object&) { ++shots; });
  templates.define("Robot", [&](engine::Object& root) {
    ++robots;
    // Finding "Shot" here builds it while "Robot" is still being built, so one lookup must be able
    // to run inside another.
    root.addComponent<Link>().target = engine::Handle<engine::Object>(*templates.find("Shot"));
  });
  EXPECT_TRUE(templates.has("Robot"));
  EXPECT_FALSE(templates.has("Tank"));
  EXPECT_EQ(templates.find("Tank"), nullptr);
  EXPECT_EQ(robots + shots, 0) << "nothing is built before it is asked for";

  engine::Object* robot = templates.find("Robot");
  ASSERT_NE(robot, nullptr);
  EXPECT_EQ(robot->name(), "Robot");
  EXPECT_EQ(robot->getComponent<Link>()->target.get(), templates.find("Shot"));
  EXPECT_EQ(templates.find("Robot"), robot);
  EXPECT_EQ(robots, 1);
  EXPECT_EQ(shots, 1);

  // The replacements add 10 instead of 1, so the totals tell which builder ran: 1 + 10 = 11 for
  // each name.
  templates.define("Robot", [&](engine::Object&) { robots += 10; });
  templates.add("Shot", [&](engine::Object&) { shots += 10; });
  EXPECT_EQ(shots, 11) << "add builds at once";
  EXPECT_NE(templates.find("Robot"), nullptr);
  EXPECT_EQ(robots, 11) << "the newer definition is the one built";
  templates.define("Later", [&](engine::Object&) { ++robots; });
  templates.add("Later", [](engine::Object&) {});
  // Had the earlier definition survived, this lookup would run it and raise robots to 12.
  templates.find("Later");
  EXPECT_EQ(robots, 11) << "an add replaces a definition never built";
}

}  // namespace

namespace {

// Anchors freed by destroyed objects serve the objects made after them: a handle kept to a destroyed
// object still reads empty, and every live object's handles still lead to it, through rounds of copies
// coming and going (as shots and effects do).
TEST_F(EngineTest, HandlesStayTrueWhileFreedAnchorsServeNewObjects) {
  engine::Object& shot = engine.templates().add("Shot", [](engine::Object& root) { root.addComponent<Link>(); });
  std::vector<engine::Handle<engine::Object>> gone;
  std::vector<std::pair<engine::Handle<engine::Object>, engine::Object*>> live;
  for (int round = 0; round < 4; ++round) {
    // Made anew each round, because half of these pointers dangle once the frame has run.
    std::vector<engine::Object*> made;
    for (int i = 0; i < 20; ++i) made.push_back(&engine::Templates::instantiate(shot));
    for (int i = 0; i < 20; ++i) {
      if (i % 2) {
        // The handle is taken before the request, while the object is still alive.
        gone.emplace_back(made[i]);
        engine::Object::destroy(made[i]);
      } else {
        // The plain pointer is the expected answer that the handle is compared with after the last
        // round.
        live.emplace_back(made[i], made[i]);
      }
    }
    // Some of the destroyed ones' handles let go, so their anchors are free for the next round.
    engine.runFrames(1);
    // Drops the older half and keeps the rest, so some anchors become free while others are still
    // held. The list shrinks to 5, 8, 9 and finally 10 handles, which leaves some to check at the
    // end.
    gone.erase(gone.begin(), gone.begin() + static_cast<long>(gone.size() / 2));
  }
  for (const auto& handle : gone) EXPECT_FALSE(handle);
  for (const auto& [handle, object] : live) {
    EXPECT_EQ(handle.get(), object);
    EXPECT_EQ(engine::Handle<Link>(object->getComponent<Link>()).get(), object->getComponent<Link>());
  }
  // Ten of the twenty copies survive each of the four rounds.
  EXPECT_EQ(live.size(), 40u);
}

}  // namespace

namespace {

// Supplies a template whose destroyed copies can be kept as spares and handed out again. It has a
// child, an inactive flag, a tag and an inner link, so a reused copy has several kinds of state to
// restore.
class TemplateReuseTest : public ScenesTest {
 protected:
  // A shot: a root with a link to its tip, a tip that starts switched off.
  engine::Object& shot() { return *engine.templates().find("Shot"); }
  void SetUp() override {
    engine.templates().add("Shot", [&](engine::Object& root) {
      engine::Object& tip = engine.templates().store().createObject("tip", &root);
      tip.setActive(false);
      root.setTag("Bullet");
      Link& link = root.addComponent<Link>();
      link.target = engine::Handle<engine::Object>(tip);
      link.value = 1;
    });
  }
};

TEST_F(TemplateReuseTest, ADestroyedCopyComesBackAsAFreshCopyWhileHandlesToItStayEmpty) {
  engine::Object& first = engine::Templates::instantiate(shot(), glm::vec3(5, 0, 0), glm::quat(1, 0, 0, 0));
  // Saved now, since the first copy must not be read after the frame that destroys it.
  const std::uint64_t firstOrder = first.creationOrder();
  engine::Handle<engine::Object> oldObject(first);
  engine::Handle<Link> oldLink(first.getComponent<Link>());
  // What play does to a shot before it ends.
  first.getComponent<Link>()->value = 99;
  first.setTag("Spent");
  first.setName("renamed");
  first.child(0).setActive(true);
  first.transform().setLocalScale(glm::vec3(3.0f));
  engine::Object::destroy(&first);
  engine.runFrames(1);
  EXPECT_FALSE(oldObject);
  EXPECT_FALSE(oldLink);
  EXPECT_EQ(engine.templates().spareCount(shot()), 1u);

  // Made after the first copy and before the second, so the order of the roots shows whether a
  // reused copy lands at the end or slips back into its old place.
  make("between");
  Link::instantiating = true;
  engine::Object& second = engine::Templates::instantiate(shot(), glm::vec3(1, 2, 3), glm::quat(1, 0, 0, 0));
  Link::instantiating = false;
  EXPECT_EQ(engine.templates().spareCount(shot()), 0u) << "the kept copy was used";
  EXPECT_FALSE(oldObject) << "a handle to the copy that was destroyed still reads empty";
  EXPECT_FALSE(oldLink);
  EXPECT_EQ(engine::Handle<engine::Object>(second).get(), &second);
  // A reused copy gets a new creation number, so anything that follows creation order treats it as
  // the newer object.
  EXPECT_GT(second.creationOrder(), firstOrder);
  EXPECT_EQ(second.name(), "Shot");
  EXPECT_EQ(second.tag(), "Bullet");
  EXPECT_EQ(second.transform().position(), glm::vec3(1, 2, 3));
  EXPECT_EQ(second.transform().localScale(), glm::vec3(1.0f));
  ASSERT_EQ(second.childCount(), 1u);
  // The first copy's tip was switched on during play; being off again shows that children are
  // restored along with the root.
  EXPECT_FALSE(second.child(0).activeSelf());
  Link* link = second.getComponent<Link>();
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->value, 1);
  EXPECT_EQ(link->target.get(), &second.child(0)) << "links into the copy point into this copy";
  EXPECT_TRUE(link->awokeDuringCall);
  EXPECT_EQ(order(engine.scenes().activeScene(), nullptr), "betweenShot") << "it lands last, as a new copy does";
  engine::Object::destroy(&second);
  engine.runFrames(1);
  // A reused copy leaves the list of roots when destroyed, just as a new one does.
  EXPECT_EQ(order(engine.scenes().activeScene(), nullptr), "between");
}

TEST_F(TemplateReuseTest, ACopyWhoseTreeChangedIsNotKept) {
  // Each entry alters the shape of the copy, by a component or a child gained or lost, whereas the
  // test above altered just values. The names serve as failure messages.
  const std::vector<std::pair<const char*, std::function<void(engine::Object&)>>> changes = {
      {"a component added", [](engine::Object& copy) { copy.child(0).addComponent<Link>(); }},
      {"a component destroyed", [](engine::Object& copy) { engine::Object::destroy(copy.getComponent<Link>()); }},
      {"a child destroyed", [](engine::Object& copy) { engine::Object::destroy(&copy.child(0)); }},
      {"a child added", [this](engine::Object& copy) { make("extra", &copy); }},
  };
  for (const auto& [change, apply] : changes) {
    engine::Object& copy = engine::Templates::instantiate(shot());
    apply(copy);
    // Lets a destroy requested by the change take effect before the copy itself is destroyed, so
    // the copy is judged in its altered shape.
    engine.runFrames(1);
    engine::Object::destroy(&copy);
    engine.runFrames(1);
    // Since nothing is kept, the next change also starts from a newly built copy and not from one
    // altered here.
    EXPECT_EQ(engine.templates().spareCount(shot()), 0u) << change;
  }
}

}  // namespace
