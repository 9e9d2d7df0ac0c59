// Byte, text and number utilities, and the two hashes of the caches.
//
// Every routine accepts null pointers without failing and allocates nothing: they sit on the hot
// path of the interpreter. Case folding is mostly by clearing bit 0x20 of every byte (not only of
// letters), the way the language compares class, method and key names.
#pragma once
#include <cstdint>

struct quax;

// Bytes
void util_fill_bytes(void* buffer, uint8_t byte, uint32_t count);
// Overlap-safe; count must be 1..32767. A null source fills the destination with zeroes.
void util_move_bytes(void* dest, const void* source, uint32_t count);
// -1, 0 or 1 over count unsigned bytes.
int util_compare_bytes(const void* a, const void* b, uint32_t count);
// Reverses four bytes in place, so index keys sort by number.
void util_swap_bytes4(void* buffer);

// Texts (zero-terminated)
uint32_t util_text_length(const char* text);
void util_copy_text(char* dest, const char* source);
// At most size - 1 characters, always terminated.
void util_copy_text_max(char* dest, const char* source, uint32_t size);
void util_append_text(char* dest, const char* source);
void util_lower_text(char* text);
void util_upper_text(char* text);
// 0 when equal folding every byte with AND 0xDF; callers use it as an equality test.
int util_compare_text_nocase(const char* a, const char* b);
char* util_find_char_nocase(const char* text, char c);
char* util_find_text_nocase(const char* text, const char* pattern);
// Cuts trailing blanks in place; gives the first character that is not a blank.
char* util_trim_blanks(char* text);
int util_is_separator(uint8_t c);
// Lower-cases, then raises the first letter of every word. Null gives 0; else the text.
char* util_capitalize_words(char* text);
// Low byte: the character count; 0x4000: an A-Z seen (never with lower set, which lowers in
// place); 0x8000: a character that cannot belong to a number.
inline constexpr uint16_t SCAN_CAPITAL = 0x4000;
inline constexpr uint16_t SCAN_NOT_NUMBER = 0x8000;
uint16_t util_scan_word(char* text, bool lower);

// Numbers
int16_t util_clamp(int16_t value, int16_t low, int16_t high);
// The decimal number a text begins with (blanks, a sign, digits, a point, an exponent), 0.0 when
// it begins with none. Only decimal forms count: "inf", "nan" and hexadecimal are no numbers.
double util_read_double(const char* text);
// A random integer between a and b inclusive, bounds in either order, computed in 64 bits.
int32_t util_random_range(int32_t a, int32_t b);
// Quax:Sound's tone: sounds at the frequency (hertz) for the duration (milliseconds) and waits
// for it; a duration of 0 or less makes no sound. Gives the true value. Each program has its form
// (dos/tone.cpp, window/win/tone.cpp).
quax* util_play_tone(int32_t frequency, int32_t duration);
// The run time's random numbers, 0..32767.
void util_random_seed(uint32_t seed);
int util_random();

// Hashes (16-bit, wrapping)
uint16_t util_hash_bytes(const void* buffer, uint32_t length);
uint16_t util_hash_value(const quax* q);
