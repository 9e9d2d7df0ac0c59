// The C interface of translated methods, as the system defines it.
//
// A translated method enters through qfnc, which pushes a frame holding its parameters, and
// leaves through qbye; in between it calls built-ins and language methods by name (qcall),
// evaluates operators exactly as the interpreter would (qmath, qmath_unary), declares locals
// (qnew, qnewc) and builds text blocks (qtextalloc). They work on the interpreter's own frames
// and operand stacks, so interpreted and translated methods call each other freely. Translated
// code includes include/quax.h, whose templates collect the arguments and call the value-array
// forms below.
#pragma once
#include <cstdint>
#include "core/value.h"

extern "C" {
void qfnc(const char* class_name, const char* method, ...);
quax* qbye(quax* v);
// The values are the arguments, first first.
quax* qcall_values(const char* class_name, const char* method, quax* const* values, int count);
// values[0] ops[0] values[1] ... ; count values and count - 1 operators.
quax* qmath_values(quax* const* values, const char* const* ops, int count);
quax* qmath_unary(const char* op, quax* v);
void qnew(quax* variable, const char* name);
void qnewc(quax* variable, const char* name, const char* class_name);
void qtextalloc(quax* value, const char** lines);
void qtextfree(quax* value);
// The qtoi of translated code: 32 bits (include/quax.h maps the name).
int32_t qtoi32(quax* v);
}

// The frames were loaded again after a memory flush: the anchors of translated locals are pointed
// at the current job's frames where they now lie.
void cif_frames_reloaded();
