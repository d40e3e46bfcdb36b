// The 2D world over Box2D.
#include "engine/physics/physics2d.h"

#include "engine/physics/deliver.h"
#include "engine/physics/layer_matrix.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace fb {

namespace {
b2Vec2 b2(Vec2 v) { return {v.x, v.y}; }
Vec2 fromB2(const b2Vec2& v) { return {v.x, v.y}; }
float angleOf(const Transform& t) { return t.eulerAngles().z * kDeg2Rad; }
// Turns v counter-clockwise by a radians. The build step passes a negative angle to go from world
// axes into a body's axes.
Vec2 rotate(Vec2 v, float a) {
    const float c = std::cos(a), s = std::sin(a);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}
float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
// Twice the signed area of triangle abc: positive when a, b, c run counter-clockwise, negative
// when clockwise, zero when they lie on one line. The convexity test and the ear clipping rely on
// this sign.
float area2(Vec2 a, Vec2 b, Vec2 c) { return cross(b - a, c - a); }
} // namespace

struct RigidBody2D::Impl {
    Physics2D* sys = nullptr;
    b2Body* body = nullptr;
    std::vector<Collider2D*> attached;
    // The a-prefixed fields hold the values last handed to the b2Body. applySettings compares them
    // with the public fields and calls Box2D only on a difference, so a setting may be changed at
    // any time and is picked up by the next step or the next live() call.
    BodyType2D aType = BodyType2D::Dynamic;
    float aMass = -1, aGravity = -1, aDrag = -1, aAngDrag = -1;
    // Ints rather than bools, because -1 equals neither 0 nor 1 and so forces the first
    // application after addBody.
    int aFreeze = -1, aBullet = -1;
    // Set whenever Box2D may have recomputed the mass from the fixtures, which overwrites the mass
    // chosen on the component. applySettings then puts the chosen mass back.
    bool massDirty = true;
    // Requests left by movePosition and moveRotation for the next step. resetVelocity marks a
    // kinematic body whose velocity was only borrowed to reach its target and has to be cleared
    // after that step.
    bool movePos = false, moveRot = false, resetVelocity = false;
    Vec2 target;
    float targetDeg = 0;
};

struct Collider2D::Impl {
    Physics2D* sys = nullptr;
    // Handed out in increasing order on registration. It gives each pair of colliders a fixed
    // order and a compact key that doesn't depend on which fixture Box2D lists first.
    uint32_t serial = 0;
    RigidBody2D* body = nullptr;
    b2Body* own = nullptr; // static body of a collider without a RigidBody2D
    // Box2D owns these. The list must be emptied whenever the body that carries them is destroyed,
    // or destroyFixtures would later use dead pointers.
    std::vector<b2Fixture*> fixtures;
    // Shape and material values the current fixtures were built from; step compares them with
    // fresh ones to decide on a rebuild.
    std::vector<float> sig;
    // The scale baked into the fixtures. Box2D shapes have no scale of their own, so a change here
    // means building them again.
    Vec2 scale{1, 1};
    // Pose of the collider in the frame of its rigid body; zero when the collider sits on the
    // body's own object or uses its own static body.
    Vec2 relPos;
    float relAngle = 0;
    bool built = false, dirty = false;
};

// Holds the b2World and keeps it in line with the components. Components register on enable;
// colliders go through the dirty list and get fixtures in flush. A step pushes changed settings
// and transforms into Box2D, simulates, writes poses back and then delivers events. Contact
// callbacks arrive while Box2D has the world locked, so they only record events, and handlers that
// may create or destroy things run afterwards.
struct Physics2D::World : b2ContactListener, b2ContactFilter {
    explicit World(Physics2D& s) : sys(s), engine(s.engine()), world(b2Vec2(0, -9.81f)) {
        world.SetContactListener(this);
        world.SetContactFilter(this);
        events.reserve(128);
        counts.reserve(128);
    }
    ~World() override {
        world.SetContactListener(nullptr);
        // The components can outlive this world. With sys cleared their onDisable does nothing,
        // and with body cleared the RigidBody2D getters fall back to the Transform or to zero.
        for (RigidBody2D* b : bodies) {
            b->impl().body = nullptr;
            b->impl().sys = nullptr;
        }
        for (Collider2D* c : colliders) {
            c->impl().fixtures.clear();
            c->impl().own = nullptr;
            c->impl().sys = nullptr;
        }
    }

    Physics2D& sys;
    Engine& engine;
    b2World world;
    LayerMatrix layers;
    uint32_t nextSerial = 1;
    // True from unloadScene until sceneLoaded. Pair counts are still kept meanwhile, but no events
    // are queued.
    bool unloading = false;
    std::vector<RigidBody2D*> bodies;
    std::vector<Collider2D*> colliders;
    std::vector<Collider2D*> dirty;

    // Number of touching fixture pairs for one pair of colliders. A collider can own several
    // fixtures, such as triangles or edge segments, yet handlers should see one begin and one end
    // per collider pair.
    struct Count {
        uint64_t key;
        int n;
    };
    std::vector<Count> counts;
    struct Event {
        bool begin = true, trigger = false;
        Collider2D* a = nullptr;
        Collider2D* b = nullptr;
        RigidBody2D* bodyA = nullptr;
        RigidBody2D* bodyB = nullptr;
        // Shared ownership of the two colliders and, where present, their bodies. The raw pointers
        // above stay valid even if a component or object is destroyed between recording and
        // delivery.
        std::shared_ptr<Component> keep[4];
        std::shared_ptr<SceneObject> keepObjects[2];
        Vec2 point, normal, relVel; // normal from a to b; relVel of b relative to a
    };
    std::vector<Event> events;

