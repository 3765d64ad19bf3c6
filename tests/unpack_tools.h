// Windows unpacks with its own tar.exe or PowerShell; Wine has neither (its powershell.exe is a stub). The tests'
// prefix gets the stand-in tar.exe (scripts/wine-run); a prefix without it skips the unpacking tests once a small
// archive fails to unpack.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "self_install.h"
#include "test_support.h"

namespace unpack_test {

inline bool unpack_tools_missing() {
    static const bool missing = [] {
        if (std::string(OLVANE_EXE_SUFFIX) != ".exe")
            return false;
        std::string zip = olvane_test::read_file(olvane_test::fixtures() / "install" / "with_manifest.zip");
        auto bytes = reinterpret_cast<const unsigned char *>(zip.data());
        auto size = static_cast<uint32_t>(zip.size());
        olvane_test::TempDir probe;
        return !app::unpack_bytes(bytes, size, app::sha256(bytes, size), probe / "dest").empty();
    }();
    return missing;
}

} // namespace unpack_test

#define SKIP_WITHOUT_UNPACK_TOOLS()                                                                                    \
    if (unpack_test::unpack_tools_missing())                                                                           \
    GTEST_SKIP() << "unpacking needs tar.exe or PowerShell, and this Wine prefix has neither"
