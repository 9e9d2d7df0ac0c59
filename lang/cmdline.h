// The command line of both programs and the names a project's files take.
//
// The words of the command line are read in order. A word beginning with '-' (or '/', when it is
// no host path) is a switch judged by its second letter: 't' translates every following file word
// to C, 'r' rebuilds the project's data file after it is opened. The first other word names the
// project: its source (".q") and its data file (".qax"); words after it are not looked at.
//
// Names: the extension of a file name is the part from the last '.' of its last component, so a
// directory with a dot in its name ("C:\V1.2\PROJ") never lends the file an extension.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The -T switch word (its letters after 't' are the translator's options); empty when none.
extern std::string class_translate_options;
extern bool class_translating; // a -T switch was seen
extern uint8_t class_rebuild_flag;

// quaxdos passes the argument vector (words 1 to argc - 1); quaxwin passes a null vector and the
// line as one string, cut at blanks (a run of blanks separates two words, never makes an empty
// one).
void class_read_command_line(int argc, char** argv, const char* arguments);
// One word; true when the command line is done.
bool class_command_word(const char* word);
// Translates one source file through a temporary data file of its own.
void class_translate_file(const char* word, const char* options);

// The words of a command string, split at blanks; empty words are dropped.
std::string_view class_next_word(std::string_view& rest);
// True when the word is a switch rather than a file name.
bool class_is_switch(std::string_view word);

// Position of the '.' that starts the extension of the last component, or npos.
size_t class_extension_at(std::string_view name);
// The last component without its extension ("C:\V1.2\PROJ.QAX" gives "PROJ"), of any length.
std::string class_base_name(std::string_view name);
// The data file of a project name: ".q" becomes ".qax"; no extension gets ".qax"; another
// extension names the data file itself.
std::string class_data_name(std::string_view name);
// A name for the temporary data file of a translation: the word with its extension replaced by
// ".tmp", or, when a file of that name exists, by a digit before it ("proj1.tmp", ...), so that no
// existing file is ever taken (and deleted). Empty when none is free.
std::string class_temp_data_name(std::string_view word);
// True when a file of this DOS name exists.
bool class_file_exists(const char* name);