    static Collider2D* colliderOf(b2Fixture* f) {
        return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
    }

    /// Every fixture asks the contact filter again (after a layer switch).
    void refilter() {
        // Box2D keeps the filter's answer for existing contacts, so a layer change has no effect
        // on them until their fixtures are flagged again.
        for (b2Body* body = world.GetBodyList(); body; body = body->GetNext())
            for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
                f->Refilter();
    }

    // Replaces Box2D's category and mask filter with the layer matrix. Sensors pass through here
    // as well, so ignored layers raise no trigger events either.
    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        Collider2D* a = colliderOf(fa);
        Collider2D* b = colliderOf(fb);
        if (!a || !b) return true;
        return layers.collides(a->object().layer(), b->object().layer());
    }
    void BeginContact(b2Contact* c) override { record(c, true); }
    void EndContact(b2Contact* c) override { record(c, false); }

    void record(b2Contact* contact, bool begin) {
        Collider2D* a = colliderOf(contact->GetFixtureA());
        Collider2D* b = colliderOf(contact->GetFixtureB());
        if (!a || !b || a == b) return;
        // Orders the pair by serial so that both fixture orders give one key. Serials 7 and 3
        // become a = 3, b = 7 and key (3 << 32) | 7.
        if (b->impl().serial < a->impl().serial) std::swap(a, b);
        // Remembers whether a is now the owner of fixture B. The manifold normal and the bodies
        // below follow Box2D's order and have to be turned round in that case.
        const bool swapped = a != colliderOf(contact->GetFixtureA());
        const uint64_t key = (uint64_t(a->impl().serial) << 32) | b->impl().serial;
        auto it = std::find_if(counts.begin(), counts.end(), [key](const Count& x) { return x.key == key; });
        // Only the first touching fixture pair and the last one to part get past this block. A
        // ball rolling from one edge segment onto the next takes the count 1, 2, 1 and raises no
        // event; the end comes when it drops to 0.
        if (begin) {
            if (it != counts.end()) {
                ++it->n;
                return;
            }
            counts.push_back({key, 1});
        } else {
            if (it == counts.end()) return;
            if (--it->n > 0) return;
            counts.erase(it);
        }
        // Comes after the counting on purpose: a pair that starts touching while events are off
        // still has its entry, so its later end is matched correctly.
        if (unloading) return;
        Event e;
        e.begin = begin;
        e.trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
        e.a = a;
        e.b = b;
        e.bodyA = a->impl().body;
        e.bodyB = b->impl().body;
        e.keep[0] = a->sharedSelf();
        e.keep[1] = b->sharedSelf();
        if (e.bodyA) e.keep[2] = e.bodyA->sharedSelf();
        if (e.bodyB) e.keep[3] = e.bodyB->sharedSelf();
        e.keepObjects[0] = a->object().sharedSelf();
        e.keepObjects[1] = b->object().sharedSelf();
        // Contact geometry is gathered only for a solid begin. Trigger events and end events leave
        // point, normal and relVel at their defaults.
        if (begin && !e.trigger) {
            b2WorldManifold wm;
            contact->GetWorldManifold(&wm);
            const int n = contact->GetManifold()->pointCount;
            b2Vec2 p(0, 0);
            for (int i = 0; i < n; ++i)
                p += wm.points[i];
            // Averages the manifold points. A box lying flat with points at x = 1 and x = 3
            // reports x = 2.
            if (n > 0) p = (1.0f / float(n)) * p;
            e.point = fromB2(p);
            e.normal = fromB2(wm.normal) * (swapped ? -1.0f : 1.0f);
            b2Body* ba = (swapped ? contact->GetFixtureB() : contact->GetFixtureA())->GetBody();
            b2Body* bb = (swapped ? contact->GetFixtureA() : contact->GetFixtureB())->GetBody();
            // Velocities are taken at the contact point, so spin counts too. BeginContact comes
            // before the solver has dealt with this contact, so this is the speed of approach.
            e.relVel =
                fromB2(bb->GetLinearVelocityFromWorldPoint(p) - ba->GetLinearVelocityFromWorldPoint(p));
        }
        events.push_back(std::move(e));
    }

    // ---- registration
    void addBody(RigidBody2D& b) {
        auto& bi = b.impl();
        bi.sys = &sys;
        b2BodyDef def;
        def.position = b2(b.transform().position().xy());
        def.angle = angleOf(b.transform());
        def.userData.pointer = reinterpret_cast<uintptr_t>(&b);
        bi.body = world.CreateBody(&def);
        // A b2BodyDef describes a static body by default, so this matches what was just created;
        // applySettings then switches the type if the component asks for another.
        bi.aType = BodyType2D::Static; // force the type
        bi.aMass = bi.aGravity = bi.aDrag = bi.aAngDrag = -1;
        bi.aFreeze = bi.aBullet = -1;
        bodies.push_back(&b);
        applySettings(b);
        // Colliders already registered on this object or below it may now belong to this body.
        // Marking them dirty lets resolve choose the nearest body for each; those that aren't
        // registered yet are marked by addCollider.
        std::vector<Collider2D*> below;
        b.object().getAllInChildren(below);
        for (Collider2D* c : below)
            if (c->impl().sys) markDirty(*c);
    }

    void removeBody(RigidBody2D& b) {
        auto& bi = b.impl();
        // Has to run before DestroyBody, which frees the fixtures. The colliders are queued again
        // so that the next flush attaches them to a body further up or gives them a static body of
        // their own.
        for (Collider2D* c : bi.attached) {
            c->impl().fixtures.clear(); // destroyed with the body
            c->impl().body = nullptr;
            markDirty(*c);
        }
        bi.attached.clear();
        if (bi.body) world.DestroyBody(bi.body);
        bi.body = nullptr;
        std::erase(bodies, &b);
        bi.sys = nullptr;
    }

    /// Takes every body and collider of `scene` out at once (scene unload):
    /// one pass over each list, no contact bookkeeping per destroyed body.
    void unloadScene(const Scene& scene) {
        unloading = true;
        events.clear();
        auto leaving = [&](const Component* c) { return c && &c->scene() == &scene; };
        std::vector<uint32_t> gone; // serials of the leaving colliders, sorted
        // With the listener off, destroying bodies causes no EndContact calls. The entries in
        // counts for these pairs are therefore removed by hand further down.
        world.SetContactListener(nullptr);
        for (RigidBody2D* b : bodies)
            if (leaving(b)) {
                auto& bi = b->impl();
                if (bi.body) world.DestroyBody(bi.body); // its fixtures and contacts too
                bi.body = nullptr;
                bi.attached.clear();
                bi.sys = nullptr;
            }
        for (Collider2D* c : colliders)
            if (leaving(c)) {
                auto& ci = c->impl();
                if (ci.own) world.DestroyBody(ci.own);
                ci.own = nullptr;
                ci.fixtures.clear();
                ci.body = nullptr;
                ci.dirty = ci.built = false;
                ci.sys = nullptr;
                gone.push_back(ci.serial);
            }
        world.SetContactListener(this);
        std::sort(gone.begin(), gone.end());
        // Drops a pair if either side is leaving. For key (3 << 32) | 7 the shift yields serial 3
        // and the cast to 32 bits yields 7; gone must be sorted for the binary search.
        std::erase_if(counts, [&](const Count& n) {
            return std::binary_search(gone.begin(), gone.end(), uint32_t(n.key >> 32)) ||
                   std::binary_search(gone.begin(), gone.end(), uint32_t(n.key));
        });
        std::erase_if(bodies, leaving);
        std::erase_if(colliders, leaving);
        std::erase_if(dirty, leaving);
    }

    void addCollider(Collider2D& c) {
        c.impl().sys = &sys;
        c.impl().serial = nextSerial++;
        colliders.push_back(&c);
        markDirty(c);
    }

    void removeCollider(Collider2D& c) {
        auto& ci = c.impl();
        // Done while ci.body is still set: destroying a touching fixture calls EndContact at once,
        // and record reads the body from the collider for the end event.
        destroyFixtures(c);
        if (ci.own) world.DestroyBody(ci.own);
        ci.own = nullptr;
        if (ci.body) {
            std::erase(ci.body->impl().attached, &c);
            ci.body->impl().massDirty = true;
        }
        ci.body = nullptr;
        std::erase(colliders, &c);
        std::erase(dirty, &c);
        ci.dirty = false;
        ci.built = false;
        ci.sys = nullptr;
    }

    // The flag keeps a collider from being queued twice, and colliders that aren't registered are
    // ignored. Fixtures are built later in flush, so several changes before a flush cost one
    // build.
    void markDirty(Collider2D& c) {
        if (c.impl().dirty || !c.impl().sys) return;
        c.impl().dirty = true;
        dirty.push_back(&c);
    }

    void destroyFixtures(Collider2D& c) {
        auto& ci = c.impl();
        for (b2Fixture* f : ci.fixtures)
            f->GetBody()->DestroyFixture(f);
        ci.fixtures.clear();
    }

    // ---- settings
    void applySettings(RigidBody2D& b) {
        auto& bi = b.impl();
        b2Body* body = bi.body;
        if (!body) return;
        if (bi.aType != b.bodyType) {
            bi.aType = b.bodyType;
            body->SetType(b.bodyType == BodyType2D::Dynamic     ? b2_dynamicBody
                          : b.bodyType == BodyType2D::Kinematic ? b2_kinematicBody
                                                                : b2_staticBody);
            bi.massDirty = true;
        }
        if (bi.aGravity != b.gravityScale) body->SetGravityScale(bi.aGravity = b.gravityScale);
        if (bi.aDrag != b.drag) body->SetLinearDamping(bi.aDrag = b.drag);
        if (bi.aAngDrag != b.angularDrag) body->SetAngularDamping(bi.aAngDrag = b.angularDrag);
        if (bi.aFreeze != int(b.freezeRotation)) {
            bi.aFreeze = int(b.freezeRotation);
            body->SetFixedRotation(b.freezeRotation);
            bi.massDirty = true;
        }
        if (bi.aBullet != int(b.continuous)) body->SetBullet((bi.aBullet = int(b.continuous)) != 0);
        // The mass check comes last because changing the type or fixed rotation makes Box2D
        // recompute the mass and sets massDirty above.
        if (bi.aMass != b.mass || bi.massDirty) {
            bi.aMass = b.mass;
            bi.massDirty = false;
            if (body->GetType() == b2_dynamicBody) {
                // Starts again from the fixtures at density 1 to get their centre and inertia,
                // then scales the inertia to the wanted mass. A 2 by 1 box weighs 2; with mass set
                // to 6 its inertia is multiplied by 3.
                body->ResetMassData();
                b2MassData md;
                body->GetMassData(&md);
                const float m = std::max(b.mass, 1e-6f);
                // Without mass from fixtures, for example with edge shapes only, there is no
                // inertia to scale. The centre goes to the body's origin and the inertia becomes a
                // tenth of the mass, so mass 2 gives 0.2.
                if (md.mass > 0) {
                    md.I *= m / md.mass;
                } else {
                    md.center.SetZero();
                    md.I = m * 0.1f;
                }
                md.mass = m;
                body->SetMassData(&md);
            }
        }
    }

    // ---- fixtures
    void resolve(Collider2D& c) {
        auto& ci = c.impl();
        if (!ci.sys) return;
        RigidBody2D* nearest = nullptr;
        // Walks from the collider's own object up to the root and takes the first registered body.
        // Disabled bodies have no sys and are passed over.
        for (SceneObject* o = &c.object(); o && !nearest; o = o->parent())
            if (auto* rb = o->get<RigidBody2D>(); rb && rb->impl().sys) nearest = rb;
        if (nearest != ci.body) {
            // The fixtures live on the old body, so they go before the link changes. The old body
            // also needs its mass set again, since Box2D recomputes it when a fixture is removed.
            destroyFixtures(c);
            if (ci.body) {
                std::erase(ci.body->impl().attached, &c);
                ci.body->impl().massDirty = true;
            }
            ci.body = nearest;
            if (nearest) nearest->impl().attached.push_back(&c);
        }
        // A collider that has gained a rigid body gives up its private static one. The fixture
        // list is emptied first because DestroyBody frees whatever is still on it.
        if (ci.body && ci.own) {
            destroyFixtures(c);
            world.DestroyBody(ci.own);
            ci.own = nullptr;
        }
        build(c);
    }

    // Flattens everything that shapes the fixtures, apart from the transform, into a list of
    // floats. Points are appended one by one, so adding or removing a point changes the length and
    // also counts as a difference. A null material counts as a default one.
    void signature(Collider2D& c, std::vector<float>& s) {
        s.clear();
        s.push_back(c.isTrigger ? 1.0f : 0.0f);
        s.push_back(c.offset.x);
        s.push_back(c.offset.y);
        const PhysicsMaterial2D m = c.material ? *c.material : PhysicsMaterial2D{};
        s.push_back(m.friction);
        s.push_back(m.bounciness);
        switch (c.kind()) {
        case Collider2D::Kind::Box: {
            auto& b = static_cast<BoxCollider2D&>(c);
            s.insert(s.end(), {b.size.x, b.size.y, b.edgeRadius});
            break;
        }
        case Collider2D::Kind::Circle:
            s.push_back(static_cast<CircleCollider2D&>(c).radius);
            break;
        case Collider2D::Kind::Polygon:
            for (Vec2 p : static_cast<PolygonCollider2D&>(c).points)
                s.insert(s.end(), {p.x, p.y});
            break;
        case Collider2D::Kind::Edge:
            for (Vec2 p : static_cast<EdgeCollider2D&>(c).points)
                s.insert(s.end(), {p.x, p.y});
            break;
        }
    }

    /// Places the collider's frame and (re)creates its fixtures.
    void build(Collider2D& c) {
        auto& ci = c.impl();
        destroyFixtures(c);
        signature(c, ci.sig);
        const Transform& t = c.transform();
        Vec3 ls = t.lossyScale();
        ci.scale = {ls.x, ls.y};
        b2Body* target;
        if (ci.body) {
            target = ci.body->impl().body;
            const Transform& bt = ci.body->transform();
            const float ba = angleOf(bt);
            // Brings the world offset into the body's axes. With the body at (2, 0) turned by 90
            // degrees and the collider at (2, 3), the offset (0, 3) becomes (3, 0).
            ci.relPos = rotate(t.position().xy() - bt.position().xy(), -ba);
            ci.relAngle = &bt == &t ? 0.0f : angleOf(t) - ba;
            // Exactly zero for a collider on the body's own object, with no rounding left from the
            // subtraction and rotation.
            if (&bt == &t) ci.relPos = {};
            ci.body->impl().massDirty = true;
        } else {
            if (!ci.own) {
                b2BodyDef def;
                ci.own = world.CreateBody(&def);
            }
            // The static body carries position and angle itself, so the shape points need only the
            // scale.
            ci.own->SetTransform(b2(t.position().xy()), angleOf(t));
            target = ci.own;
            ci.relPos = {};
            ci.relAngle = 0;
        }
        ci.built = true;
        // Maps a point from collider space to the frame of the target body: scale first, then
        // rotate, then shift. The shapes below send their points through it after adding the
        // offset.
        auto place = [&](Vec2 q) { return b2(rotate(Vec2::scale(q, ci.scale), ci.relAngle) + ci.relPos); };
        b2FixtureDef fd;
        const PhysicsMaterial2D m = c.material ? *c.material : PhysicsMaterial2D{};
        fd.friction = m.friction;
        fd.restitution = m.bounciness;
        fd.density = 1;
        fd.isSensor = c.isTrigger;
        fd.userData.pointer = reinterpret_cast<uintptr_t>(&c);
        // Box2D can't build a polygon from fewer than three points or with no area, so both are
        // dropped here. The sum is twice the signed area, and fabs lets a mirrored, clockwise
        // outline through, since Set computes the hull itself. CreateFixture copies the shape, so
        // a local one is enough.
        auto addPolygon = [&](const b2Vec2* pts, int n, float radius) {
            if (n < 3) return;
            float a = 0;
            for (int i = 0; i < n; ++i)
                a += b2Cross(pts[i], pts[(i + 1) % n]);
            if (std::fabs(a) < 1e-6f) return; // degenerate
            b2PolygonShape shape;
            shape.Set(pts, n);
            if (radius > 0) shape.m_radius = radius;
            fd.shape = &shape;
            ci.fixtures.push_back(target->CreateFixture(&fd));
        };
        switch (c.kind()) {
        case Collider2D::Kind::Box: {
            auto& b = static_cast<BoxCollider2D&>(c);
            // Half extents are kept at 0.005 or more before scaling, so a size of (2, 0) gives a
            // thin box with halves (1, 0.005) instead of a degenerate polygon.
            const Vec2 h{std::max(0.005f, std::fabs(b.size.x) * 0.5f),
                         std::max(0.005f, std::fabs(b.size.y) * 0.5f)};
            b2Vec2 pts[4] = {place(c.offset + Vec2{-h.x, -h.y}), place(c.offset + Vec2{h.x, -h.y}),
                             place(c.offset + Vec2{h.x, h.y}), place(c.offset + Vec2{-h.x, h.y})};
            addPolygon(pts, 4, b.edgeRadius);
            break;
        }
        case Collider2D::Kind::Circle: {
            b2CircleShape shape;
            shape.m_p = place(c.offset);
            // A Box2D circle can't become an ellipse, so the larger axis decides: radius 0.5 with
            // scale (2, -3) gives 1.5.
            shape.m_radius = std::max(1e-4f, std::fabs(static_cast<CircleCollider2D&>(c).radius) *
                                                 std::max(std::fabs(ci.scale.x), std::fabs(ci.scale.y)));
            fd.shape = &shape;
            ci.fixtures.push_back(target->CreateFixture(&fd));
            break;
        }
        case Collider2D::Kind::Polygon: {
            const auto& src = static_cast<PolygonCollider2D&>(c).points;
            std::vector<Vec2> poly;
            for (Vec2 p : src)
                poly.push_back(p + c.offset);
            // A convex outline that fits Box2D's vertex limit becomes one fixture; otherwise it is
            // cut into triangles. A corner turning the opposite way from the first one marks the
            // outline as concave. The modulo keeps the indices in range for one or two points,
            // which addPolygon then drops.
            bool convex = poly.size() <= size_t(b2_maxPolygonVertices);
            for (size_t i = 0, n = poly.size(); convex && i < n; ++i)
                if (area2(poly[i], poly[(i + 1) % n], poly[(i + 2) % n]) *
                        area2(poly[0], poly[1 % n], poly[2 % n]) <
                    0)
                    convex = false;
            if (convex) {
                std::vector<b2Vec2> pts;
                for (Vec2 p : poly)
                    pts.push_back(place(p));
                addPolygon(pts.data(), int(pts.size()), 0);
            } else {
                std::vector<std::array<Vec2, 3>> tris;
                triangulate(poly, tris);
                for (auto& tr : tris) {
                    b2Vec2 pts[3] = {place(tr[0]), place(tr[1]), place(tr[2])};
                    addPolygon(pts, 3, 0);
                }
            }
            break;
        }
        case Collider2D::Kind::Edge: {
            const auto& pts = static_cast<EdgeCollider2D&>(c).points;
            for (size_t i = 0; i + 1 < pts.size(); ++i) {
                b2Vec2 a = place(pts[i] + c.offset), b = place(pts[i + 1] + c.offset);
                // Skips segments shorter than 1e-4, which are too short to give a usable
                // direction. The remaining segments are separate fixtures, so n points make at
                // most n - 1.
                if ((b - a).LengthSquared() < 1e-8f) continue;
                b2EdgeShape shape;
                shape.SetTwoSided(a, b);
                fd.shape = &shape;
                ci.fixtures.push_back(target->CreateFixture(&fd));
            }
            break;
        }
        }
    }

    /// Ear clipping of a simple polygon.
    static void triangulate(std::vector<Vec2> poly, std::vector<std::array<Vec2, 3>>& out) {
        float a = 0;
        for (size_t i = 0; i < poly.size(); ++i)
            a += cross(poly[i], poly[(i + 1) % poly.size()]);
        // Brings the outline into counter-clockwise order, so that a positive area2 below means a
        // corner that bulges outwards.
        if (a < 0) std::reverse(poly.begin(), poly.end());
        size_t guard = poly.size() * poly.size() + 8;
        while (poly.size() > 3 && guard--) {
            const size_t n = poly.size();
            bool clipped = false;
            for (size_t i = 0; i < n; ++i) {
                Vec2 p0 = poly[(i + n - 1) % n], p1 = poly[i], p2 = poly[(i + 1) % n];
                // A corner can be cut off if it is convex and no other vertex lies in its
                // triangle, borders included. Each cut removes one vertex, so an L shape with 6
                // points ends as 4 triangles when all the cuts succeed.
                if (area2(p0, p1, p2) <= 0) continue;
                bool inside = false;
                for (size_t j = 0; j < n && !inside; ++j) {
                    Vec2 q = poly[j];
                    if (q == p0 || q == p1 || q == p2) continue;
                    inside = area2(p0, p1, q) >= 0 && area2(p1, p2, q) >= 0 && area2(p2, p0, q) >= 0;
                }
                if (inside) continue;
                out.push_back({p0, p1, p2});
                poly.erase(poly.begin() + std::ptrdiff_t(i));
                clipped = true;
                break;
            }
            // If no corner qualifies, as can happen when an outline crosses itself, another pass
            // would find the same, so the loop ends with the triangles gathered so far.
            if (!clipped) break;
        }
        if (poly.size() == 3) out.push_back({poly[0], poly[1], poly[2]});
    }

    // ---- step
    void flush() {
        for (size_t i = 0; i < dirty.size(); ++i) {
            dirty[i]->impl().dirty = false;
            resolve(*dirty[i]);
        }
        dirty.clear();
    }

    std::vector<float> sigScratch;

    void step(float dt) {
        if (dt <= 0) return;
        flush();
        // Colliders go before bodies for two reasons: a rebuild marks the body's mass dirty, which
        // applySettings fixes in the next loop, and that loop clears the hasChanged flags read
        // here.
        for (Collider2D* c : colliders) {
            auto& ci = c->impl();
            if (!ci.built) continue;
            signature(*c, sigScratch);
            bool rebuild = sigScratch != ci.sig;
            if (!rebuild && c->transform().hasChanged) {
                Vec3 ls = c->transform().lossyScale();
                rebuild = Vec2{ls.x, ls.y} != ci.scale;
                if (!rebuild && ci.body && &ci.body->object() != &c->object())
                    rebuild = true; // moved within its body
                if (!rebuild && ci.own) {
                    ci.own->SetTransform(b2(c->transform().position().xy()), angleOf(c->transform()));
                    // Moving a body with SetTransform doesn't wake its neighbours. Without this, a
                    // sleeping box would hang in the air after its floor was moved away.
                    for (b2ContactEdge* e = ci.own->GetContactList(); e; e = e->next)
                        e->other->SetAwake(true);
                }
                if (!ci.body) c->transform().hasChanged = false;
            }
            if (rebuild) build(*c);
        }
        for (RigidBody2D* b : bodies) {
            auto& bi = b->impl();
            applySettings(*b);
            b2Body* body = bi.body;
            // A transform changed from outside counts as a teleport. It is applied before the move
            // requests, so a kinematic move starts from the new place.
            if (b->transform().hasChanged) {
                body->SetTransform(b2(b->transform().position().xy()), angleOf(b->transform()));
                body->SetAwake(true);
                b->transform().hasChanged = false;
            }
            for (Collider2D* c : bi.attached)
                c->transform().hasChanged = false;
            if (bi.movePos || bi.moveRot) {
                // A kinematic body travels to its target by velocity, so that it pushes what it
                // meets. From x = 1 to 1.5 with dt 0.02 that is 25 units per second. Other types
                // are placed directly.
                if (body->GetType() == b2_kinematicBody) {
                    if (bi.movePos)
                        body->SetLinearVelocity(b2((bi.target - fromB2(body->GetPosition())) / dt));
                    if (bi.moveRot)
                        body->SetAngularVelocity((bi.targetDeg * kDeg2Rad - body->GetAngle()) / dt);
                    bi.resetVelocity = true;
                } else {
                    body->SetTransform(bi.movePos ? b2(bi.target) : body->GetPosition(),
                                       bi.moveRot ? bi.targetDeg * kDeg2Rad : body->GetAngle());
                }
                body->SetAwake(true);
                bi.movePos = bi.moveRot = false;
            }
        }
        world.Step(dt, sys.velocityIterations, sys.positionIterations);
        for (RigidBody2D* b : bodies) {
            auto& bi = b->impl();
            b2Body* body = bi.body;
            if (bi.resetVelocity) {
                // The velocity served only to reach the target; left in place, the body would keep
                // drifting in later steps.
                body->SetLinearVelocity(b2Vec2(0, 0));
                body->SetAngularVelocity(0);
                bi.resetVelocity = false;
                writeBack(*b);
            } else if (body->IsAwake() && body->GetType() != b2_staticBody) {
                writeBack(*b);
            }
        }
        deliver();
    }

    // Copies the 2D pose into the transform while keeping its z position and its x and y angles.
    // The hasChanged flags are cleared afterwards, otherwise the next step would take this write
    // for a teleport or rebuild the attached child colliders.
    void writeBack(RigidBody2D& b) {
        b2Body* body = b.impl().body;
        Transform& t = b.transform();
        const Vec3 p = t.position();
        Vec3 e = t.eulerAngles();
        e.z = body->GetAngle() * kRad2Deg;
        t.setPositionAndRotation({fromB2(body->GetPosition()), p.z}, Quat::euler(e));
        t.hasChanged = false;
        for (Collider2D* c : b.impl().attached)
            c->transform().hasChanged = false;
    }

    // ---- delivery
    void deliver() {
        // A handler that disables a touching collider causes an EndContact and so a new entry,
        // which may reallocate the vector. Hence the index, the fresh size check and the copy of
        // the event; entries added this way go out in the same pass.
        for (size_t i = 0; i < events.size(); ++i) {
            Event e = events[i]; // handlers may append
            deliverSide(e, true);
            deliverSide(e, false);
        }
        events.clear();
    }

    // Reports one event from one collider's point of view. With a floor a at rest, a box b falling
    // at (0, -5) and normal (0, 1), the floor receives normal (0, -1) and velocity (0, -5), the
    // box (0, 1) and (0, 5). For contacts other is the object of the other rigid body if there is
    // one; for triggers it is the collider's object.
    void deliverSide(const Event& e, bool sideA) {
        Collider2D* self = sideA ? e.a : e.b;
        Collider2D* other = sideA ? e.b : e.a;
        RigidBody2D* selfBody = sideA ? e.bodyA : e.bodyB;
        RigidBody2D* otherBody = sideA ? e.bodyB : e.bodyA;
        Contact2D contact;
        contact.other = otherBody ? &otherBody->object() : &other->object();
        contact.otherCollider = other;
        contact.otherBody = otherBody;
        contact.point = e.point;
        // Towards this collider, from the other one.
        contact.normal = sideA ? -e.normal : e.normal;
        contact.relativeVelocity = sideA ? e.relVel : -e.relVel;
        TriggerEvent2D trig;
        trig.other = &other->object();
        trig.otherCollider = other;
        trig.thisCollider = self;
        contact.thisCollider = self;
        const char* hook = e.trigger ? (e.begin ? "onTriggerEnter2D" : "onTriggerExit2D")
                                     : (e.begin ? "onContactBegin2D" : "onContactEnd2D");
        physics::deliver(engine, &self->object(), selfBody ? &selfBody->object() : nullptr, hook,
                         [&](Component* c) {
                             if (e.trigger) {
                                 if (e.begin)
                                     c->onTriggerEnter2D(trig);
                                 else
                                     c->onTriggerExit2D(trig);
                             } else {
                                 if (e.begin)
                                     c->onContactBegin2D(contact);
                                 else
                                     c->onContactEnd2D(contact);
                             }
                         });
    }
};

