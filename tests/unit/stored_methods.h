// A stand-in for the method index of the data files, for tests of the built-in table and of
// method lookup: (class, method) → text as the test fills it, and the classes asked, in order.
// Include it in one file of a test program: it replaces the lookup of stored method texts.
#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>
#include "core/value.h"

static std::map<std::pair<std::string, std::string>, quax*> stored_methods;
static std::vector<std::string> searched;
quax* method_store_find(quax* class_value, quax* method_value) {
    searched.push_back(qtos(class_value));
    auto it = stored_methods.find({qtos(class_value), qtos(method_value)});
    return it == stored_methods.end() ? nullptr : it->second;
}
