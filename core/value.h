// The value quax: the one 10-byte value of the language and of the C interface.
//
// Bytes 0-7 hold the data (int32, double, up to 7 characters and their zero, a farptr to a heap
// value, or a record_address), byte 8 the size, byte 9 the kind flags. This module makes values
// (inline or as heap values, short ones shared through the string cache), resolves references
// and member references to the records they stand for, copies, compares and converts them, and
// owns the standard words and the number syntax of the language.
//
// A heap value is a tagged far buffer whose first 10 bytes are a quax with QK_ALLOCATED set; for a
// size of 9 or more its payload (a text and its zero, or a 32-byte line record) starts at byte 10.
// Heap values are shared: never change one in place after it has been made.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include "core/arena.h"

enum : uint8_t {
    QK_TEXT = 0x01,
    QK_RECORD = 0x02,
    QK_SUB = 0x04, // with QK_NUMBER: integer; with QK_TEXT: no capitals; with QK_RECORD: array block
    QK_NUMBER = 0x08,
    QK_INDIRECT = 0x10,
    QK_STORED = 0x20,
    QK_ALLOCATED = 0x40,
    QK_PERMANENT = 0x80,
};
// The kind bits that equality and hashing look at.
inline constexpr uint8_t QK_IDENTITY = 0x1F;
// Common kind bytes.
inline constexpr uint8_t QK_INT = QK_NUMBER | QK_SUB;    // 0x0C
inline constexpr uint8_t QK_DOUBLE = QK_NUMBER;          // 0x08
inline constexpr uint8_t QK_LOWER_TEXT = QK_TEXT | QK_SUB; // 0x05

// Size byte of a loaded record (the line record that follows the header) and the base of member
// references: 33 + n names entry n - 1 of the structure referred to, 33 the structure itself.
inline constexpr uint8_t QS_RECORD = 32;
inline constexpr uint8_t QS_MEMBER_BASE = 33;
inline constexpr uint32_t VAL_HEADER = 10; // the payload of a long heap value starts here

#pragma pack(push, 1)
struct quax {
    uint8_t data[8];
    uint8_t size;
    uint8_t kind;
};
// A stored reference: first block, line within a text (0 = the record itself), file number
// (0 = the job's current file, 1 = the swap file, 2 and up = data files).
struct record_address {
    int32_t block;
    uint16_t line;
    int16_t file;
};
#pragma pack(pop)
static_assert(sizeof(quax) == 10);
static_assert(offsetof(quax, size) == 8 && offsetof(quax, kind) == 9);
static_assert(sizeof(record_address) == 8);

// Field access without aliasing trouble.
inline int32_t q_int(const quax* q) { int32_t v; std::memcpy(&v, q->data, 4); return v; }
inline double q_double(const quax* q) { double v; std::memcpy(&v, q->data, 8); return v; }
inline farptr q_far(const quax* q) { farptr v; std::memcpy(&v, q->data, 4); return v; }
inline void q_set_far(quax* q, farptr f) { std::memcpy(q->data, &f, 4); }
inline record_address q_addr(const quax* q) { record_address a; std::memcpy(&a, q->data, 8); return a; }
inline void q_set_addr(quax* q, const record_address& a) { std::memcpy(q->data, &a, 8); }
inline bool q_is_null(const quax* q) { return !q || (q->size == 0 && q->kind == 0); }
// The heap value that bytes 0-3 point to (null for 0 and the all-ones mark).
inline quax* q_target(const quax* q) { return far_as<quax>(q_far(q)); }
inline bool q_is_heap(const quax* q) { return (q->kind & (QK_ALLOCATED | QK_PERMANENT)) != 0; }
inline bool q_is_record(const quax* q) { return (q->kind & QK_RECORD) != 0; }
inline bool q_is_int(const quax* q) { return (q->kind & QK_INT) == QK_INT && !(q->kind & QK_TEXT); }
inline bool q_is_double(const quax* q) {
    return (q->kind & (QK_NUMBER | QK_SUB | QK_TEXT | QK_RECORD)) == QK_NUMBER;
}
inline bool q_is_text(const quax* q) { return (q->kind & QK_TEXT) != 0; }
// The characters of a long heap value (its payload).
inline char* q_payload(quax* q) { return reinterpret_cast<char*>(q) + VAL_HEADER; }

// --- The standard words: permanent values made once while the caches are built -----------------
enum std_word : int {
    std_true, // "1": the true value that built-ins without a result return
    std_hash,
    std_key,
    std_quax, // the default class
    std_class,
    std_parent,
    std_else,
    std_fnc,
    std_prc,
    std_esc_key,
    std_count
};
extern quax* std_words[std_count];
inline quax* val_true() { return std_words[std_true]; }
inline quax* val_word(std_word w) { return std_words[w]; }
void val_init_standard_words();

