/* quax.h: what a translated Quax program is compiled against.
 *
 * A translated method is a C++ function that takes and returns pointers to values. It enters
 * through qfnc, leaves through qbye, calls built-ins and language methods by name with qcall,
 * evaluates operators with qmath and declares locals with qnew and qnewc. Where a value is
 * expected a text literal may stand, followed by a 0 as the translator writes it; qcall and
 * qmath tell it from a value pointer by its type and skip the 0. Both argument lists end with EOL.
 *
 * A typedef cannot share the name of its struct in C++, so the pointer type the generated text
 * calls `quax` is spelled `quaxptr` here (`quaxnear` as well); `struct quax` is the value.
 */
#pragma once
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct quax {
    uint8_t data[8];
    uint8_t size;
    uint8_t kind;
};
#pragma pack(pop)
static_assert(sizeof(quax) == 10);

typedef struct quax* quaxptr;
typedef struct quax* quaxnear;
/* The translator writes text blocks as «unchar *qtxt[]={"...",...}»: string literals are constant
 * characters, so unchar is too. */
typedef const char unchar;
typedef char* string;

/* The calling conventions of the original platform mean nothing here. */
#ifndef far
#define far
#endif
#ifndef pascal
#define pascal
#endif
#ifndef near
#define near
#endif
#ifndef _fastcall
#define _fastcall
#endif
#ifndef cdecl
#define cdecl
#endif

/* null stands for every null pointer the generated text passes: values and the command line. */
#define null nullptr
#define ok 1

extern "C" {
extern uint8_t quax_return_tf;   /* set: every method returns at once */
extern struct quax qswitchvalue; /* the value a Switch compares its Case values with */
extern uint16_t qwin_hInstance; /* quaxwin only */
extern const char* qspacestr;
extern quaxptr qescptr;
extern quaxptr qkeyptr;

/* Values */
quaxptr stoq(const char* text);
quaxptr itoq(int32_t n);
quaxptr ftoq(double d);
quaxptr spadtoq(int16_t length, char fill, const char* text);
char* qtos(quaxptr v);
int16_t qtoi(quaxptr v);
/* Translated code reads integers in 32 bits, as the interpreter does, so a loop bound above
 * 32767 ends: the qtoi it writes is this one. */
int32_t qtoi32(quaxptr v);
#define qtoi(v) qtoi32(v)
quaxptr qmemptr(quaxptr v);
void quaxcpy(quaxptr dest, const struct quax* src);
void qcpy(quaxptr dest, quaxptr v);
void qnearcpy(quaxptr dest, quaxptr v);
uint8_t qfarheapcheck(int16_t k_wanted);

/* Methods */
void qfnc(const char* class_name, const char* method, ...);
quaxptr qbye(quaxptr v);
quaxptr qcall_values(const char* class_name, const char* method, quaxptr const* values, int count);
quaxptr qmath_values(quaxptr const* values, const char* const* ops, int count);
quaxptr qmath_unary(const char* op, quaxptr v);
void qnew(quaxptr variable, const char* name);
void qnewc(quaxptr variable, const char* name, const char* class_name);
void qtextalloc(quaxptr value, const char** lines);
void qtextfree(quaxptr value);
int qfortest(int32_t value, int32_t end, int32_t step);

/* Elements of structures */
quaxptr qgetqptr(quaxptr structure, const char* name);
void qputqptr(quaxptr structure, const char* name, quaxptr value);

/* Registration of a module's classes and methods */
int qdefined(const char* text);
void define_class(const char* declaration);
void define_function(const char* method, int count, const char* class_name, void (*handler)());
void qinterpreterload();
void qmethodload();
}

/* define_function as the translator writes it: class, method, the method's function, its count. */
template <typename... A>
inline void define_function(const char* class_name, const char* method, quaxptr (*handler)(A...), int count) {
    define_function(method, count, class_name, reinterpret_cast<void (*)()>(handler));
}

/* The language-written modules and the run of a program. */
void define_hotkey();
void define_editkey();
void quaxinit(int argc, char** argv, const char* arguments);
int quaxbye();

/* The end of the arguments of qcall and qmath: a type of its own, so no value is mistaken for it. */
struct quax_eol {};
inline constexpr quax_eol EOL{};

namespace quax_args {
/* Room for n arguments: each one gives at most one value or one operator, so none is dropped. */
template <int n> struct list {
    static constexpr int most = n > 0 ? n : 1;
    quaxptr values[most] = {};
    const char* ops[most] = {};
    int count = 0;     // values
    int nops = 0;      // operators (qmath)
    bool math = false; // alternate value, operator, value ...
    bool want_op = false;
    bool skip_zero = false; // a text literal was given: the 0 after it is no argument
    bool done = false;
};
template <int n> inline void value(list<n>& a, quaxptr v) {
    if (a.done) return;
    if (a.math && a.want_op) { /* a value where an operator belongs ends the list */
        a.done = true;
        return;
    }
    if (a.count < a.most) a.values[a.count++] = v;
    a.want_op = a.math;
}
template <int n> inline void add(list<n>& a, quax_eol) { a.done = true; }
template <int n> inline void add(list<n>& a, quaxptr v) {
    a.skip_zero = false;
    value(a, v);
}
template <int n> inline void add(list<n>& a, const char* s) {
    if (a.done) return;
    if (a.math && a.want_op) {
        if (a.nops < a.most) a.ops[a.nops++] = s;
        a.want_op = false;
        a.skip_zero = false;
        return;
    }
    value(a, s ? stoq(s) : null);
    a.skip_zero = true;
}
template <int n> inline void add(list<n>& a, char* s) { add(a, static_cast<const char*>(s)); }
template <int n> inline void add(list<n>& a, long k) {
    if (a.done) return;
    if (a.skip_zero && k == 0) {
        a.skip_zero = false;
        return;
    }
    a.skip_zero = false;
    if (a.math && a.want_op && k == -1) { /* -1 in an operator position ends the list too */
        a.done = true;
        return;
    }
    value(a, null); /* a literal 0 (NULL) where a value belongs: null */
}
template <int n> inline void add(list<n>& a, int k) { add(a, static_cast<long>(k)); }
template <int n> inline void add(list<n>& a, std::nullptr_t) { add(a, static_cast<quaxptr>(nullptr)); }
} // namespace quax_args

/* qcall(class, method, values..., EOL): a built-in or a language method by name. */
template <typename... A> quaxptr qcall(const char* class_name, const char* method, A... args) {
    quax_args::list<sizeof...(A)> a;
    (quax_args::add(a, args), ...);
    return qcall_values(class_name, method, a.values, a.count);
}

/* qmath(value, "op", value, ..., EOL): an expression evaluated as the interpreter would. */
template <typename... A> quaxptr qmath(A... args) {
    quax_args::list<sizeof...(A)> a;
    a.math = true;
    (quax_args::add(a, args), ...);
    return qmath_values(a.values, a.ops, a.count);
}
