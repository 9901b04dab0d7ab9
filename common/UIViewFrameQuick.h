#pragma once

#include "platform/ui/View.h"

// Frame shortcuts for layout code; each setter keeps the rest of the frame.
platform::Point origin(const platform::View& view);
void setOrigin(platform::View& view, platform::Point origin);
platform::Size size(const platform::View& view);
void setSize(platform::View& view, platform::Size size);
double height(const platform::View& view);
void setHeight(platform::View& view, double height);
double width(const platform::View& view);
void setWidth(platform::View& view, double width);
double top(const platform::View& view);
void setTop(platform::View& view, double top);
double left(const platform::View& view);
void setLeft(platform::View& view, double left);
// Moves the view so that its bottom edge is there.
double bottom(const platform::View& view);
void setBottom(platform::View& view, double bottom);
// Moves the view so that its right edge is there.
double right(const platform::View& view);
void setRight(platform::View& view, double right);
// The main screen's width in points, which the screens lay out their full-width rows on.
double screenWidth();
// Scales the frame, given for a 320-point-wide phone, on the taller 375- and 414-point screens.
void sFrame(platform::View& view);