// ---------------------------------------------------------------- Physics2D
Physics2D::Physics2D(Engine& engine) : m_engine(&engine), m_world(std::make_unique<World>(*this)) {}
Physics2D::~Physics2D() = default;

Physics2D& Physics2D::of(Engine& engine) { return engine.systemOrAdd<Physics2D>(); }

void Physics2D::setGravity(Vec2 g) {
    m_gravity = g;
    m_world->world.SetGravity(b2(g));
    // Sleeping bodies aren't integrated, so they would ignore the new gravity until something
    // touched them.
    for (RigidBody2D* b : m_world->bodies)
        if (b->impl().body) b->impl().body->SetAwake(true);
}

void Physics2D::ignoreLayerCollision(int a, int b, bool ignore) {
    // The matrix stores which layers collide, hence the negation. Existing contacts are filtered
    // again only if set returns true.
    if (m_world->layers.set(a, b, !ignore)) m_world->refilter();
}

bool Physics2D::getIgnoreLayerCollision(int a, int b) const { return m_world->layers.ignored(a, b); }

void Physics2D::resetSettings() {
    setGravity({0, -9.81f});
    m_world->layers.reset();
    m_world->refilter();
}

int Physics2D::bodyCount() const { return int(m_world->bodies.size()); }

void Physics2D::physicsStep(float dt) { m_world->step(dt); }
// Hands out events recorded outside a step, such as the end of a contact when a collider is
// disabled, without waiting for the next step.
void Physics2D::frame() { m_world->deliver(); }
void Physics2D::sceneUnloading(Scene& scene) { m_world->unloadScene(scene); }
void Physics2D::sceneLoaded(Scene&) { m_world->unloading = false; }

