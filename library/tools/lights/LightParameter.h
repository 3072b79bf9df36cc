/*
 * Settings and running state of a component that cycles a light. Start can alter the settings too,
 * by inserting the light's own value into a list or by clearing a switch.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace TolvaneLibrary::Tools::Lights {

// Cycles its object's light through lists of colours, intensities and ranges, blending each step.
class LightParameter : public engine::MonoBehaviour {
public:
    bool selectedIsFirst = false;  // the light's own starting value joins each cycle first

    bool modifyColor = false;
    std::vector<engine::Color> colors;
    // Duration of one blend, counted down by the frame time; at zero or less the cycle moves on
    // one entry per frame.
    float timeColor = 1;
    bool modifyIntensity = false;
    std::vector<float> intensities;
    float timeIntensity = 1;
    bool modifyRange = false;
    std::vector<float> ranges;
    float timeRange = 1;

    // Time left in each current blend.
    float countTimeColor = 0;
    float countTimeIntensity = 0;
    float countTimeRange = 0;
    // Copies of the two values being blended, so an edited list entry shows only once a later pair
    // takes it up.
    engine::Color colorA, colorB;
    float intensityA = 0, intensityB = 0;
    float rangeA = 0, rangeB = 0;
    int colorIndex = 0;
    int intensityIndex = 0;
    int rangeIndex = 0;
    engine::Handle<engine::Component> lightComponent;

    void Start() override;
    void Update() override;

    // Passes the visitor each field by reference under its name. Clocks, pairs and colorIndex are
    // left out, as Start sets them up again.
    template <class V>
    void Reflect(V& v) {
        v("selectedIsFirst", selectedIsFirst);
        v("modifyColor", modifyColor);
        v("colors", colors);
        v("timeColor", timeColor);
        v("modifyIntensity", modifyIntensity);
        v("intensities", intensities);
        v("timeIntensity", timeIntensity);
        v("modifyRange", modifyRange);
        v("ranges", ranges);
        v("timeRange", timeRange);
        v("intensityIndex", intensityIndex);
        v("rangeIndex", rangeIndex);
    }
};

}  // namespace TolvaneLibrary::Tools::Lights
