// Time: the date and time read into members of a structure, with texts formatted by pictures the
// structure itself may carry; the clock set from such a structure; the tick counter.
//
// Time:Get writes "year", "month", "day", "dow" (0 = Sunday), "hour", "minute", "second", then
// "ampm" (the member "A1" or "A2", default "am" and "pm"), "12hour" and "smonth" (the member
// "M1".."M12", default the English name), then three texts expanded from pictures: "stime" from
// "stformat" (default "h:mm a"), "ndate" from "ndformat" (default "m/d/y") and "sdate" from
// "sdformat" (default "m d, yyyy"). The year of the dates is moved by the member "yoff".
//
// A picture is read letter by letter; a letter after '_' is read in its place (and the '_' pads a
// number with blanks). Runs of one letter make numbers, their length the width:
//   stime  h (H: 24-hour) hour, m minute, s second; a (A: upper case) the "ampm" text
//   ndate  m month, d day, y year             sdate  m (M: upper case) the month's name, d, y
// Every other character is written as it stands; "__" writes one '_'. The expansion stops once
// 40 characters are written, after the piece it is writing.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include "core/value.h"

inline constexpr int TIME_RUN_MAX = 5;         // characters of one run of a letter
inline constexpr size_t TIME_PICTURE_STOP = 40; // characters after which the expansion stops

// What the pictures are filled from.
struct time_values {
    int hour, hour12, minute, second;
    int day, month, year; // year: the year of the dates ("yoff" added)
    std::string ampm, month_name;
};

// The three pictures.
enum time_picture : char { TIME_STIME = 's', TIME_NDATE = 'n', TIME_SDATE = 'd' };

// Copies into run (TIME_RUN_MAX + 1 bytes) the characters from at while they are among letters,
// at most TIME_RUN_MAX; gives the run's length.
int time_letter_run(char* run, const char* letters, const char* at);
// Appends the value written by the run's shape; gives the count of characters written.
int time_format_number(const char* run, std::string* out, int value);
// One picture expanded.
std::string time_expand(std::string_view picture, time_picture which, const time_values& v);

// Built-ins of the class Time.
quax* time_builtin_get(quax* structure);
quax* time_builtin_set(quax* structure);
quax* time_builtin_ticks();