bool Physics2D::raycast(Vec2 origin, Vec2 direction, RaycastHit2D& hit, float distance, uint32_t layerMask,
                        QueryTriggers triggers) {
    m_world->flush();
    const Vec2 dir = direction.normalized();
    // A zero direction or length would give Box2D a ray without extent, so both count as a miss.
    // On any miss hit is left as it was.
    if (dir == Vec2{}) return false;
    const float len = std::clamp(distance, 0.0f, 1e4f);
    if (len <= 0) return false;
    struct Cb : b2RayCastCallback {
        uint32_t mask;
        QueryTriggers triggers;
        Collider2D* best = nullptr;
        b2Vec2 point, normal;
        float fraction = 1;
        // Box2D reports fixtures in no particular order. Returning -1 skips one; returning frac
        // shortens the ray to this hit, so later reports can only be nearer and the last one kept
        // is the closest. With length 10, hits at 0.6 and then 0.2 end as distance 2.
        float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float frac) override {
            Collider2D* c = World::colliderOf(f);
            if (!c) return -1;
            if (f->IsSensor() && triggers == QueryTriggers::Ignore) return -1;
            if (!((mask >> c->object().layer()) & 1u)) return -1;
            best = c;
            point = p;
            normal = n;
            fraction = frac;
            return frac;
        }
    } cb;
    cb.mask = layerMask;
    cb.triggers = triggers;
    m_world->world.RayCast(&cb, b2(origin), b2(origin + dir * len));
    if (!cb.best) return false;
    hit.point = fromB2(cb.point);
    hit.normal = fromB2(cb.normal);
    hit.fraction = cb.fraction;
    hit.distance = cb.fraction * len;
    hit.collider = cb.best;
    hit.rigidBody = cb.best->attachedRigidBody();
    hit.object = &cb.best->hitObject();
    return true;
}

