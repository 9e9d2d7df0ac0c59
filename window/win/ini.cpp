// The INI file of quaxwin: its default colours, its reader (with the lock test and the check for
// a second instance) and its default file.
#include "core/error.h"
#include "core/fileio.h"
#include "core/ini.h"

// Whether another instance of quaxwin runs (window/win/instance_stub.cpp until start-up knows).
bool win_previous_instance();

const char* const ini_default_colours[SLOT_COUNT] = {
    "Black/Bright White", "Light Blue/Bright White", "Blue/Bright White", "Black/Gray",
    "Blue/Gray",          "Gray/Bright White",
};

void ini_read() {
    buffered_file* f = ini_read_file();
    if (!f) return;
    // The lock test: in multi-user mode the byte-0 lock must work on this very file.
    bool locked = fio_lock(f);
    if (locked) fio_unlock(f);
    fio_close(f);
    if (!ini_scheme_count) ini_add_scheme("default");
    if (ini_flags & INI_MULTIUSER) {
        if (!locked) err_raise(10001, "INI: Cannot use multiuser mode without SHARE.EXE loaded");
    } else if (win_previous_instance()) {
        err_raise(10001, "To run another instance of QUAX, you must set 'Multiuser=Yes' in the INI file");
    }
}

void ini_write() {
    buffered_file* f = ini_open_for_writing();
    if (!f) return;
    ini_write_shared_keys(f);
    ini_write_printer_block(f);
    for (int i = 0; i < ini_scheme_count; i++) {
        ini_write_scheme_names(f, ini_schemes[i]);
        ini_write_text_colours(f, ini_schemes[i]);
    }
    fio_close(f);
}
