// A running interpreter in memory: the arena, the caches and the standard words, the program's
// job with its first frame, and methods held as texts in memory. What the program says and the
// error boxes it would show are collected.
#pragma once
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include "core/arena.h"
#include "core/cache.h"
#include "core/error.h"
#include "core/job.h"
#include "core/line.h"
#include "core/runstate.h"
#include "core/value.h"
#include "lang/eval.h"
#include "lang/frame.h"
#include "lang/text.h"

// What Quax:Say and Quax:Show wrote into the program's window since it was last cleared.
std::string interp_said();
void interp_clear_said();
extern std::string interp_boxes; // "Error n: message|" per unanswered error

struct Interp : ::testing::Test {
    void SetUp() override;
    void TearDown() override;
    // A method text of the given lines; its header names class and method.
    quax* method(std::initializer_list<const char*> lines);
    // Runs a text as Quax:Do does; its result as text ("~" for null).
    std::string run(const char* text);
    // The value of a local of the first frame as text ("~" for null).
    std::string local(const char* name);
};
std::string interp_text(quax* v);
// The message of the first error box ("Error n: message"), without the line shown under it.
std::string first_box();
