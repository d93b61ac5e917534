#pragma once
// The identifiers of the twelve host parameters, in registration order: what hosts automate by,
// what a saved state stores beside each value, and what the render host's --param takes. Saved
// projects hold them, so they never change.

namespace parameter_ids
{

inline constexpr const char* a4frequency = "a4frequency";
inline constexpr const char* pitchShift = "pitchShift";
inline constexpr const char* pitchTranspose = "pitchTranspose";
inline constexpr const char* formantCorrection = "formantCorrection";
inline constexpr const char* formantShift = "formantShift";
inline constexpr const char* correctionAmount = "correctionAmount";
inline constexpr const char* transitionTime = "transitionTime";
inline constexpr const char* retuneSpeed = "retuneSpeed";
inline constexpr const char* pitchTolerance = "pitchTolerance";
inline constexpr const char* timeTolerance = "timeTolerance";
inline constexpr const char* forcedScaleRoot = "forcedScaleRoot";
inline constexpr const char* forcedScaleIndex = "forcedScaleIndex";

} // namespace parameter_ids