// Returns the first match in Box2D's query order, which isn't sorted, and includes triggers. Edge
// colliders are never found, as an edge shape contains no points.
Collider2D* Physics2D::overlapPoint(Vec2 point, uint32_t layerMask) {
    m_world->flush();
    struct Cb : b2QueryCallback {
        b2Vec2 p;
        uint32_t mask;
        Collider2D* found = nullptr;
        bool ReportFixture(b2Fixture* f) override {
            Collider2D* c = World::colliderOf(f);
            if (c && ((mask >> c->object().layer()) & 1u) && f->TestPoint(p)) {
                found = c;
                return false;
            }
            return true;
        }
    } cb;
    cb.p = b2(point);
    cb.mask = layerMask;
    b2AABB box;
    // The small box only picks candidates by their bounds; TestPoint then decides on the exact
    // shape. Returning false from the callback ends the search.
    box.lowerBound = cb.p - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = cb.p + b2Vec2(1e-4f, 1e-4f);
    m_world->world.QueryAABB(&cb, box);
    return cb.found;
}

// ---------------------------------------------------------------- RigidBody2D
RigidBody2D::RigidBody2D() : m_impl(std::make_unique<Impl>()) {}
RigidBody2D::~RigidBody2D() = default;

void RigidBody2D::onEnable() { Physics2D::of(engine()).world().addBody(*this); }
void RigidBody2D::onDisable() {
    if (m_impl->sys) m_impl->sys->world().removeBody(*this);
}

