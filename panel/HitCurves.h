#pragma once

// The paths the fader handles travel along, each one cubic Bezier segment in
// fractions of the control's width and height. The shaped knob takes clicks
// within a band around its curve and the artwork draws the handle on it, so a
// click lands where the handle is drawn.

namespace t618::gui::HitCurves
{
struct Point
{
    float x, y;
};

struct Cubic
{
    Point start, control1, control2, end;
};

inline constexpr int filterFader = 0; // high-pass and low-pass faders
inline constexpr int bandGain = 1;    // the four band gains
inline constexpr int tremorGain = 2;  // Tremor gain
inline constexpr int numCurves = 3;

inline constexpr Cubic curves[numCurves] = {
    { { 0.8f, 0.05f }, { 0.3f, 0.2f }, { 0.3f, 0.6f }, { 0.7f, 0.85f } },
    { { 0.2f, 0.05f }, { 0.7f, 0.2f }, { 0.7f, 0.6f }, { 0.3f, 0.85f } },
    { { 0.1f, 0.15f }, { 0.3f, 0.55f }, { 0.7f, 0.55f }, { 0.93f, 0.2f } },
};

// Width of the clickable band around a curve, in pixels.
inline constexpr float strokeThickness = 20.0f;

/** The point at parameter t (0 at the start, 1 at the end) of a curve, in fractions. */
constexpr Point pointAt (const Cubic& c, float t)
{
    const float u = 1.0f - t;
    const float a = u * u * u, b = 3.0f * u * u * t, d = 3.0f * u * t * t, e = t * t * t;
    return { a * c.start.x + b * c.control1.x + d * c.control2.x + e * c.end.x,
             a * c.start.y + b * c.control1.y + d * c.control2.y + e * c.end.y };
}
} // namespace t618::gui::HitCurves
