// The viewpoints a render context's viewKind names: 0 to 5 the front, back, left, right, top and
// bottom views, then the bird's eye view that turns with the view's own angles; cameras and
// lights of the scene lie beyond, each numbered by its place in the scene's list. Window
// records and project files store these numbers.
#pragma once

constexpr int kBirdsEyeViewIndex = 6;
constexpr int kFirstCameraViewIndex = 100;
constexpr int kFirstLightViewIndex = 200;
