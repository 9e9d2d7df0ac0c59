// The store built-ins of the default class: delete a value, write it to the current data file,
// copy it into memory, and set or clear the record-locked mark that instances sharing a data
// file use to reserve a record. Each takes the one language argument and returns a value.
#pragma once
#include "core/value.h"

quax* quax_builtin_del(quax* a);    // Quax:Del: null, always
quax* quax_builtin_write(quax* a);  // Quax:Write: the stored value; the argument receives it too
quax* quax_builtin_dup(quax* a);    // Quax:Dup: a copy held in memory of a record; else the value
quax* quax_builtin_lock(quax* a);   // Quax:Lock: true when the mark was set now, else null
quax* quax_builtin_unlock(quax* a); // Quax:Unlock: true when the mark was cleared now, else null
