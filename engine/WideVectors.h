#pragma once
// Whether the kernels with 16 float lanes run: the processor must have them, and they may be
// turned off (tests do, to compare them with the narrower kernels other machines run). Objects
// ask once, when they are built.

namespace varnok_audio
{

bool wideVectorsInUse() noexcept;

// Off, objects built from now on use the narrower kernels; on, they use the widest the
// processor has.
void allowWideVectors(bool allowed) noexcept;

} // namespace varnok_audio
