// Events: registrations per job and global, and their dispatch.
//
// A class registers for an event type at a stack level (Event:Add); Event:Do (method, type) runs
// the method of that name in the newest registration of the job whose class answers it, then in
// the global registrations, then the newest registration's method "else" (which receives the
// method name), then the older registrations of the job in the same way. A handler answers with a
// value that is not null. A registration with a null class ends the search after the globals.
// Registrations live in near buffers ("EventStack"), one list per job slot and one global list.
#pragma once
#include <cstdint>
#include "core/value.h"

struct event_record {
    int16_t level;       // the stack depth the registration belongs to
    quax type;           // the event type, lower case
    quax cls;            // the handling class, lower case; null: no handler follows
    event_record* next;  // older
};

quax* event_builtin_add(quax* cls, quax* type, quax* level); // Event:Add
quax* event_builtin_del(quax* type);                         // Event:Del
quax* event_builtin_do(quax* method, quax* type);            // Event:Do
// The record's class when it registers for the type and answers the method; else null.
quax* event_handler_class(event_record* e, quax* method, quax* type);
// Runs one handler: kind 't' for a trace event; arg, when given, is the method's one argument.
quax* run_event_method(char kind, quax* method, quax* cls, quax* arg = nullptr);
void event_release();
// The global list (registrations with a negative level).
extern event_record* event_global;

// The system's own firing of events by name.
quax* event_fire(const char* method, const char* type);
bool event_do(const char* method, const char* type);
bool event_do_error(const char* method);
void event_add_global(const char* class_name, const char* type);
