// The pictures of Time:Get: numbers by the shape of their runs, names, the '_' rules and the stop
// after 40 characters.
#include <gtest/gtest.h>
#include <string>
#include "lang/time.h"

namespace {

// 14:05:09 on 3 March 1991.
time_values at_five_past_two() { return {14, 2, 5, 9, 3, 3, 1991, "pm", "March"}; }

TEST(TimePictures, ExpandAsTheLettersSay) {
    const struct {
        const char* picture;
        time_picture which;
        const char* want;
    } cases[] = {
        {"h:mm a", TIME_STIME, "2:05 pm"}, // the defaults
        {"m/d/y", TIME_NDATE, "3/3/91"},
        {"m d, yyyy", TIME_SDATE, "March 3, 1991"},
        {"HH:mm:ss", TIME_STIME, "14:05:09"},
        {"hh:mm:ss", TIME_STIME, "02:05:09"},
        {"_h:mm A", TIME_STIME, " 2:05 PM"},
        {"_H", TIME_STIME, " 2"}, // the character at the run's start picks 24 hours, not the letter
        {"d.m.yyyy", TIME_NDATE, "3.3.1991"},
        {"dd/mm/yyy", TIME_NDATE, "03/03/991"},
        {"yyyyy", TIME_NDATE, "1991"}, // a run stops at five letters
        {"yyyyyy", TIME_NDATE, "199191"},
        {"_yy", TIME_NDATE, " 1991"}, // blank-padded numbers keep their value, and a blank sign
        {"_d|_dd|_ddd", TIME_NDATE, " 3|  3|   3"},
        {"M d", TIME_SDATE, "MARCH 3"},
        {"mm", TIME_SDATE, "MarchMarch"}, // a name is one letter's piece
        {"h:m:s a", TIME_NDATE, "h:3:s a"}, // the date pictures copy the time letters
        {"d/y m", TIME_STIME, "d/y 5"},      // and the time picture the date letters
        {"__h", TIME_STIME, "_ 2"},
        {"_x", TIME_STIME, "xx"}, // an underscore before any other character: it comes twice
        {"h_", TIME_STIME, "02"},  // an underscore inside a run lengthens it
        {"at _", TIME_STIME, "pmt "}, // a '_' at the end writes nothing
        {"", TIME_STIME, ""},
    };
    const time_values v = at_five_past_two();
    for (const auto& c : cases) EXPECT_EQ(time_expand(c.picture, c.which, v), c.want) << c.picture;
}

TEST(TimePictures, YearOffsetsAndOwnNames) {
    time_values v = at_five_past_two();
    v.year = 1991 + 543;
    EXPECT_EQ(time_expand("d.m.yyyy", TIME_NDATE, v), "3.3.2534");
    v.year = 1991 - 1900;
    EXPECT_EQ(time_expand("yyy", TIME_NDATE, v), "091");
    EXPECT_EQ(time_expand("y", TIME_NDATE, v), "91");
    v.month_name = "Maerz";
    EXPECT_EQ(time_expand("M m", TIME_SDATE, v), "MAERZ Maerz");
}

TEST(TimePictures, StopAfterFortyCharactersWithThePieceWhole) {
    const time_values v = at_five_past_two();
    EXPECT_EQ(time_expand(std::string(45, '-'), TIME_SDATE, v), std::string(40, '-'));
    // 39 characters, then the month's name is written whole before the stop.
    time_values september = v;
    september.month_name = "September";
    EXPECT_EQ(time_expand(std::string(39, '-') + "m d", TIME_SDATE, september),
              std::string(39, '-') + "September");
    // A name of any length is written whole and nothing overruns.
    time_values long_name = v;
    long_name.month_name = std::string(300, 'x');
    EXPECT_EQ(time_expand(std::string(30, '-') + "m-m", TIME_SDATE, long_name),
              std::string(30, '-') + std::string(300, 'x'));
}

TEST(TimePictures, NumbersByTheShapeOfTheRun) {
    const struct {
        const char* run;
        int value;
        const char* want;
    } cases[] = {
        {"y", 1991, "91"},  {"yy", 2005, "05"},    {"yyy", 1991, "991"}, {"yyyy", 91, "0091"},
        {"_y", 5, " 5"},    {"_yy", 5, "  5"},     {"_yyy", 5, "   5"},  {"_yyyy", 19910, " 19910"},
        {"yyyy", -9, "-009"}, {"y", -1909, "-9"},
    };
    for (const auto& c : cases) {
        std::string out = "<";
        EXPECT_EQ(time_format_number(c.run, &out, c.value), static_cast<int>(std::string(c.want).size()))
            << c.run;
        EXPECT_EQ(out, std::string("<") + c.want) << c.run;
    }
    char run[TIME_RUN_MAX + 1];
    EXPECT_EQ(time_letter_run(run, "_mM", "mMm_mm:ss"), 5);
    EXPECT_STREQ(run, "mMm_m");
    EXPECT_EQ(time_letter_run(run, "_sS", "x"), 0);
    EXPECT_STREQ(run, "");
}

} // namespace
