// Printer and serial ports and the DOS printer and auxiliary handles: files, status bytes.
#include "pc_fixture.h"

#include <array>
#include <filesystem>
#include <unistd.h>

namespace {

// A view of the caller's characters, not a copy, so the text must outlive the span; the literals
// passed below do. A literal's length is taken up to its first NUL.
std::span<const uint8_t> bytes(std::string_view s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

TEST(Ports, PrinterAndSerialPortsWriteTheirFilesAndAnswerWithTheirStatus) {
    const std::string lpt2 = pc_test_file("lpt2.out"), com1 = pc_test_file("com1.out");
    // Ports append to their files, so anything left at these paths would spoil the comparisons
    // below.
    std::remove(lpt2.c_str()), std::remove(com1.c_str());
    setenv("QUAX_LPT2", lpt2.c_str(), 1);
    setenv("QUAX_COM1", com1.c_str(), 1);
    pc_test_start();
    // Port numbers count from 0: printer 1 is LPT2 and serial port 0 is COM1.
    for (char c : std::string("hi\n"))
        EXPECT_EQ(pc_port_lpt_write(1, c), 0x90); // not busy, selected
    for (char c : std::string("at"))
        EXPECT_EQ(pc_port_com_write(0, c), 0x60);
    EXPECT_EQ(pc_port_lpt_status(1), 0x90);
    pc_test_start(); // a new run adds to the files, never cuts them
    EXPECT_EQ(pc_port_lpt_write(1, '!'), 0x90);
    // Read while the machine still runs, so each byte must have reached the file without waiting
    // for pc_stop.
    EXPECT_EQ(pc_test_slurp(lpt2), "hi\n!");
    EXPECT_EQ(pc_test_slurp(com1), "at");
    unsetenv("QUAX_LPT2"), unsetenv("QUAX_COM1");
}

// The directory does not exist, so the files cannot be opened. Only the timeout bit is compared;
// the other status bits are left open.
TEST(Ports, PortsThatCannotPrintTimeOut) {
    setenv("QUAX_LPT1", "/nonexistent-dir/lpt1", 1);
    setenv("QUAX_COM2", "/nonexistent-dir/com2", 1);
    pc_test_start();
    EXPECT_EQ(pc_port_lpt_write(0, 'x') & pc_lpt_timeout, pc_lpt_timeout);
    EXPECT_EQ(pc_port_lpt_write(4, 'x') & pc_lpt_timeout, pc_lpt_timeout); // no fifth port
    EXPECT_EQ(pc_port_com_write(1, 'x') & pc_com_timeout, pc_com_timeout);
    EXPECT_EQ(pc_port_com_write(7, 'x') & pc_com_timeout, pc_com_timeout);
    unsetenv("QUAX_LPT1"), unsetenv("QUAX_COM2");
}

TEST(Ports, DosHandlesGoToPrnAndAuxAndStopAtCtrlZ) {
    const std::string prn = pc_test_file("prn.out");
    std::remove(prn.c_str());
    setenv("QUAX_PRN", prn.c_str(), 1);
    pc_test_start();
    EXPECT_EQ(pc_port_dos_write(4, bytes("abc")), 3);
    // The literal is split because a hex escape would otherwise swallow the "f" as another digit.
    // Five bytes go in, and the count covers just the two before the Ctrl-Z.
    EXPECT_EQ(pc_port_dos_write(4, bytes("de\x1A"
                                         "fg")),
              2); // a character device ends at Ctrl-Z
    // Handle 5 is refused with -1, unlike a short count, which means a part was written.
    EXPECT_EQ(pc_port_dos_write(5, bytes("x")), -1);
    EXPECT_EQ(pc_test_slurp(prn), "abcde");
    unsetenv("QUAX_PRN");
}

// Relies on the port variables being unset, which is why the tests above clear theirs at the end.
TEST(Ports, DefaultFilesLieInTheStartDirectory) {
    const std::string dir = pc_test_file("start");
    std::filesystem::create_directories(dir);
    const auto here = std::filesystem::current_path();
    // The directory has to be current when the machine starts, as that is the moment that fixes
    // where the default files go.
    std::filesystem::current_path(dir);
    pc_test_start();
    std::filesystem::current_path(here); // the program moves on; the devices stay
    EXPECT_EQ(pc_port_dos_write(3, bytes("aux")), 3);
    EXPECT_EQ(pc_port_lpt_write(0, 'L'), 0x90);
    EXPECT_EQ(pc_port_com_write(1, 'C'), 0x60);
    // Stops the machine before its files are compared and their directory is removed.
    pc_stop();
    EXPECT_EQ(pc_test_slurp(dir + "/aux.prn"), "aux");
    EXPECT_EQ(pc_test_slurp(dir + "/lpt1.prn"), "L");
    EXPECT_EQ(pc_test_slurp(dir + "/com2.prn"), "C");
    std::filesystem::remove_all(dir);
}

} // namespace
