// File and directory commands (see filecmd.h).
#include "lang/filecmd.h"
#include <cstring>
#include <string>
#include <string_view>
#include <vector>
#include "core/error.h"
#include "core/fileio.h"
#include "lang/filemap.h"
#include "platform/os/file.h"
#include "platform/os/path.h"

namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// An extension as DOS merges it: with its '.'.
std::string with_dot(const char* extension) {
    if (!extension || !*extension) return {};
    return extension[0] == '.' ? extension : std::string(".") + extension;
}

// Joins the merged path's components with '\', "." and ".." resolved, upper-cased; the root keeps
// its '\'. The drive is put in front as it is.
std::string normalised(const std::string& drive, std::string_view rest) {
    std::vector<std::string> kept;
    std::string part;
    auto take = [&] {
        if (part == "..") {
            if (!kept.empty()) kept.pop_back();
        } else if (!part.empty() && part != ".") {
            kept.push_back(part);
        }
        part.clear();
    };
    for (char c : rest) {
        if (is_separator(c)) take();
        else part += upper(c);
    }
    take();
    std::string out = drive + "\\";
    for (size_t i = 0; i < kept.size(); i++) out += (i ? "\\" : "") + kept[i];
    return out;
}

// The host path of a full DOS path, or empty when it has none.
std::string host_of(const char* full) {
    char host[4096];
    return full && full[0] && path_to_host(full, host, sizeof host) ? host : std::string();
}

bool exists(const std::string& host) { return !host.empty() && os_file_exists(host.c_str()); }

// The text of an argument (resolved), or null for a null argument.
const char* text_of(quax* v) {
    quax* r = val_resolve(v);
    return r ? qtos(r) : nullptr;
}

// The same without regard to the case of letters: two names of one file.
bool same_path(const char* a, const char* b) {
    for (; *a && *b; a++, b++)
        if (upper(*a) != upper(*b)) return false;
    return *a == *b;
}

} // namespace

int util_build_path(const char* path, const char* name, char* out, const char* forced_extension,
                    const char* default_extension) {
    out[0] = 0;
    std::string_view p = path ? path : "";
    int flags = p.find_first_of("*?") != std::string_view::npos ? PATH_WILDCARDS : 0;
    // Split as DOS does: drive, directory (up to its last '\'), file name, extension.
    std::string drive, dir, file, extension;
    if (p.size() >= 2 && p[1] == ':') {
        drive = p.substr(0, 2);
        p.remove_prefix(2);
    }
    size_t slash = p.find_last_of("\\/");
    if (slash != std::string_view::npos) {
        dir = p.substr(0, slash + 1);
        p.remove_prefix(slash + 1);
    }
    if (p == "." || p == "..") { // a dot name ends a directory, never names a file
        dir += p;
        p = {};
    }
    size_t dot = p.rfind('.');
    if (dot != std::string_view::npos && dot > 0) {
        extension = p.substr(dot);
        p = p.substr(0, dot);
    }
    file = p;
    if (!extension.empty()) flags |= PATH_EXTENSION;
    if (!file.empty()) flags |= PATH_FILENAME;
    if (!dir.empty()) flags |= PATH_DIRECTORY;
    if (!drive.empty()) flags |= PATH_DRIVE;

    if (extension.empty()) extension = with_dot(default_extension);
    if (name) {
        std::string_view n = name;
        size_t cut = n.find_last_of("\\/");
        if (cut != std::string_view::npos) n.remove_prefix(cut + 1);
        file = n.substr(0, n.find('.'));
    }
    if (drive.empty()) drive = {path_current_drive(), ':'};
    if (dir.empty() || !is_separator(dir[0])) {
        // The current directory of the current drive, whatever drive the path names.
        char current[PATH_DOS_SIZE];
        if (!path_current_dir(current, sizeof current)) return flags;
        dir = std::string(current + 2) + "\\" + dir;
    }
    if (forced_extension) extension = with_dot(forced_extension);
    std::string full = normalised(drive, dir + "\\" + file + extension);
    if (full.size() <= static_cast<size_t>(PATH_DOS_MAX)) std::memcpy(out, full.c_str(), full.size() + 1);
    return flags;
}

bool util_file_path(char* out, const char* text, const char* default_extension) {
    char name[FIO_NAME_SIZE];
    fio_name_from_text(name, text);
    out[0] = 0;
    if (!name[0]) return false;
    util_build_path(name, nullptr, out, nullptr, default_extension);
    return out[0] != 0;
}

bool util_backup_file(const char* path) {
    char full[FIO_NAME_SIZE], backup[FIO_NAME_SIZE];
    if (!util_file_path(full, path, nullptr)) {
        err_raise(130, "Cannot back up file", path);
        return false;
    }
    util_build_path(full, nullptr, backup, ".bak", nullptr);
    std::string host = host_of(full), backup_host = host_of(backup);
    os_clear_error();
    if (!exists(host)) {
        os_clear_error();
        return true;
    }
    // A file of the backup's own name is its own backup: deleting "the older backup" would
    // delete the file itself.
    if (same_path(full, backup)) return true;
    if (backup_host.empty()) {
        err_raise(130, "Cannot back up file", full);
        return false;
    }
    if (exists(backup_host)) {
        fio_delete(backup);
        os_clear_error();
        if (exists(backup_host)) {
            err_raise(130, "Cannot back up file", full);
            return false;
        }
    }
    fmap_release_file(full);
    os_clear_error();
    if (!os_file_rename(host.c_str(), backup_host.c_str())) {
        err_raise(130, "Cannot back up file", full);
        return false;
    }
    return true;
}

