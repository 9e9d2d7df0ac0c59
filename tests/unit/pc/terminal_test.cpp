// The terminal backend in a real terminal: a small driver program runs in tmux, the test types
// at it and reads the pane. Skipped where tmux is missing.
#include "platform/pc/pc.h"
#include "platform/pc/terminal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// ---- The driver program -------------------------------------------------------------------------
// With QUAX_PC_DEMO=FILE the test binary is this program instead: it draws a framed box, then
// writes every key word it reads (and each break) to FILE, one a line, until Esc.

std::atomic<bool> demo_break{false};

void put_text(uint8_t* video, int row, int col, const char* s, uint8_t attribute) {
    for (; *s; ++s, ++col)
        video[(row * 80 + col) * 2] = static_cast<uint8_t>(*s),
                                 video[(row * 80 + col) * 2 + 1] = attribute;
}

[[noreturn]] void run_demo(const char* out_path) {
    std::FILE* out = std::fopen(out_path, "w");
    pc_start();
    pc_break_set_vector(pc_vector_ctrl_c, [] { demo_break = true; });
    pc_break_set_vector(pc_vector_break, [] { demo_break = true; });
    uint8_t* video = pc_video_memory(0xB800);
    const uint8_t frame[] = {0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xBC};
    for (int c = 10; c < 40; ++c)
        video[(2 * 80 + c) * 2] = frame[1], video[(6 * 80 + c) * 2] = frame[1];
    for (int r = 2; r <= 6; ++r)
        for (int c = 10; c < 40; ++c)
            video[(r * 80 + c) * 2 + 1] = 0x1F;
    for (int r = 3; r <= 5; ++r)
        video[(r * 80 + 10) * 2] = frame[3], video[(r * 80 + 39) * 2] = frame[3];
    video[(2 * 80 + 10) * 2] = frame[0], video[(2 * 80 + 39) * 2] = frame[2];
    video[(6 * 80 + 10) * 2] = frame[4], video[(6 * 80 + 39) * 2] = frame[5];
    put_text(video, 4, 12, "ready \x01 caf\x82", 0x1E);
    pc_video_set_cursor(0, 4, 30);
    pc_mouse_reset(nullptr);
    pc_mouse_show();
    uint16_t last_buttons = 0;
    for (;;) {
        uint16_t word;
        const pc_mouse_status m = pc_mouse_get();
        if (m.buttons != last_buttons) {
            std::fprintf(out, "mouse %d %d %d\n", m.buttons, m.y / 8, m.x / 8);
            std::fflush(out);
            last_buttons = m.buttons;
        }
        if (demo_break.exchange(false)) {
            word = pc_kbd_read_ext(); // the break's own key
            std::fprintf(out, "break %04x\n", word);
            std::fflush(out);
            continue;
        }
        if (!pc_kbd_peek_ext(&word)) continue;
        word = pc_kbd_read_ext();
        std::fprintf(out, "%04x\n", word);
        std::fflush(out);
        char shown[32];
        std::snprintf(shown, sizeof shown, "last %04x", word);
        put_text(video, 8, 10, shown, 0x07);
        if (word == 0x011B) break;
    }
    pc_stop();
    std::fputs("done\n", out);
    std::fclose(out);
    std::_Exit(0);
}

// Runs before any test, once every static of the program stands.
struct demo_environment : testing::Environment {
    void SetUp() override {
        if (const char* path = std::getenv("QUAX_PC_DEMO")) run_demo(path);
    }
};
testing::Environment* const demo = testing::AddGlobalTestEnvironment(new demo_environment);

// ---- The test -----------------------------------------------------------------------------------

std::string run(const std::string& command) {
    std::string out;
    if (std::FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        while (size_t n = fread(buf, 1, sizeof buf, p))
            out.append(buf, n);
        pclose(p);
    }
    return out;
}

std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Waits until pred holds, for up to five seconds.
template <class F> bool eventually(F pred) {
    for (int i = 0; i < 100; ++i) {
        if (pred()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

TEST(Terminal, DrawsTheScreenAndDecodesKeysInARealTerminal) {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "tmux is not installed: the terminal test needs it (scripts/deps)";
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    self[n] = 0;
    const std::string session = "quaxpc" + std::to_string(getpid());
    const std::string out = testing::TempDir() + session + ".keys";
    std::remove(out.c_str());
    const std::string tmux = "tmux -L " + session + " ";
    ASSERT_EQ(0, std::system((tmux + "new-session -d -x 80 -y 25 -s " + session +
                              " 'QUAX_DISPLAY=terminal QUAX_PC_DEMO=" + out + " " + self + "'")
                                 .c_str()));
    auto pane = [&] { return run(tmux + "capture-pane -p -t " + session); };
    auto keys = [&](const std::string& k) {
        std::system(("bash -c \"" + tmux + "send-keys -t " + session + " " + k + "\"").c_str());
    };
    const bool ready = eventually([&] { return pane().find("ready") != std::string::npos; });
    std::string screen = pane();
    if (ready) {
        // Type one key at a time, each seen before the next, so no two run together.
        int lines = 0;
        // A mouse report goes through as the terminal would send it (a press, then a release).
        for (const char* k : {"a", "F10", "M-x", "C-PPage", "BTab", "S-F4", "Up", "C-c",
                              "-l $'\\e[<0;11;6M'", "-l $'\\e[<0;11;6m'", "Escape"}) {
            keys(k);
            ++lines;
            eventually([&] {
                const std::string s = slurp(out);
                return static_cast<int>(std::count(s.begin(), s.end(), '\n')) >= lines;
            });
            if (std::string(k) == "F10") screen = pane();
        }
        eventually([&] { return slurp(out).find("done") != std::string::npos; });
    }
    std::system((tmux + "kill-server 2>/dev/null").c_str());
    ASSERT_TRUE(ready) << "the driver never showed its screen:\n" << screen;
    EXPECT_NE(screen.find("╔════"), std::string::npos) << screen;
    EXPECT_NE(screen.find("║ ready ☺ café"), std::string::npos) << screen;
    EXPECT_NE(screen.find("last 4400"), std::string::npos) << screen;
    EXPECT_EQ(slurp(out), "1e61\n4400\n2d00\n84e0\n0f00\n5700\n48e0\nbreak 2e03\n"
                          "mouse 1 5 10\nmouse 0 5 10\n011b\ndone\n");
}

} // namespace