// --- Making values -------------------------------------------------------------------------------
// A heap value of the size and kind (QK_ALLOCATED added). Size 8 or less: shared through the string
// cache when a source is given. Above 8: size + 10 bytes with the payload at byte 10; with
// QK_INDIRECT bytes 0-3 point to the value itself; not cached.
quax* val_alloc(uint8_t size, uint8_t kind, const char* tag, const void* source);
// Releases a heap value (a record's characters and entry array first). Null is ignored.
void val_free_heap(quax* v);
// The value of a text: null, a number (with numbers_recognised), a short or long text, or for 255
// characters and more a one-line text. With numbers_recognised the word is lowered, in a copy.
quax* val_from_text(const char* text);
extern "C" quax* stoq(const char* text);
// A permanent word; a long text is stored in the swap file.
quax* val_intern_word(const char* text);
extern "C" quax* itoq(int32_t n);
// 0 gives null (the destination zeroed); otherwise an integer in the destination or a new heap value.
quax* val_set_int(int32_t n, quax* dest);
extern "C" quax* ftoq(double d);
// 0.0 gives null; a whole number inside the int32 range goes to val_set_int; else a double.
quax* val_set_double(double d, quax* dest);
// A text of exactly length characters, cut or filled with fill. Length 0 (or outside 1..254): null.
extern "C" quax* spadtoq(int16_t length, char fill, const char* text);
// A text of lines split at CR and LF (a run of them is one break); gives the first line.
quax* val_split_lines(const char* text);
// Copies a value into 10 bytes; a value of size above 8 becomes the text of its first 7 characters.
void val_copy_inline(quax* dest, const quax* v);

// --- Number syntax -------------------------------------------------------------------------------
// 1 when the text is no number: optional sign, digits, at most one ".", at most one "e+"/"E+".
int val_not_number(const char* text);
// 'i' for a text shorter than 10 characters without "."; otherwise 'f'.
char val_number_kind(const char* text);
// The scan of val_from_text: util_scan_word, with the number syntax folded into bit 0x8000.
uint16_t val_classify_text(char* text, bool lower);

// --- Reading values ------------------------------------------------------------------------------
// The value a value stands for: follows indirections, references (record cache, then the loader)
// and member references. Null for a null value, integer 0, an empty text or an empty reference.
quax* val_resolve(quax* v);
// options: 'n' step into a one-value holder, 'a' follow into array element blocks, 'c' mark every
// record passed as changed. Sets val_member_holder and val_last_member on the way.
quax* val_resolve_member(const char* options, quax* v);
quax* val_resolve_shallow(quax* v);
// The loaded record of a record value, or null.
quax* val_get_record(quax* v);
// Copies v into dest; a record value gets the size byte n + 33.
void val_make_member_ref(uint8_t n, const quax* v, quax* dest);
extern "C" quax* qmemptr(quax* v);
// The C text of a value itself (not resolved); numbers are written to one static buffer.
char* val_get_text(quax* v);
extern "C" char* qtos(quax* v);
// The text of a value (qtos) as a string of its own, empty for null: safe to keep while qtos's
// shared buffer is written again.
std::string val_text_string(quax* v);
// The integer of a value: 0 for null, an integer itself, else read from its text (saturated at the
// int32 limits). qtoi gives the low 16 bits, signed.
int32_t val_get_int(quax* v);
extern "C" int16_t qtoi(quax* v);
double val_get_double(quax* v);

// The way the last member resolution took, and the no-follow flag.
extern quax* val_member_holder; // the last record stepped through
extern quax* val_last_member;   // the last member value reached
extern bool val_no_follow;

// --- Copying and comparing -----------------------------------------------------------------------
// 8 data bytes, the size and the kind without QK_ALLOCATED and QK_PERMANENT; a null source zeroes.
extern "C" void quaxcpy(quax* dest, const quax* src);

// Results handed back from local copies: a few slots, so that each outlives the routine that
// made it while the caller copies it in turn. Each module that hands such results back keeps a
// ring of its own. A null value is handed back as a null pointer.
struct val_result_ring {
    quax slots[16];
    unsigned next = 0;
    quax* keep(quax* v);
};
// Copies a record address; a null source zeroes the destination.
void rec_copy_address(void* dest, const void* src);
// 1 when data, size and kind bits 0x01-0x10 are equal; null pointers equal null values.
int val_equal(const quax* a, const quax* b);
// Assignment: to the member a record destination names; a replaced text is deleted unless held.
extern "C" void qcpy(quax* dest, quax* v);
extern "C" void qnearcpy(quax* dest, quax* v);
