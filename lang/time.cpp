// Time (see time.h).
#include "lang/time.h"
#include <cstdio>
#include <cstring>
#include "core/error.h"
#include "lang/element.h"
#include "platform/os/clock.h"
#include "platform/os/file.h"

namespace {

// Indexed with month - 1, so the clock's month must lie in 1 to 12.
constexpr const char* month_names[12] = {"January", "February", "March",     "April",
                                         "May",     "June",     "July",      "August",
                                         "September", "October", "November", "December"};

// Only A to Z change. The zero that follows a picture's last character passes through unchanged.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Works on its own copy, so the texts in time_values keep their case for the next picture. Only a
// to z change.
std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return s;
}

// A member's text, or the default when the member is missing or empty.
std::string member_text(quax* s, const char* name, const char* fallback) {
    // An empty text counts as missing, so a structure cannot ask for a blank "ampm" or an empty
    // picture.
    quax* v = val_resolve(class_get_value(s, name));
    const char* t = v ? qtos(v) : nullptr;
    return t && *t ? t : fallback;
}

int32_t member_int(quax* s, const char* name) { return val_get_int(class_get_value(s, name)); }

} // namespace

// A run may mix all the characters in letters, so "hH" is one run of two. What exceeds
// TIME_RUN_MAX is left for the caller's next piece: "yyyyyy" in 2024 is read as five letters and
// then one, and writes "2024" and "24".
int time_letter_run(char* run, const char* letters, const char* at) {
    int n = 0;
    // The end of the text is tested before strchr, which would find the terminating zero in
    // letters and run past the end.
    while (n < TIME_RUN_MAX && at[n] && std::strchr(letters, at[n])) {
        run[n] = at[n];
        n++;
    }
    run[n] = 0;
    return n;
}

// Only the first character and the length of the run matter here, not which letter it holds. For
// 2005, "y" writes 5, "yy" 05, "yyy" 005 and "yyyy" 2005.
int time_format_number(const char* run, std::string* out, int value) {
    char text[16];
    const size_t length = std::strlen(run);
    int n;
    // time_expand passes a leading '_' only with a matching letter behind it, so such a run has at
    // least two characters.
    if (run[0] == '_') {
        // Blank-padded, the value as it is.
        n = std::snprintf(text, sizeof text, length == 2 ? "% 2d" : length == 3 ? "% 3d" : "% 4d", value);
    } else if (length == 1) {
        n = std::snprintf(text, sizeof text, "%d", value % 100);
    } else if (length == 2) {
        n = std::snprintf(text, sizeof text, "%02d", value % 100);
    } else if (length == 3) {
        n = std::snprintf(text, sizeof text, "%03d", value % 1000);
    } else {
        n = std::snprintf(text, sizeof text, "%04d", value);
    }
    // Any int fits in the 16 bytes with its sign and the zero, so n is the length really written.
    out->append(text, static_cast<size_t>(n));
    return n;
}

// Each pass writes the piece that starts at at and must move at forward, or the loop would not
// end. With 15:05, "h:mm a" gives "3", ":", "05", " " and "pm".
std::string time_expand(std::string_view picture, time_picture which, const time_values& v) {
    std::string pic(picture); // terminated, so a run may look one past the last character
    std::string out;
    const bool time = which == TIME_STIME;
    size_t at = 0;
    while (at < pic.size() && out.size() < TIME_PICTURE_STOP) {
        const char c = pic[at];
        // Behind a '_' in last place this reads the string's terminating zero, which matches no
        // case.
        const char letter = c == '_' ? pic[at + 1] : c;
        // A number: the run of the letter (with underscores), consumed whole.
        auto number = [&](const char* letters, int value) {
            // Moves at by the run's length. The character at at is always among letters when this
            // is called, so at least one is consumed.
            char run[TIME_RUN_MAX + 1];
            at += static_cast<size_t>(time_letter_run(run, letters, pic.c_str() + at));
            time_format_number(run, &out, value);
        };
        // In the cases, continue goes on with the next piece of the picture, while break and the
        // goto lead to the plain copy below.
        switch (lower(letter)) {
        case 'h':
            // A letter with no meaning in this picture is ordinary text: an h in a date is copied.
            if (!time) goto as_it_stands;
            number("_hH", c == 'H' ? v.hour : v.hour12);
            continue;
        case 'm':
            // The same letter is the minute in "stime", the month's number in "ndate" and its name
            // in "sdate".
            if (time) number("_mM", v.minute);
            else if (which == TIME_NDATE) number("_mM", v.month);
            else {
                out += letter == 'M' ? upper(v.month_name) : v.month_name;
                at++;
            }
            continue;
        case 's':
            if (!time) goto as_it_stands;
            number("_sS", v.second);
            continue;
        case 'd':
            if (time) goto as_it_stands;
            number("_dD", v.day);
            continue;
        case 'y':
            if (time) goto as_it_stands;
            number("_yY", v.year);
            continue;
        case 'a':
            if (!time) goto as_it_stands;
            out += letter == 'A' ? upper(v.ampm) : v.ampm;
            at++;
            continue;
        default:
            break;
        }
    as_it_stands:
        // "__" writes one '_'; a '_' at the very end writes nothing.
        if (letter) out += letter;
        at++;
    }
    return out;
}

