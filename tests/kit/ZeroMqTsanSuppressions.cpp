// Built-in ThreadSanitizer suppressions for test programs that use ZeroMQ. The system's libzmq is
// not instrumented, so the sanitizer cannot see how its threads hand data to each other and
// reports races inside it; reports from our own code are kept.

extern "C" const char* __tsan_default_suppressions()
{
    return "called_from_lib:libzmq.so\n"
           "race:libzmq.so\n";
}
