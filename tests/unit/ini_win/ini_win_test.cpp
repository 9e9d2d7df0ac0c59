// quaxwin's default INI file, its default colours and its multi-user lock test.
#include <gtest/gtest.h>
#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include "core/error.h"
#include "core/fileio.h"
#include "core/ini.h"
#include "core/runstate.h"
#include "platform/os/path.h"
#include "tests/unit/file_bytes.h"

namespace {

TEST(IniWinDefaultFile, WrittenByteForByteReadBackAndLocked) {
    interpreter_state = startup_complete;
    err_clear();
    char beside[FIO_NAME_SIZE], here[FIO_NAME_SIZE], host[4096];
    ini_file_names(beside, here);
    ASSERT_TRUE(path_to_host(beside, host, sizeof host));
    unlink(host);
    ini_flags = INI_DEFAULT_FLAGS;
    ini_read();
    std::string want = slurp(beside_source(__FILE__, "quaxwin.ini"));
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(slurp(host), want);
    ASSERT_EQ(ini_scheme_count, 1);
    EXPECT_STREQ(ini_schemes[0].name, "default");
    const uint8_t colours[] = {0xF0, 0xF9, 0xF1, 0x80, 0x81, 0xF8};
    for (int slot = 0; slot < 6; slot++) EXPECT_EQ(ini_schemes[0].attributes[slot], colours[slot]) << slot;
    EXPECT_EQ(ini_schemes[0].attributes[SLOT_BORDER], 0) << "quaxwin sets no frame colours";

    // Multi-user on: the lock test on the INI file passes here, so no error is raised.
    std::ofstream(host, std::ios::app) << "Multiuser=Yes\r\n";
    ini_read();
    EXPECT_TRUE(ini_flags & INI_MULTIUSER);
    EXPECT_EQ(err_number, 0);
    unlink(host);
}

} // namespace
