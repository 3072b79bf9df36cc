#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/render/Camera.h"
#include "game/state/Refs.h"


// Zooms the minimap camera with the joystick, the opposite way of the main lens: it shows more while
// the robot stands and less while it walks.
class MiniMap : public engine::MonoBehaviour {
public:
    float minZoomDistance = 20;
    float maxZoomDistance = 30;
    float moveMagnetude = 0.1f;
    float zoomSpeed = 5;
    engine::Handle<engine::Camera> minimapCamera;

    template <class V>
    void Reflect(V& v) {
        v("minZoomDistance", minZoomDistance);
        v("maxZoomDistance", maxZoomDistance);
        v("moveMagnetude", moveMagnetude);
        v("zoomSpeed", zoomSpeed);
        v("minimapCamera", minimapCamera);
    }

    void Update() override;
};

// How an object shows on the minimap; carried as design data, read by nothing in this game.
struct MiniMapEntity {
    bool showDetails = false;
    SpriteRef icon;
    bool rotateWithObject = true;
    engine::Vector3 upAxis{0, 1, 0};
    float rotation = 0;
    engine::Vector2 size{20, 20};
    bool clampInBorder = true;
    float clampDist = 100;
    std::vector<engine::Handle<engine::GameObject>> mapObjects;

    template <class V>
    void Reflect(V& v) {
        v("showDetails", showDetails);
        v("icon", icon);
        v("rotateWithObject", rotateWithObject);
        v("upAxis", upAxis);
        v("rotation", rotation);
        v("size", size);
        v("clampInBorder", clampInBorder);
        v("clampDist", clampDist);
        v("mapObjects", mapObjects);
    }
};

// A minimap icon holder. Inert: the minimap is the camera's picture, and the icons are objects on
// its layer.
class MiniMapComponent : public engine::MonoBehaviour {
public:
    SpriteRef icon;
    engine::Vector2 size{20, 20};
    bool rotateWithObject = false;
    engine::Vector3 upAxis{0, 1, 0};
    float initialIconRotation = 0;
    bool clampIconInBorder = true;
    float clampDistance = 100;
    engine::Handle<MiniMap> miniMapController;
    MiniMapEntity mme;
    engine::Handle<engine::GameObject> miniMapObject;

    template <class V>
    void Reflect(V& v) {
        v("icon", icon);
        v("size", size);
        v("rotateWithObject", rotateWithObject);
        v("upAxis", upAxis);
        v("initialIconRotation", initialIconRotation);
        v("clampIconInBorder", clampIconInBorder);
        v("clampDistance", clampDistance);
        v("miniMapController", miniMapController);
        v("mme", mme);
        v("miniMapObject", miniMapObject);
    }
};
