#pragma once
// The single-producer single-consumer queue (readerwriterqueue) of every audio-thread carrier;
// include it, never the library header, so every use sees the same annotations.
// The queue orders its slots with fences, which ThreadSanitizer does not model; it carries
// happens-before annotations for that case but enables them only where the compiler reports the
// sanitizer through __has_feature, which GCC 12 lacks. They are enabled here for GCC as well.

#if defined(__SANITIZE_THREAD__) && ! defined(AE_TSAN_ANNOTATE_RELEASE)
namespace moodycamel
{
inline int ae_tsan_global;
} // namespace moodycamel
extern "C" void AnnotateHappensBefore(const char*, int, void*);
extern "C" void AnnotateHappensAfter(const char*, int, void*);
#define AE_TSAN_ANNOTATE_RELEASE()                                                                                     \
    AnnotateHappensBefore(__FILE__, __LINE__, static_cast<void*>(&::moodycamel::ae_tsan_global))
#define AE_TSAN_ANNOTATE_ACQUIRE()                                                                                     \
    AnnotateHappensAfter(__FILE__, __LINE__, static_cast<void*>(&::moodycamel::ae_tsan_global))
#endif

#include <readerwriterqueue/readerwriterqueue.h>
