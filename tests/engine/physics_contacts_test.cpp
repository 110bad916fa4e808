/*
 * Places colliders by hand, runs physics steps and checks which contact calls reach which objects,
 * and in what order. Each object built through the fixture carries a Recorder that appends its
 * calls to one shared list; Take hands that list over and empties it, so each check sees only what
 * happened since the previous one. Moving or switching a collider shows its effect at the next
 * step, so tests change something, call Steps and then look. The shape table at the end reuses the
 * same builders to ask only whether two shapes touch.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <utility>

#include "engine/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace wrapple {
namespace {

using Calls = std::vector<std::string>;

// Writes "self: Call other" for each contact call its object gets.
class Recorder : public Component {
 public:
  explicit Recorder(Calls* calls) : calls_(calls) {}
  // Runs inside the contact call, after it has been recorded, so a test can switch colliders off
  // while the step is still making its calls.
  std::function<void(Collider&)> onEnter;
  // Copies, kept for the whole test. Take does not clear them, so a second collision is found at
  // index 1.
  std::vector<Collision> collisions;

  void OnTriggerEnter(Collider& other) override {
    Add("TriggerEnter", other);
    if (onEnter) onEnter(other);
  }
  void OnTriggerExit(Collider& other) override { Add("TriggerExit", other); }
  void OnCollisionEnter(Collision& collision) override {
    Add("CollisionEnter", *collision.collider);
    collisions.push_back(collision);
  }

 private:
  void Add(const char* what, Collider& other) {
    calls_->push_back(gameObject().name + ": " + what + " " + other.gameObject().name);
  }
  Calls* calls_;
};

class ContactTest : public ::testing::Test {
 public:  // the shape table below builds through these
  // The position is relative to the parent, if there is one. The name is also the key in
  // recorders, so a repeated name would hide the earlier object's recorder.
  GameObject* Object(const std::string& name, Vector3 position, bool body,
                     Transform* parent = nullptr) {
    GameObject* o = engine.CreateGameObject(name, parent);
    o->transform().SetLocalPosition(position);
    if (body) {
      auto* rb = o->AddComponent<Rigidbody>();
      rb->useGravity = false;
      rb->isKinematic = true;  // tests place it by hand
    }
    recorders[name] = o->AddComponent<Recorder>(&calls);
    return o;
  }
  // The size is the full extent: a box of size 2 at x = 2 reaches from 1 to 3.
  BoxCollider* Box(const std::string& name, Vector3 position, Vector3 size, bool body = false,
                   bool trigger = false) {
    auto* box = Object(name, position, body)->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->isTrigger = trigger;
    return box;
  }
  SphereCollider* Sphere(const std::string& name, Vector3 position, float radius, bool body = false,
                         bool trigger = false) {
    auto* sphere = Object(name, position, body)->AddComponent<SphereCollider>();
    sphere->SetRadius(radius);
    sphere->isTrigger = trigger;
    return sphere;
  }
  void Steps(int n = 1) {
    for (int i = 0; i < n; ++i) engine.Frame(0.02);  // one physics step each
  }
  // The calls since the last look.
  Calls Take() { return std::exchange(calls, {}); }
  void MoveTo(Collider* c, Vector3 p) { c->transform().SetLocalPosition(p); }

  Engine engine{EngineOptions{}};
  Calls calls;
  std::map<std::string, Recorder*> recorders;
};

// The goal ends at x = -1. The hand's radius is 0.5, so at -1.2 it reaches -0.7 and is inside, and
// at -1.6 it reaches only -1.1 and is out. The extra steps show that staying inside or outside
// makes no further calls.
TEST_F(ContactTest, TriggerEnterAndExitComeOncePerVisitToBothObjects) {
  Box("goal", {0, 0}, {2, 2, 1}, false, true);
  SphereCollider* hand = Sphere("hand", {-5, 0}, 0.5f, true);
  Steps(2);
  EXPECT_TRUE(Take().empty());
  MoveTo(hand, {-1.2f, 0});
  Steps();
  // The goal was created first and hears first; the hand's call follows.
  EXPECT_EQ(Take(), (Calls{"goal: TriggerEnter hand", "hand: TriggerEnter goal"}));
  MoveTo(hand, {0, 0});
  Steps(3);
  EXPECT_TRUE(Take().empty());
  MoveTo(hand, {-1.6f, 0});
  Steps(2);
  EXPECT_EQ(Take(), (Calls{"goal: TriggerExit hand", "hand: TriggerExit goal"}));
  MoveTo(hand, {0, 0});
  Steps();
  EXPECT_EQ(Take(), (Calls{"goal: TriggerEnter hand", "hand: TriggerEnter goal"}));
}

TEST_F(ContactTest, NothingTouchesWithoutARigidBodyOrWithinOneBody) {
  Box("a", {0, 0}, {2, 2, 1}, false, true);
  Box("b", {0.5f, 0}, {2, 2, 1});
  // The part lies 0.2 from the centre of its parent's box and surely overlaps it, but both shapes
  // belong to the one body.
  GameObject* body = Object("body", {5, 0}, true);
  body->AddComponent<BoxCollider>();
  Object("part", {0.2f, 0}, false, &body->transform())->AddComponent<SphereCollider>();
  Steps(2);
  EXPECT_TRUE(Take().empty());
}

TEST_F(ContactTest, SolidsReportCollisionEnterOnceWithTheContactPoint) {
  BoxCollider* wall = Box("wall", {2, 0}, {2, 4, 1});
  SphereCollider* ball = Sphere("ball", {-3, 0}, 0.5f, true);
  // The ball reaches x = 1.1, just past the wall's face at x = 1. The expected contact (1, 0.25)
  // is the point of that face nearest the ball's centre.
  MoveTo(ball, {0.6f, 0.25f});
  Steps(3);
  EXPECT_EQ(Take(), (Calls{"wall: CollisionEnter ball", "ball: CollisionEnter wall"}));
  const Collision& onBall = recorders["ball"]->collisions.at(0);
  EXPECT_EQ(onBall.collider, wall);
  EXPECT_EQ(onBall.gameObject, &wall->gameObject());
  EXPECT_EQ(onBall.rigidbody, nullptr);
  ASSERT_EQ(onBall.contactCount(), 1);
  EXPECT_NEAR(onBall.GetContact(0).point.x, 1, 1e-5f);
  EXPECT_NEAR(onBall.GetContact(0).point.y, 0.25f, 1e-5f);
  EXPECT_EQ(onBall.GetContact(0).thisCollider, ball);
  const Collision& onWall = recorders["wall"]->collisions.at(0);
  EXPECT_EQ(onWall.collider, ball);
  EXPECT_EQ(onWall.rigidbody, ball->attachedRigidbody());
  // Apart and back again: a new first contact.
  MoveTo(ball, {-3, 0});
  Steps();
  MoveTo(ball, {0.7f, -1});
  Steps();
  EXPECT_EQ(Take().size(), 2u);
  EXPECT_NEAR(recorders["ball"]->collisions.at(1).GetContact(0).point.y, -1, 1e-5f);
}

TEST_F(ContactTest, SwitchingToTriggerMidContactChangesTheKindOfContact) {
  BoxCollider* laser = Box("laser", {0, 0}, {4, 0.2f, 1});
  Sphere("hand", {0, 0.3f}, 0.5f, true);
  Steps();
  EXPECT_EQ(Take(), (Calls{"laser: CollisionEnter hand", "hand: CollisionEnter laser"}));
  // The two still overlap: the laser's top is at 0.1 and the hand's lowest point at -0.2. Only the
  // kind of contact changes, and Recorder does not listen for the end of a collision, so just the
  // new trigger contact shows.
  laser->isTrigger = true;
  Steps(2);
  EXPECT_EQ(Take(), (Calls{"laser: TriggerEnter hand", "hand: TriggerEnter laser"}));
  // Going back, the trigger contact is ended on both sides before the collision begins, all within
  // one step.
  laser->isTrigger = false;
  Steps(2);
  EXPECT_EQ(Take(), (Calls{"laser: TriggerExit hand", "hand: TriggerExit laser",
                           "laser: CollisionEnter hand", "hand: CollisionEnter laser"}));
}

TEST_F(ContactTest, ColliderSwitchedOffInsideReportsNoExit) {
  BoxCollider* goal = Box("goal", {0, 0}, {2, 2, 1}, false, true);
  Sphere("hand", {0, 0}, 0.5f, true);
  Steps();
  Take();
  // The contact is forgotten without an exit, so switching the collider on again counts as a new
  // visit and brings a new enter. The same holds below for switching off the whole object.
  goal->SetEnabled(false);
  Steps(2);
  EXPECT_TRUE(Take().empty());
  goal->SetEnabled(true);
  Steps();
  EXPECT_EQ(Take(), (Calls{"goal: TriggerEnter hand", "hand: TriggerEnter goal"}));
  goal->gameObject().SetActive(false);
  Steps();
  EXPECT_TRUE(Take().empty());
  goal->gameObject().SetActive(true);
  Steps();
  EXPECT_EQ(Take(), (Calls{"goal: TriggerEnter hand", "hand: TriggerEnter goal"}));
}

TEST_F(ContactTest, ObjectDestroyedInsideReportsNoExit) {
  BoxCollider* goal = Box("goal", {0, 0}, {2, 2, 1}, false, true);
  SphereCollider* hand = Sphere("hand", {0, 0}, 0.5f, true);
  // Still overlaps the hand after the first goal is gone, so destroying the hand also has a live
  // contact to drop.
  Box("other goal", {0.5f, 0}, {2, 2, 1}, false, true);
  Steps();
  Take();
  engine.Destroy(&goal->gameObject());
  Steps();
  engine.DestroyImmediate(&hand->gameObject());
  Steps(2);
  EXPECT_TRUE(Take().empty());
}

TEST_F(ContactTest, SwitchingOffFromInsideACallDropsItsPendingCalls) {
  BoxCollider* goal = Box("goal", {0, 0}, {2, 2, 1}, false, true);
  BoxCollider* second = Box("second", {0, 0.5f}, {2, 2, 1}, false, true);
  // Starts away from both goals, so that the hooks are in place before the first contact.
  SphereCollider* hand = Sphere("hand", {5, 0}, 0.5f, true);
  // The goal switches itself off in its own call; the hand, hearing of the goal, switches off
  // the second goal before that one's calls are made, so they are never made.
  recorders["goal"]->onEnter = [goal](Collider&) { goal->SetEnabled(false); };
  recorders["hand"]->onEnter = [second](Collider&) { second->SetEnabled(false); };
  MoveTo(hand, {0, 0});
  Steps();
  // The hand still hears of the goal, though the goal has switched itself off by then.
  EXPECT_EQ(Take(), (Calls{"goal: TriggerEnter hand", "hand: TriggerEnter goal"}));
  // Another step must bring neither an exit from the goal nor a late enter from the second one.
  Steps();
  EXPECT_TRUE(Take().empty());
}

TEST_F(ContactTest, CallsReachTheObjectCarryingTheRigidBody) {
  Box("goal", {0, 0}, {2, 2, 1}, false, true);
  GameObject* hand = Object("hand", {5, 0}, true);
  // The palm has the shape but no body of its own; it starts at the hand's place and is carried
  // along when the hand moves.
  GameObject* palm = Object("palm", {0, 0}, false, &hand->transform());
  palm->AddComponent<SphereCollider>();
  hand->transform().SetLocalPosition({0, 0});
  Steps();
  // The goal hears once, of the object with the shape. On the other side both that object and the
  // one with the body are called, the shape's object first.
  EXPECT_EQ(Take(), (Calls{"goal: TriggerEnter palm", "palm: TriggerEnter goal",
                           "hand: TriggerEnter goal"}));
}

TEST_F(ContactTest, MovingBodiesMoveBeforeContactsAreFound) {
  Box("goal", {0, 0}, {2, 2, 1}, false, true);
  SphereCollider* ball = Sphere("ball", {-1.6f, 0}, 0.5f, true);
  auto* body = ball->attachedRigidbody();
  // Object makes each body kinematic, and this one has to move by its velocity. Gravity stays off,
  // so it travels straight along x.
  body->isKinematic = false;
  // The ball's edge starts at -1.1, short of the goal at -1. One step of 0.02 brings it to -0.9,
  // so contacts looked for before the move would miss it in this step.
  body->velocity = {10, 0, 0};  // 0.2 per step
  Steps();
  EXPECT_EQ(Take(), (Calls{"goal: TriggerEnter ball", "ball: TriggerEnter goal"}));
}

// Shapes placed so that their boxes overlap in every case, yet only some touch.
struct OverlapCase {
  const char* name;
  std::function<void(ContactTest&)> build;
  bool touching;
};

class OverlapTest : public ContactTest, public ::testing::WithParamInterface<OverlapCase> {};

// The lower arm fills y from 0 to 1 and the left arm x from 0 to 1, which leaves the square from
// (1, 1) to (2, 2) as the notch.
const std::vector<Vector2> kLShape = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};

// Corners on the play plane itself: (+-2, 0, 0), (0, +-2, 0), with tips at z = +-1.
std::shared_ptr<Mesh> Octahedron() {
  auto mesh = std::make_shared<Mesh>();
  mesh->vertices = {{2, 0, 0}, {-2, 0, 0}, {0, 2, 0}, {0, -2, 0}, {0, 0, 1}, {0, 0, -1}};
  // Indices 0 and 1 are the x corners, 2 and 3 the y corners, 4 and 5 the tips, the positive one
  // first. One of each makes one of the eight faces.
  for (int sx : {0, 1})
    for (int sy : {2, 3})
      for (int sz : {4, 5}) {
        // Corners 0, 2, 4 in that order wind outward. Each minus sign mirrors the face and
        // reverses its winding, so 1, 2, 4 has to be stored as 1, 4, 2.
        bool outward = ((sx == 0) == (sy == 2)) == (sz == 4);  // an even number of minus signs
        mesh->triangles.insert(mesh->triangles.end(), {sx, outward ? sy : sz, outward ? sz : sy});
      }
  return mesh;
}

// A box of size 2 turned this way has its corners 1.41 out on the axes and its sides 1 from the
// centre, the upper right one along x + y = 1.41.
void Diamond(BoxCollider* box) {
  box->transform().SetLocalRotation(Quaternion::Euler(0, 0, 45));
}

// The objects are new to the engine, so one step suffices, and a call of either kind counts as
// touching.
TEST_P(OverlapTest, TouchOnlyWhereTheCutsMeet) {
  GetParam().build(*this);
  Steps();
  EXPECT_EQ(!Take().empty(), GetParam().touching) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, OverlapTest,
    ::testing::Values(OverlapCase{"box near a rotated box's side",
                                  [](ContactTest& t) {
                                    Diamond(t.Box("d", {0, 0}, {2, 2, 1}, false, true));
                                    // Its nearest corner is (0.75, 0.75), and the sum 1.5 lies
                                    // beyond the side at 1.41.
                                    t.Box("b", {1.25f, 1.25f}, {1, 1, 1}, true);
                                  },
                                  false},
                      OverlapCase{"box on a rotated box's side",
                                  [](ContactTest& t) {
                                    Diamond(t.Box("d", {0, 0}, {2, 2, 1}, false, true));
                                    // The nearest corner is now (0.65, 0.65), and the sum 1.3 is
                                    // inside the side.
                                    t.Box("b", {1.15f, 1.15f}, {1, 1, 1}, true);
                                  },
                                  true},
                      OverlapCase{"circle near a rotated box's side",
                                  [](ContactTest& t) {
                                    Diamond(t.Box("d", {0, 0}, {2, 2, 1}, false, true));
                                    // The centre is 1.70 away; less the radius that leaves 1.20,
                                    // more than the side's distance of 1.
                                    t.Sphere("c", {1.2f, 1.2f}, 0.5f, true);
                                  },
                                  false},
                      OverlapCase{"circle on a rotated box's side",
                                  [](ContactTest& t) {
                                    Diamond(t.Box("d", {0, 0}, {2, 2, 1}, false, true));
                                    // 1.34 less the radius is 0.84, so the circle crosses the side
                                    // at 1.
                                    t.Sphere("c", {0.95f, 0.95f}, 0.5f, true);
                                  },
                                  true},
                      OverlapCase{"circles apart",
                                  [](ContactTest& t) {
                                    t.Sphere("a", {0, 0}, 0.5f, false, true);
                                    // The centres are 1.02 apart, just over the two radii
                                    // together; at 0.7 in the next case they are 0.99 apart.
                                    t.Sphere("b", {0.72f, 0.72f}, 0.5f, true);
                                  },
                                  false},
                      OverlapCase{"circles touching",
                                  [](ContactTest& t) {
                                    t.Sphere("a", {0, 0}, 0.5f, false, true);
                                    t.Sphere("b", {0.7f, 0.7f}, 0.5f, true);
                                  },
                                  true},
                      OverlapCase{"sphere above the plane",
                                  [](ContactTest& t) {
                                    // The sphere's lowest point is at z = 0.2, so it has no cut
                                    // with the play plane. The box reaches up to z = 0.5, so a
                                    // test in full depth would find them touching.
                                    t.Sphere("a", {0, 0, 1.2f}, 1, true);
                                    t.Box("b", {0, 0}, {4, 4, 1}, false, true);
                                  },
                                  false},
                      OverlapCase{"box in the L's notch",
                                  [](ContactTest& t) {
                                    GameObject* l = t.Object("l", {0, 0}, false);
                                    l->AddComponent<MeshCollider>()->SetSharedMesh(
                                        Mesh::ExtrudedPolygon(kLShape));
                                    // Spans 1.1 to 1.9 both ways, wholly in the notch, so testing
                                    // the L's outer bounds or convex hull alone would not do.
                                    t.Box("b", {1.5f, 1.5f}, {0.8f, 0.8f, 1}, true, true);
                                  },
                                  false},
                      OverlapCase{"box across the L's arm",
                                  [](ContactTest& t) {
                                    GameObject* l = t.Object("l", {0, 0}, false);
                                    l->AddComponent<MeshCollider>()->SetSharedMesh(
                                        Mesh::ExtrudedPolygon(kLShape));
                                    // Spans y from 0.5 to 1.3 and so crosses the arm's upper edge
                                    // at y = 1.
                                    t.Box("b", {1.5f, 0.9f}, {0.8f, 0.8f, 1}, true, true);
                                  },
                                  true},
                      OverlapCase{"box inside a mesh cut through its corners",
                                  [](ContactTest& t) {
                                    t.Object("m", {0, 0}, false)
                                        ->AddComponent<MeshCollider>()
                                        ->SetSharedMesh(Octahedron());
                                    // Each face of the mesh has a whole edge in the play plane
                                    // instead of crossing it. The cut must still come out as the
                                    // diamond |x| + |y| <= 2, which holds this box entirely.
                                    t.Box("b", {0.3f, 0.2f}, {0.5f, 0.5f, 1}, true, true);
                                  },
                                  true},
                      OverlapCase{"box beside a mesh cut through its corners",
                                  [](ContactTest& t) {
                                    t.Object("m", {0, 0}, false)
                                        ->AddComponent<MeshCollider>()
                                        ->SetSharedMesh(Octahedron());
                                    // The nearest corner is (1.15, 1.15), and the sum 2.3 is
                                    // outside the diamond's 2.
                                    t.Box("b", {1.4f, 1.4f}, {0.5f, 0.5f, 1}, true, true);
                                  },
                                  false},
                      OverlapCase{"box wholly inside a mesh",
                                  [](ContactTest& t) {
                                    GameObject* m = t.Object("m", {0, 0}, false);
                                    m->AddComponent<MeshCollider>()->SetSharedMesh(
                                        Mesh::Circle(3, 32));
                                    // No outlines cross here: the box lies deep within the circle
                                    // of radius 3, so the contact must be found by containment.
                                    t.Box("b", {0.5f, 0}, {0.5f, 0.5f, 1}, true, true);
                                  },
                                  true}),
    [](const auto& info) {
      // GoogleTest allows only letters, digits and underscores in these names and needs them
      // unique, so case names must differ in more than punctuation.
      std::string name = info.param.name;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

}  // namespace
}  // namespace wrapple
