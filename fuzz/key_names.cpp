// Key names from outside (Kbd:Put of any text, the answers of key event handlers) read as key
// codes, and any code named: no name or code reads or writes past a name's buffer.
#include <cstring>
#include <string>
#include "fuzz/harness.h"
#include "window/keyboard.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.c_str();  // a name ends at its first zero byte, as a text does
    char name[32];
    const uint16_t code = name_to_key(text.c_str());
    kbd_key_name(code, name);
    if (std::strlen(name) > 31) std::abort();
    if (size >= 2) {
        const uint16_t any = static_cast<uint16_t>(data[0] | data[1] << 8);
        kbd_key_name(any, name);
        if (std::strlen(name) > 31) std::abort();
        name_to_key(name);
    }
    return 0;
}
