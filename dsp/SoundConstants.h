#pragma once

namespace t618::dsp
{
namespace sound
{
// Fixed drives of the colour stages. Kept in one place so tests and presets
// sound the same on every build.

// Voicing at or below 0 leaves the staged cubic units idle: the default voicing is the drive cell's gain law alone.
constexpr float kVoicingStagedDriveFloor = 0.0f;

// Full voicing blends a quarter of the cubic clip into a signal that sits 18 dB down: thicker, never a fuzz.
constexpr float kVoicingStagedDriveCeiling = 0.25f;

// Half-blended cubic on the parallel copy; the copy returns 65 dB down, so only its harmonics are heard.
constexpr float kParallelStagedDrive = 0.5f;

// Light cubic blend in the output pair: about +0.5 dB of small-signal gain, mostly upper-level grit.
constexpr float kOutputCubicDrive = 0.05f;

// The fold's small-signal gain is close to 1, so a tenth of it adds even harmonics without a level jump.
constexpr float kOutputFoldDrive = 0.1f;

// Output quad amount: a faint branch difference, with its 2.5 dB-per-unit level drop held to 0.1 dB.
constexpr float kOutputQuadAmount = 0.04f;
} // namespace sound
} // namespace t618::dsp
