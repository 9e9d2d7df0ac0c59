// A text in memory made of the given lines, for tests; gives its top line.
#pragma once
#include <initializer_list>
#include "lang/text.h"

inline quax* text_of(std::initializer_list<const char*> lines) {
    quax* top = nullptr;
    for (const char* l : lines) {
        quax* line = text_append_line(l, top);
        if (!top) top = line;
    }
    return top;
}
