#pragma once

#include "engine/math.h"
#include "engine/object.h"

namespace wrapple {

class Engine;

// An orthographic camera looking along +z. orthographicSize is half the visible height in world
// units; the visible width follows from the screen's aspect. Screen points are pixels with the
// origin bottom-left and y up; their z is the distance in front of the camera.
class Camera : public Component {
 public:
  float orthographicSize = 5;
  Color backgroundColor{0.17f, 0.61f, 0.85f, 1};

  // Screen size in pixels, from the application (at least 1x1).
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 WorldToScreenPoint(Vector3 world) const;

  // The camera tagged "MainCamera" that is switched on; without one, the first camera that is.
  static Camera* main();
  static Camera* Main(const Engine& engine);

 private:
  float UnitsPerPixel() const;
};

}  // namespace wrapple
