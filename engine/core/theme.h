// What a skin paints: the colours, gradients and corner radii of every kind
// of control the program shows. Toolkit-free; each painter maps it to its
// own drawing.
#pragma once

#include <string>
#include <vector>

#include "colour.h"

namespace quorvane::skinh {

// Vertical gradient, top stop first; a single stop is a flat fill.
using Gradient = std::vector<Rgb>;

struct Look {
  Gradient background;
  Rgb border;
  Rgb text;
};

struct Theme {
  std::string name;
  struct {
    Gradient background;
    Rgb text;
  } window;
  struct {
    Rgb text;
  } label;
  struct {
    Look active;
    Look backdrop;  // window not focused
    int radius;     // top corners
  } title;
  struct {
    Look normal;
    Look hover;
    Look pressed;
    int radius;
  } titleButton;
  struct {
    Look normal;
    Look hover;
    Look pressed;
    Look disabled;
    int radius;
  } button;
  struct {
    Gradient trough;
    Rgb troughBorder;
    Gradient fill;
    Rgb fillBorder;
    Rgb text;  // status text drawn over trough and fill alike
    int radius;
  } progress;
  struct {
    Gradient background;
    Rgb text;
  } message;
};

}  // namespace quorvane::skinh
