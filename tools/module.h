/* What the language-written modules (the editor keys, the debugger) read through the C interface
 * as their translated methods would: the current window and its members, the global structure,
 * and conditions and texts as the language judges them. */
#pragma once
#include <strings.h>
#include "include/quax.h"

/* The current window (Win:Ptr) and its members. */
inline quaxptr mod_win() { return qcall("win", "ptr", EOL); }
inline quaxptr mod_get(const char* member) { return qgetqptr(mod_win(), member); }
inline int32_t mod_int(const char* member) { return qtoi(mod_get(member)); }
inline void mod_put(const char* member, quaxptr v) { qputqptr(mod_win(), member, v); }
/* A member of the global structure (Quax:Global, also Mem:Ptr). */
inline quaxptr mod_global(const char* member) { return qgetqptr(qcall("quax", "global", EOL), member); }

/* A condition as the language judges one: null, the integer 0 and an empty text are false. */
inline bool mod_holds(quaxptr v) { return v && qmemptr(v); }
/* A text compared as the language compares texts: without regard to case. */
inline bool mod_is(quaxptr v, const char* text) {
    const char* s = v ? qtos(v) : nullptr;
    return s && strcasecmp(s, text) == 0;
}

/* The true value: the answer of a handled key. */
inline quaxptr mod_true() { return itoq(ok); }
