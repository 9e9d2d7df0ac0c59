// The built-in table: registration of built-in methods and classes, and lookup.
//
// Every built-in (method name, argument count, class or none, handler) and every declared class
// (a one-line declaration "class:name element ...") is an entry of the procedure cache ('p'),
// which is thereby the built-in table. The same table caches the method texts found in the data
// files, so built-ins, declared classes and methods are found by one hashed lookup.
//
// An entry is four 32-bit fields: key, class word, method word, payload. The cache compares the
// key without its lowest byte, the class word and the method word; a hit gives back the stored
// key and payload. The identity of a word is the farptr of its one interned copy.
//   built-in     key: the window of "fnc" (its farptr with the lowest byte cleared) + count + 1;
//                class: identity of the class name (0 for a classless word) + REG_BUILTIN;
//                method: identity of the method name; payload: handler number (see below).
//   class        key: the window of "fnc" + 1; class: identity of "class" + REG_CLASS;
//                method: identity of the class name; payload: farptr of the declaration line.
//   method       key: the method window (the 256 key values after the window of "fnc") + 1;
//                class: identity of the lower-cased class name + file number; method: identity
//                of the lower-cased method name; payload: farptr of the stored text, or 0.
// The kind travels in the low bits of the class word: the data of two buffers lie at least 35
// bytes apart (a 24-byte header, a 10-byte value and a guard byte), so an identity plus a number
// below 16 is never another identity, and a built-in of the class "class" never meets a declared
// class of its name. The method window never equals the window of "fnc" whatever the words'
// addresses, so the memory flush (which keeps the entries keyed in the window of "fnc") always
// drops method entries and a method entry never answers a built-in lookup.
//
// Handlers live outside the arena: the payload of a built-in is its number in the handler list
// plus 1. A handler takes as many quax pointers as its registered count (0 to 10), first argument
// first, and returns a quax pointer or null; a handler with nothing to give returns val_true().
#pragma once
#include <cstdint>
#include <type_traits>
#include <utility>
#include "core/arena.h"
#include "core/value.h"

// The stored form of a handler: a function of `count` quax pointers, cast to one type.
using builtin_handler = void (*)();
inline constexpr int BUILTIN_MAX_ARGS = 10;

#pragma pack(push, 1)
struct registration_record {
    uint32_t key;
    uint32_t class_word;
    uint32_t method_word;
    uint32_t payload;
};
#pragma pack(pop)
static_assert(sizeof(registration_record) == 16);

// The kind of a table entry, added to its class word.
enum reg_kind : uint32_t { REG_BUILTIN = 0, REG_CLASS = 1 };
// Method entries are cached for file numbers below this (see the kind above).
inline constexpr int16_t REG_METHOD_FILES = 16;

// What a lookup gives back.
struct builtin_hit {
    builtin_handler handler;
    int16_t count;    // the registered argument count
    uint32_t number;  // the handler's number (for builtin_name)
};

// Registers, in this order, the hotkey, editkey and debugger modules and then the core.
extern "C" void qmethodload();
// Declares the four core classes and registers the core built-ins.
extern "C" void qinterpreterload();
// A built-in: both names interned as permanent lower-case words. The handler takes count
// arguments. Registration does not look for an existing entry.
extern "C" void define_function(const char* method, int count, const char* class_name,
                                builtin_handler handler);
// 1 when a word of exactly this text is interned; otherwise it is interned and the result is 0.
extern "C" int qdefined(const char* text);
// A class from its one-line declaration ("class:name element parent:other ...").
extern "C" void define_class(const char* declaration);

// Registers a handler with the argument count its type declares.
template <typename... A> void define_builtin(const char* method, const char* class_name,
                                             quax* (*handler)(A...)) {
    static_assert(sizeof...(A) <= BUILTIN_MAX_ARGS && (std::is_same_v<A, quax*> && ...));
    define_function(method, sizeof...(A), class_name, reinterpret_cast<builtin_handler>(handler));
}

// Finds a built-in by class (absent: a classless word) and method, without regard to case. Only
// words already interned as permanent can match. 1 and *out filled on a hit, else 0.
int builtin_lookup(quax* class_value, quax* method_value, builtin_hit* out);
// Runs a handler with its registered count of arguments (missing ones are null).
quax* builtin_call(const builtin_hit* hit, quax* const* args, int given);
// The handler of a number that a lookup gave (a prepared line keeps the 4-byte number in place
// of the handler): 1 and *out filled, or 0 for a number never given.
int builtin_from_number(uint32_t number, builtin_hit* out);
// "Class:Method" of a registered handler, or null.
const char* builtin_name(uint32_t number);
// The number of built-ins registered.
uint32_t builtin_count();
// The declaration line of a class declared with define_class, or null.
quax* class_find_declared(quax* name);
// The text of a method of a class in the job's current record file, through the table: a miss
// asks the data file's method index once and remembers the answer (null included).
quax* method_lookup(quax* class_value, quax* method_value);
// Forgets every method entry (found or missing). The method index of a data file changed.
void method_forget_cached();
// The error of a built-in whose handler is not built yet (712 naming it); gives null.
quax* builtin_pending(const char* name);

// What method_lookup asks of the data file's method index: the stored text of class:method (both
// lower-case words) in the current record file, or null.
quax* method_store_find(quax* class_value, quax* method_value);
// The language-written modules (tools/): each registers its classes and methods once.
void define_hotkey();
void define_editkey();
void define_debugger();