bool util_not_newer(const char* first, const char* second) {
    if (!first) return true;
    char a[FIO_NAME_SIZE], b[FIO_NAME_SIZE];
    util_file_path(a, first, nullptr);
    util_file_path(b, second, nullptr);
    std::string ha = host_of(a), hb = host_of(b);
    os_file_info fa{}, fb{};
    bool ok = true;
    if (ha.empty() || !os_file_status(ha.c_str(), &fa)) ok = true;
    else if (hb.empty() || !os_file_status(hb.c_str(), &fb)) ok = false;
    else ok = fa.modified <= fb.modified;
    os_clear_error();
    return ok;
}

// --- Built-ins -----------------------------------------------------------------------------------

quax* file_builtin_access(quax* name, quax* mode) {
    char full[FIO_NAME_SIZE];
    if (!util_file_path(full, text_of(name), nullptr)) return nullptr;
    std::string host = host_of(full);
    os_clear_error();
    bool allowed = !host.empty() && os_file_access(host.c_str(), val_get_int(val_resolve(mode)) & 6);
    os_clear_error();
    return allowed ? val_true() : nullptr;
}

quax* file_builtin_len(quax* name) {
    const char* text = text_of(name);
    if (!text) return nullptr;
    char full[FIO_NAME_SIZE];
    util_file_path(full, text, nullptr);
    std::string host = host_of(full);
    os_file_info info{};
    os_clear_error();
    if (host.empty() || !os_file_status(host.c_str(), &info) || info.directory) {
        std::string shown = full[0] ? full : text;
        err_raise(20123, "Cannot find file", shown.c_str());
        return nullptr;
    }
    if (info.size > INT32_MAX) return ftoq(static_cast<double>(info.size));
    return itoq(static_cast<int32_t>(info.size));
}

quax* file_builtin_backup(quax* name) {
    const char* text = text_of(name);
    std::string given = text ? text : "";
    return util_backup_file(given.c_str()) ? val_true() : nullptr;
}

quax* file_builtin_rename(quax* old_name, quax* new_name) {
    char old_full[FIO_NAME_SIZE], new_full[FIO_NAME_SIZE];
    const char* old_text = text_of(old_name);
    std::string shown = old_text ? old_text : "";
    bool named = util_file_path(old_full, shown.c_str(), nullptr);
    named = util_file_path(new_full, text_of(new_name), nullptr) && named;
    if (!named) {
        err_raise(130, "Cannot rename file", old_full[0] ? old_full : shown.c_str());
        return nullptr;
    }
    std::string old_host = host_of(old_full), new_host = host_of(new_full);
    os_clear_error();
    if (!exists(old_host)) {
        os_clear_error();
        return val_true();
    }
    fmap_release_file(old_full);
    // The file under the new name is replaced in the same step as the rename, so a rename that
    // fails leaves it whole; only its file-map record goes first, as for a delete.
    if (exists(new_host)) fmap_release_file(new_full);
    os_clear_error();
    if (new_host.empty() || !os_file_rename(old_host.c_str(), new_host.c_str())) {
        err_raise(130, "Cannot rename file", old_full);
        return nullptr;
    }
    return val_true();
}

quax* file_builtin_del(quax* name) {
    char full[FIO_NAME_SIZE];
    if (!util_file_path(full, text_of(name), nullptr)) return val_true();
    fmap_close_file(full);
    os_clear_error();
    // A missing file is no failure, in either program.
    if (!exists(host_of(full))) {
        os_clear_error();
        return nullptr;
    }
    bool deleted = fio_delete(full);
    os_clear_error();
    return deleted ? nullptr : val_true();
}

quax* file_builtin_chdir(quax* path) {
    const char* text = text_of(path);
    os_clear_error();
    if (!text) {
        char current[PATH_DOS_SIZE];
        bool ok = path_current_dir(current, sizeof current);
        os_clear_error();
        return ok ? val_from_text(current) : nullptr;
    }
    char full[FIO_NAME_SIZE];
    if (!util_file_path(full, text, nullptr)) return nullptr;
    std::string dir = full;
    // A path whose last name has a '.' is taken to end in a file name, unless it names a
    // directory itself (a '.' in the directories above says nothing of it).
    std::string host = host_of(full);
    os_file_info info{};
    bool directory = !host.empty() && os_file_status(host.c_str(), &info) && info.directory;
    const size_t cut = dir.rfind('\\');
    if (!directory && cut != std::string::npos && dir.find('.', cut) != std::string::npos)
        dir.resize(cut <= 2 ? 3 : cut); // "C:\" stays the root
    if (dir.size() >= 2 && dir[1] == ':' && upper(dir[0]) != path_current_drive()) {
        os_clear_error();
        return nullptr; // no other drive exists here
    }
    bool changed = path_chdir(dir.c_str());
    os_clear_error();
    return changed ? val_true() : nullptr;
}
