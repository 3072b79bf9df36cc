/*
 * Builds a small world in which the robot's controllers run against real physics and input without
 * any loaded content. Ground may be called before Build, Build is called once, and then Hold sets
 * the stick and Frames advances time. Both controllers are given the transform of the same
 * movement target, while the rays ride on the robot and the feet stand free in the world. The raw
 * pointers refer to objects created in `rt`; most are null until Build has run.
 */
#pragma once
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/scene/physics/Collider.h"
#include "engine/scene/physics/PhysicsSystem.h"
#include "engine/scene/physics/Rigidbody.h"
#include "engine/scene/render/Camera.h"
#include "engine/servers/input/InputServer.h"
#include "game/play/CameraController.h"
#include "game/play/MovementController.h"
#include "game/play/RobotController.h"

// A walking robot on a ground box: legs on a ring around the body, rays straight down from above the
// feet, foot targets in the world, a movement target and a camera looking on from behind.
struct RobotRig {
    // Tests count time in frames of this length: 50 frames are one second.
    static constexpr float kDt = 0.02f;
    // Some expected positions in the tests are worked out from this radius by hand, such as 8.8 =
    // 10 - 1.2, and have to change with it.
    static constexpr float kFootRing = 1.2f;
    // Has to be the layer that the name "Ignore Raycast" stands for, because Build puts the robot
    // on it by number and the controller excludes it by name.
    static constexpr int kIgnoreRaycast = 2;

    engine::Runtime rt;
    engine::InputServer input;
    engine::GameObject* robot = nullptr;
    engine::GameObject* plane = nullptr;
    engine::GameObject* moveTarget = nullptr;
    engine::GameObject* camera = nullptr;
    engine::GameObject* cameraRig = nullptr;
    RobotController* controller = nullptr;
    MovementController* movement = nullptr;
    engine::Rigidbody* body = nullptr;
    // rays[i], feet[i] and the controller's legs[i] belong to the same leg. Build appends without
    // clearing, so a second call would break this pairing.
    std::vector<engine::GameObject*> rays;
    std::vector<LegTarget2*> feet;

    // Called for its effect on the runtime, before any collider or body is created.
    RobotRig() { engine::PhysicsSystem::Of(rt); }

    // A static box whose top face is at `top` (tilted `slopeDegrees` about z), spanning x in [xMin, xMax].
    engine::GameObject* Ground(float top = 0, float slopeDegrees = 0, float xMin = -200, float xMax = 200) {
        engine::GameObject* g = rt.CreateGameObject("ground");
        g->transform()->SetRotation(engine::Math::Euler(0, 0, slopeDegrees));
        // The box is 1 thick, so its centre lies 0.5 under the top. Limits of -200 and 10.5 give a
        // centre of -94.75 and a width of 210.5.
        const engine::Vector3 centre{(xMin + xMax) / 2, top - 0.5f, 0};
        // Turning the centre as well as the box tilts the ground about the world origin. With
        // `top` 0 the surface still passes through the origin at any slope, and xMin and xMax are
        // measured along it.
        g->transform()->SetPosition(engine::Math::Rotate(g->transform()->rotation(), centre));
        g->AddComponent<engine::BoxCollider>()->size = {xMax - xMin, 1, 400};
        return g;
    }

    // `legCount` legs evenly on a ring; the body at `at`.
    void Build(int legCount = 4, engine::Vector3 at = {0, 1, 0}) {
        camera = rt.CreateGameObject("camera");
        camera->SetTag("MainCamera");
        camera->AddComponent<engine::Camera>();
        camera->transform()->SetPosition(at + engine::Vector3(0, 10, -10));
        camera->transform()->LookAt(at);

        // The rig's turn is the frame of the joystick's heading.
        cameraRig = rt.CreateGameObject("cameraRig");
        cameraRig->AddComponent<CameraController>();

        engine::GameObject* forwardWorld = rt.CreateGameObject("forwardWorld");
        moveTarget = rt.CreateGameObject("movementTarget");
        // The target starts in the body's place, so the robot has nowhere to go until the stick or
        // a test moves it.
        moveTarget->transform()->SetPosition(at);

        robot = rt.CreateGameObject("robot");
        robot->SetLayer(kIgnoreRaycast);
        robot->transform()->SetPosition(at);
        body = robot->AddComponent<engine::Rigidbody>();
        // With gravity off, the body keeps its height even when no ray finds ground.
        body->useGravity = false;
        auto* capsule = robot->AddComponent<engine::CapsuleCollider>();
        capsule->radius = 0.5f;
        capsule->height = 1;
        // Plane and rays hang below the robot in the hierarchy and move with it. The feet are
        // created without a parent, so they stay planted while the body walks on.
        plane = rt.CreateGameObject("RaycastsPlane", robot->transform());
        plane->transform()->SetLocalPosition({0, 0, 0});

        std::vector<LegData> legs;
        for (int i = 0; i < legCount; ++i) {
            // Leg 0 points along +z and the angle grows towards +x: four legs stand at +z, +x, -z
            // and -x. With no legs the loop is skipped, so nothing is divided by zero.
            const float a = 2 * 3.14159265f * static_cast<float>(i) / static_cast<float>(legCount);
            const engine::Vector3 offset{kFootRing * std::sin(a), 0, kFootRing * std::cos(a)};
            engine::GameObject* ray = rt.CreateGameObject("ray" + std::to_string(i), plane->transform());
            ray->transform()->SetLocalPosition(offset + engine::Vector3(0, 1.5f, 0));
            ray->transform()->SetLocalEulerAngles({90, 0, 0});
            rays.push_back(ray);
            engine::GameObject* foot = rt.CreateGameObject("foot" + std::to_string(i));
            // One below `at`, which puts the feet on a flat ground at 0 for the default height of
            // 1.
            foot->transform()->SetPosition(at + offset - engine::Vector3(0, 1, 0));
            feet.push_back(foot->AddComponent<LegTarget2>());
            LegData leg;
            leg.RaycastOrigin = ray->transform();
            leg.target2 = feet.back();
            legs.push_back(leg);
        }
        controller = robot->AddComponent<RobotController>();
        controller->legs = legs;
        controller->RaycastsPlane = plane->transform();
        controller->MovementTarget = moveTarget->transform();
        controller->ForwardWorld = forwardWorld->transform();
        controller->excludedLayerNames = {"Ignore Raycast"};
        controller->initHeight = 1;
        controller->raycastsOffset = 0.2f;
        movement = robot->AddComponent<MovementController>();
        movement->target = moveTarget->transform();
        // The speed comes from the upgrades at start; tests set it afterwards.
        movement->maxAngularSpeed = 3;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.Step(kDt);
    }
    void Hold(engine::Vector2 axes) {
        // Without a dead zone, small deflections count too, and the axes reach the game as given.
        input.joystick().deadZone = 0;
        input.joystick().SetStickAxes(axes);
    }

    static bool Finite(const engine::Vector3& v) {
        return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
    }
    static bool Finite(const engine::Quaternion& q) {
        return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
    }
};