// Stores the plain clock values first, then reads the structure's own settings, and expands the
// pictures last, when all of v is filled. Gives the resolved structure, or null when there is
// none.
quax* time_builtin_get(quax* structure) {
    quax* s = val_resolve_shallow(structure);
    if (!s) return nullptr;
    // The clock is read once, so all members and texts describe the same moment.
    os_datetime now;
    os_clock_now(&now);
    class_put_int(now.year, "year", s);
    class_put_int(now.month, "month", s);
    class_put_int(now.day, "day", s);
    class_put_int(now.dow, "dow", s);
    class_put_int(now.hour, "hour", s);
    class_put_int(now.minute, "minute", s);
    class_put_int(now.second, "second", s);

    time_values v;
    v.hour = now.hour;
    // Midnight (0) and noon (12) both become 12, and 15 becomes 3.
    v.hour12 = now.hour == 0 ? 12 : now.hour > 12 ? now.hour - 12 : now.hour;
    v.minute = now.minute;
    v.second = now.second;
    v.day = now.day;
    v.month = now.month;
    // Only the pictures see the moved year: with "yoff" -10 in 2024, "year" stays 2024 and the
    // dates show 2014.
    v.year = member_int(s, "yoff") + now.year;
    v.ampm = now.hour < 12 ? member_text(s, "A1", "am") : member_text(s, "A2", "pm");
    char month_member[8];
    std::snprintf(month_member, sizeof month_member, "M%d", now.month);
    // The fallback is looked up even when the structure has its own name for the month.
    v.month_name = member_text(s, month_member, month_names[now.month - 1]);
    class_put_string(v.ampm.c_str(), "ampm", s);
    class_put_int(static_cast<int16_t>(v.hour12), "12hour", s);
    class_put_string(v.month_name.c_str(), "smonth", s);

    // With the default pictures, 7 March 2024 at 15:05 gives "3:05 pm", "3/7/24" and "March 7,
    // 2024".
    const std::string stime = time_expand(member_text(s, "stformat", "h:mm a"), TIME_STIME, v);
    const std::string ndate = time_expand(member_text(s, "ndformat", "m/d/y"), TIME_NDATE, v);
    const std::string sdate = time_expand(member_text(s, "sdformat", "m d, yyyy"), TIME_SDATE, v);
    class_put_string(stime.c_str(), "stime", s);
    class_put_string(ndate.c_str(), "ndate", s);
    class_put_string(sdate.c_str(), "sdate", s);
    return s;
}

// Time and date are set independently, each with its own error 222. The result is null whether or
// not the clock accepted them.
quax* time_builtin_set(quax* structure) {
    quax* s = val_resolve_shallow(structure);
    if (!s) return nullptr;
    const int32_t year = member_int(s, "year");
    // All but the year are bytes, as the clock is given them.
    const int month = member_int(s, "month") & 0xFF, day = member_int(s, "day") & 0xFF;
    // Larger values wrap: a minute of 300 becomes 44, and an hour of 256 counts as 0 in the test
    // below.
    const int hour = member_int(s, "hour") & 0xFF, minute = member_int(s, "minute") & 0xFF;
    const int second = member_int(s, "second") & 0xFF;
    char text[64];
    // A time of all zeroes leaves the time as it was: midnight is never set.
    if (hour || minute || second) {
        os_clear_error();
        if (!os_clock_set_time(hour, minute, second, 0)) {
            std::snprintf(text, sizeof text, "Error setting time to %.2d:%.2d:%.2d", hour, minute, second);
            err_raise(222, text);
        }
    }
    // Day 0 leaves the date alone, whatever the month and year hold.
    if (day) {
        os_clear_error();
        if (!os_clock_set_date(year, month, day)) {
            std::snprintf(text, sizeof text, "Error setting date to %.2d/%.2d/%.2d", month, day,
                          static_cast<int>(year));
            err_raise(222, text);
        }
    }
    os_clear_error();
    return nullptr;
}

quax* time_builtin_ticks() { return itoq(os_clock_hundredths()); }
