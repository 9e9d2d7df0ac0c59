// Stand-in for the buttons of a message box until field items land: the button labels are
// written at their places and the keys choose among them (Enter the focused one, Tab and the
// arrows move the focus, a hot letter or Alt and it its button, Esc "no"). Weak, and never
// reached once the definition text makes field items.
#include <cstdint>
#include <cstring>
#include <string>
#include "core/runstate.h"
#include "core/util.h"
#include "window/keyboard.h"
#include "window/msgbox.h"
#include "window/window.h"
#include "window/wtext.h"

[[gnu::weak]] int msg_buttons_stand_in(uint8_t box_type, int16_t row, int16_t first_col,
                                       int16_t second_col) {
    struct button {
        const char* label;
        int16_t col;
        int yes;
    };
    button b[2] = {{"Ok", first_col, 1}, {"Cancel", second_col, 0}};
    int n = box_type == MSG_OK ? 1 : 2;
    if (box_type == MSG_YES) b[0].label = "Yes", b[1].label = "No";
    if (box_type == MSG_NO) b[0] = {"No", first_col, 0}, b[1] = {"Yes", second_col, 1};
    window_record* w = cur_window;
    if (!w) return 0;
    w->magic = 0;
    for (int i = 0; i < n; i++) {
        std::string shown = "[" + std::string(10 - 2, ' ') + "]";
        const size_t len = std::strlen(b[i].label);
        shown.replace((shown.size() - len) / 2, len, b[i].label);
        win_move_to(static_cast<int16_t>(row + 1), b[i].col);
        win_say(shown.c_str());
    }
    win_repaint(w);
    int focus = 0;
    while (!quax_return_tf && !quit_flag && cur_window == w) {
        quax* key = kbd_read_key(true);
        const char* k = key ? qtos(key) : nullptr;
        if (!k) continue;
        std::string name = k;
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // Before start-up is complete (the fatal box) keys come as their characters.
        if (name == "\r") name = "enter_key";
        else if (name.size() == 1) name += "_key";
        if (name == "esc_key") return 0;
        if (name == "enter_key") return b[focus].yes;
        if (name.find("tab_key") != std::string::npos || name.find("arrow_key") != std::string::npos)
            focus = (focus + 1) % n;
        if (name.size() >= 5 && name.compare(name.size() - 4, 4, "_key") == 0) {
            const std::string base = name.rfind("alt_", 0) == 0 ? name.substr(4) : name;
            if (base.size() == 5)
                for (int i = 0; i < n; i++)
                    if (std::tolower(static_cast<unsigned char>(b[i].label[0])) == base[0]) return b[i].yes;
        }
    }
    return 0;
}
