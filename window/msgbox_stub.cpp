// Stand-in for message boxes until they are built: the title and the text go to stderr and the
// box answers as its first button ("ok", "yes") would.
#include <cstdio>

[[gnu::weak]] int msg_box_text(const char* title, const char* text, const char*) {
    std::fprintf(stderr, "%s\n%s\n", title ? title : "", text ? text : "");
    std::fflush(stderr);
    return 1;
}
