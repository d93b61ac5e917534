#pragma once
// Whether the kernels with 16 float lanes run: the processor must have them, and they may be
// turned off (tests do, to compare them with the narrower kernels other machines run). Detectors
// ask once, when they are built; grain writing asks at every grain.

namespace varnok_audio
{

bool wideVectorsInUse() noexcept;

// Off, what asks from now on uses the narrower kernels; on, the widest the processor has.
void allowWideVectors(bool allowed) noexcept;

} // namespace varnok_audio
