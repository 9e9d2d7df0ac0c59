// Built-ins with long names are found while the swap file is open, which is how the system starts:
// their interned names are stored in the swap file as they are made.
#include "tests/unit/store/store_fixture.h"

#include "lang/builtin.h"

namespace {

TEST_F(StoreFiles, LongBuiltInNamesAreFoundWithTheSwapFileOpen) {
    rec_set_job_file(1);
    qmethodload();
    builtin_hit hit{};
    EXPECT_TRUE(builtin_lookup(stoq("quax"), stoq("statusclear"), &hit));
    EXPECT_TRUE(builtin_lookup(stoq("Quax"), stoq("Del"), &hit));
}

} // namespace
