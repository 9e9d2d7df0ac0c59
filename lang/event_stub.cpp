// Stand-in for events until they are built: a fired event is answered by the one handler that
// was set here (none by default), so nobody answers.
#include <cstddef>

[[gnu::weak]] bool (*event_stub_handler)(const char* method, const char* type) = nullptr;

[[gnu::weak]] bool event_do(const char* method, const char* type) {
    return event_stub_handler && event_stub_handler(method, type);
}
[[gnu::weak]] bool event_do_error(const char* method) { return event_do(method, "error"); }
