// The command line of both programs and the names of a project's files (see cmdline.h).
#include "lang/cmdline.h"
#include <cstring>
#include "core/entry_seams.h"
#include "core/error.h"
#include "core/fileio.h"
#include "core/memory.h"
#include "core/pack.h"
#include "core/recfile.h"
#include "core/runstate.h"
#include "lang/source.h"
#include "platform/os/file.h"
#include "tools/translate.h"

std::string class_translate_options;
bool class_translating = false;
uint8_t class_rebuild_flag = 0;

static bool is_separator(char c) { return c == '\\' || c == '/' || c == ':'; }

static bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view class_next_word(std::string_view& rest) {
    size_t i = 0;
    while (i < rest.size() && is_blank(rest[i])) i++;
    size_t j = i;
    while (j < rest.size() && !is_blank(rest[j])) j++;
    std::string_view word = rest.substr(i, j - i);
    rest.remove_prefix(j);
    return word;
}

// '-' always begins a switch. '/' does too on the systems the switch was made for; here it also
// begins every absolute path, so a word with a further separator or a '.' ("/home/me/proj.q",
// "/tmp/x") is a file name, and "/T", "/tc" and "/R" stay switches.
bool class_is_switch(std::string_view word) {
    if (word.size() < 2) return false;
    if (word[0] == '-') return true;
    if (word[0] != '/') return false;
    return word.find_first_of("/\\.", 1) == std::string_view::npos;
}

void class_read_command_line(int argc, char** argv, const char* arguments) {
    if (argv) {
        for (int i = 1; i < argc; i++)
            if (argv[i] && argv[i][0] && class_command_word(argv[i])) return;
        return;
    }
    std::string_view rest = arguments ? arguments : "";
    for (;;) {
        std::string_view word = class_next_word(rest);
        if (word.empty()) return;
        if (class_command_word(std::string(word).c_str())) return;
    }
}

bool class_command_word(const char* word) {
    if (class_is_switch(word)) {
        switch (word[1] | 0x20) {
        case 't':
            class_translating = true;
            class_translate_options = word;
            break;
        case 'r': class_rebuild_flag = 1; break;
        default: break;
        }
        return false;
    }
    if (class_translating) {
        class_translate_file(word, class_translate_options.c_str());
        quit_flag = 1;
        return false;
    }
    class_open_project(word, run_depth);
    if (class_rebuild_flag) {
        quax_builtin_rebuild();
        quit_flag = 1;
    }
    return true;
}

// The source is read into a temporary data file of a name no file has yet (a user's file that
// happens to bear the plain ".tmp" name is never deleted); that file goes when it is closed.
void class_translate_file(const char* word, const char* options) {
    std::string temp = class_temp_data_name(word);
    if (temp.empty()) {
        err_raise(105, "Cannot open file", word);
        return;
    }
    rec_use_file(run_depth, true, temp.c_str());
    if (!class_read_file(word)) return;
    trn_translate(word, options);
    state_set(memory_low);
    qfarheapcheck(0);
}

// --- Names ---------------------------------------------------------------------------------------

size_t class_extension_at(std::string_view name) {
    size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return dot;
    for (size_t i = dot + 1; i < name.size(); i++)
        if (is_separator(name[i])) return std::string_view::npos;
    // "..", "." and a name that is only an extension (".q" after a separator) have none.
    if (dot == 0 || is_separator(name[dot - 1]) || name[dot - 1] == '.') return std::string_view::npos;
    return dot;
}

std::string class_base_name(std::string_view name) {
    size_t dot = class_extension_at(name);
    if (dot != std::string_view::npos) name = name.substr(0, dot);
    size_t i = name.size();
    while (i > 0 && !is_separator(name[i - 1])) i--;
    return std::string(name.substr(i));
}

static bool extension_is(std::string_view name, size_t dot, const char* ext) {
    std::string_view e = name.substr(dot);
    if (e.size() != std::strlen(ext)) return false;
    for (size_t i = 0; i < e.size(); i++)
        if ((e[i] | 0x20) != ext[i]) return false;
    return true;
}

std::string class_data_name(std::string_view name) {
    size_t dot = class_extension_at(name);
    if (dot == std::string_view::npos) return std::string(name) + ".qax";
    if (extension_is(name, dot, ".q")) return std::string(name.substr(0, dot)) + ".qax";
    return std::string(name);
}

bool class_file_exists(const char* name) {
    char host[4096];
    return fio_host_name(name, host, sizeof host) && os_file_exists(host);
}

std::string class_temp_data_name(std::string_view word) {
    size_t dot = class_extension_at(word);
    std::string stem(dot == std::string_view::npos ? word : word.substr(0, dot));
    for (int n = 0; n < 100; n++) {
        std::string name = stem + (n ? std::to_string(n) : "") + ".tmp";
        char full[FIO_NAME_SIZE];
        fio_name_from_text(full, name.c_str());
        if (full[0] && !class_file_exists(full)) return name;
    }
    return {};
}
