// A hook through which tests answer the events the system fires by name (event_do), before any
// registration is asked; null in a real run. It stays until the tests of error reporting and of
// the job slots register real handler classes instead.
[[gnu::weak]] bool (*event_stub_handler)(const char* method, const char* type) = nullptr;
