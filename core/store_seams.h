// What the store needs of subsystems built later, and, for the value module, the store's own
// operations it calls. The stand-ins of the later subsystems are in core/store_seams_stub.cpp.
#pragma once
#include <cstdint>
#include "core/load.h"
#include "core/release.h"
#include "core/store.h"
#include "core/value.h"

// Classes: the definition line of a class by its name (quiet 1: no error when there is none).
quax* class_find(int quiet, quax* name);
// Source files: marks changed the source file of the method text a record belongs to.
void class_mark_file_changed(quax* record);
// Indexed fields (lang/indexfield.h): 'a' adds the keys of a newly stored object, 'c' replaces those of elements
// changed since the stored copy, 'd' removes the keys of the stored copy.
void rule_update_object_keys(char mode, quax* object);
// Break points: removes every line break point of the text of a line.
void run_remove_break_points(quax* line);
// Input fields: the recorded line insertions of fields showing a text are replayed.
void inp_replay_inserts(quax* text);
// Held lines (lang/frame.h): a line kept through memory flushes, found again through its record.
int run_hold_line(quax* line);
quax* run_held_line(int hold);
void run_release_line(int hold);