namespace {
// Gives the b2Body with its settings up to date, or null when not registered. Setters and forces
// go through it, so a body just switched from static to dynamic takes a velocity at once and an
// impulse acts on the current mass.
b2Body* live(RigidBody2D& b) {
    auto& bi = b.impl();
    if (!bi.sys || !bi.body) return nullptr;
    bi.sys->world().applySettings(b);
    return bi.body;
}
} // namespace

Vec2 RigidBody2D::velocity() const {
    return m_impl->body ? fromB2(m_impl->body->GetLinearVelocity()) : Vec2{};
}
void RigidBody2D::setVelocity(Vec2 v) {
    if (b2Body* b = live(*this)) b->SetLinearVelocity(b2(v));
}
float RigidBody2D::angularVelocity() const {
    return m_impl->body ? m_impl->body->GetAngularVelocity() * kRad2Deg : 0.0f;
}
void RigidBody2D::setAngularVelocity(float deg) {
    if (b2Body* b = live(*this)) b->SetAngularVelocity(deg * kDeg2Rad);
}
Vec2 RigidBody2D::position() const {
    return m_impl->body ? fromB2(m_impl->body->GetPosition()) : transform().position().xy();
}
float RigidBody2D::rotation() const {
    return m_impl->body ? m_impl->body->GetAngle() * kRad2Deg : transform().eulerAngles().z;
}
// Only stores the request; the next step carries it out and a later call before then replaces it.
// Until that step position() still returns the old place.
void RigidBody2D::movePosition(Vec2 p) {
    m_impl->movePos = true;
    m_impl->target = p;
}
void RigidBody2D::moveRotation(float deg) {
    m_impl->moveRot = true;
    m_impl->targetDeg = deg;
}
// A Force acts over the coming step, while any other mode is an immediate impulse. On mass 2 with
// dt 0.02, a force of 10 adds 0.1 to the speed and an impulse of 10 adds 5. Both wake the body,
// and Box2D ignores them unless it is dynamic.
void RigidBody2D::addForce(Vec2 f, ForceMode2D mode) {
    if (b2Body* b = live(*this)) {
        if (mode == ForceMode2D::Force)
            b->ApplyForceToCenter(b2(f), true);
        else
            b->ApplyLinearImpulseToCenter(b2(f), true);
    }
}
void RigidBody2D::addForceAtPosition(Vec2 f, Vec2 p, ForceMode2D mode) {
    if (b2Body* b = live(*this)) {
        if (mode == ForceMode2D::Force)
            b->ApplyForce(b2(f), b2(p), true);
        else
            b->ApplyLinearImpulse(b2(f), b2(p), true);
    }
}
void RigidBody2D::addTorque(float t, ForceMode2D mode) {
    if (b2Body* b = live(*this)) {
        if (mode == ForceMode2D::Force)
            b->ApplyTorque(t, true);
        else
            b->ApplyAngularImpulse(t, true);
    }
}
void RigidBody2D::sleep() {
    if (m_impl->body) m_impl->body->SetAwake(false);
}
void RigidBody2D::wakeUp() {
    if (m_impl->body) m_impl->body->SetAwake(true);
}
bool RigidBody2D::isSleeping() const { return m_impl->body && !m_impl->body->IsAwake(); }

// ---------------------------------------------------------------- Collider2D
Collider2D::Collider2D(Kind kind) : m_kind(kind), m_impl(std::make_unique<Impl>()) {}
Collider2D::~Collider2D() = default;

void Collider2D::onEnable() { Physics2D::of(engine()).world().addCollider(*this); }
void Collider2D::onDisable() {
    if (m_impl->sys) m_impl->sys->world().removeCollider(*this);
}
RigidBody2D* Collider2D::attachedRigidBody() const { return m_impl->body; }
SceneObject& Collider2D::hitObject() const { return m_impl->body ? m_impl->body->object() : object(); }
// Tests the fixtures as they stand, without a flush, so a collider that is still waiting to be
// built reports false.
bool Collider2D::overlapPoint(Vec2 p) const {
    for (b2Fixture* f : m_impl->fixtures)
        if (f->TestPoint(b2(p))) return true;
    return false;
}

} // namespace fb
