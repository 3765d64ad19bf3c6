// The Windows program players get, read as a file: a 64-bit GUI program that imports from Windows' own DLLs only,
// carries the manifest it needs (UTF-8 code page, long paths, per-monitor DPI, asInvoker), and comes stripped of its
// symbols in a Release build, with the copy that keeps them beside it.
#include "test_support.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The headers and sections of a PE file, read from its bytes.
struct Image {
    std::string bytes;
    IMAGE_FILE_HEADER file{};
    IMAGE_OPTIONAL_HEADER64 optional{};
    std::vector<IMAGE_SECTION_HEADER> sections;
    // Stays false on every early return of the constructor, so a test asserts it before it trusts
    // the other headers.
    bool pe32_plus = false;

    explicit Image(const fs::path &path) : bytes(olvane_test::read_file(path)) {
        IMAGE_DOS_HEADER dos{};
        if (bytes.size() < sizeof dos)
            return;
        std::memcpy(&dos, bytes.data(), sizeof dos);
        const size_t at = static_cast<size_t>(dos.e_lfanew);
        // The sum covers the signature and both headers: 4 + 20 + 240 bytes, so a signature at
        // offset 128 needs a file of at least 392. It is tested before compare, which throws when
        // its position lies past the end. The signature string is given its length because a plain
        // literal would stop at the first NUL.
        if (dos.e_magic != IMAGE_DOS_SIGNATURE || at + 4 + sizeof file + sizeof optional > bytes.size() ||
            bytes.compare(at, 4, std::string("PE\0\0", 4)) != 0)
            return;
        std::memcpy(&file, bytes.data() + at + 4, sizeof file);
        const size_t optional_at = at + 4 + sizeof file;
        WORD magic = 0;
        // The magic is the optional header's first word and is read alone, as the 32-bit header
        // has another layout and must not be copied into this struct.
        std::memcpy(&magic, bytes.data() + optional_at, sizeof magic);
        pe32_plus = magic == IMAGE_NT_OPTIONAL_HDR64_MAGIC;
        if (!pe32_plus)
            return;
        std::memcpy(&optional, bytes.data() + optional_at, sizeof optional);
        // The section table starts where the file's own SizeOfOptionalHeader says, which need not
        // equal sizeof optional.
        size_t section_at = optional_at + file.SizeOfOptionalHeader;
        for (WORD i = 0; i < file.NumberOfSections && section_at + sizeof(IMAGE_SECTION_HEADER) <= bytes.size(); ++i) {
            IMAGE_SECTION_HEADER section{};
            std::memcpy(&section, bytes.data() + section_at, sizeof section);
            sections.push_back(section);
            section_at += sizeof section;
        }
    }
    // The file offset of a relative virtual address; 0 when no section holds it.
    size_t offset(DWORD rva) const {
        // A section at address 0x1000 with 0x600 raw bytes at file offset 0x400 maps 0x1234 to
        // 0x634. Address 0x1600 is already outside: the limit is the raw size, since memory beyond
        // it has no bytes in the file.
        for (const IMAGE_SECTION_HEADER &s : sections)
            if (rva >= s.VirtualAddress && rva < s.VirtualAddress + s.SizeOfRawData)
                return rva - s.VirtualAddress + s.PointerToRawData;
        // Zero can mean "none" because the DOS header occupies the start of the file.
        return 0;
    }
    std::string text_at(DWORD rva) const {
        size_t at = offset(rva);
        return at ? std::string(bytes.c_str() + at) : std::string();
    }
    // The DLLs of the import table (and of the delayed one), as the file names them.
    std::vector<std::string> imports() const {
        std::vector<std::string> names;
        const IMAGE_DATA_DIRECTORY &table = optional.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        // A program without this directory has address 0 here, which no section holds, so the loop
        // does not run.
        for (size_t at = offset(table.VirtualAddress); at && at + sizeof(IMAGE_IMPORT_DESCRIPTOR) <= bytes.size();
             at += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
            IMAGE_IMPORT_DESCRIPTOR entry{};
            std::memcpy(&entry, bytes.data() + at, sizeof entry);
            // A zeroed descriptor ends the table; the directory's Size is not consulted.
            if (entry.Name == 0)
                break;
            names.push_back(text_at(entry.Name));
        }
        // Delay-loaded DLLs are absent from the ordinary import table, so they need this second
        // walk.
        const IMAGE_DATA_DIRECTORY &delayed = optional.DataDirectory[IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT];
        for (size_t at = offset(delayed.VirtualAddress); at && at + sizeof(IMAGE_DELAYLOAD_DESCRIPTOR) <= bytes.size();
             at += sizeof(IMAGE_DELAYLOAD_DESCRIPTOR)) {
            IMAGE_DELAYLOAD_DESCRIPTOR entry{};
            std::memcpy(&entry, bytes.data() + at, sizeof entry);
            if (entry.DllNameRVA == 0)
                break;
            names.push_back(text_at(entry.DllNameRVA));
        }
        return names;
    }
    bool has_debug_sections() const {
        // Long section names such as .debug_info live in the symbol table's strings and show as "/N".
        for (const IMAGE_SECTION_HEADER &s : sections) {
            // A name of exactly eight characters fills the field without a NUL, hence the bounded
            // length.
            std::string name(reinterpret_cast<const char *>(s.Name),
                             strnlen(reinterpret_cast<const char *>(s.Name), 8));
            // rfind at position 0 is a prefix test: "/4" and ".debug" match, ".text" does not.
            // Every long name counts, whatever it stands for.
            if (name.rfind("/", 0) == 0 || name.rfind(".debug", 0) == 0)
                return true;
        }
        return false;
    }
};

std::string manifest_of(const fs::path &program) {
    // Mapped as data, the program's resources can be read without running its code.
    HMODULE module =
        LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module)
        return {};
    std::string text;
    if (HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24) /* RT_MANIFEST */)) {
        HGLOBAL loaded = LoadResource(module, found);
        const char *data = loaded ? static_cast<const char *>(LockResource(loaded)) : nullptr;
        if (data)
            text.assign(data, SizeofResource(module, found));
    }
    // The resource pointer leads into the mapping that ends here, so text had to take its copy
    // first.
    FreeLibrary(module);
    return text;
}

fs::path system_folder() {
    wchar_t buffer[MAX_PATH];
    UINT n = GetSystemDirectoryW(buffer, MAX_PATH);
    // On success n excludes the NUL; 0 means failure, and a buffer too short yields the size
    // needed, which is MAX_PATH or more. Both failures return an empty path.
    return n && n < MAX_PATH ? fs::path(std::wstring(buffer, n)) : fs::path();
}

} // namespace

TEST(WindowsProgram, IsA64BitGuiProgram) {
    Image image(olvane_test::app_path());
    ASSERT_TRUE(image.pe32_plus) << "not a PE32+ image";
    // PE32+ alone does not settle the processor, as ARM64 programs use that format too.
    EXPECT_EQ(image.file.Machine, IMAGE_FILE_MACHINE_AMD64);
    EXPECT_EQ(image.optional.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
}

TEST(WindowsProgram, ImportsFromWindowsOwnDllsOnly) {
    Image image(olvane_test::app_path());
    const std::vector<std::string> dlls = image.imports();
    // With an empty list the loop below would pass without checking anything.
    ASSERT_FALSE(dlls.empty());
    const fs::path system = system_folder();
    ASSERT_FALSE(system.empty());
    for (const std::string &dll : dlls) {
        std::error_code ec;
        // With the error_code overload a failed lookup gives false instead of throwing, so the
        // remaining DLLs are still checked.
        EXPECT_TRUE(fs::is_regular_file(system / fs::u8path(dll), ec)) << dll << " is not in " << system;
        // The C++ runtime and SDL are linked in: none of their DLLs may be asked for.
        for (const char *foreign : {"libstdc++", "libgcc", "libwinpthread", "SDL", "imgui"})
            EXPECT_EQ(dll.find(foreign), std::string::npos) << dll;
    }
}

TEST(WindowsProgram, CarriesItsManifest) {
    const std::string manifest = manifest_of(olvane_test::app_path());
    ASSERT_FALSE(manifest.empty()) << "no manifest resource";
    for (const char *part : {">UTF-8</activeCodePage>", ">true</longPathAware>", ">PerMonitorV2</dpiAwareness>",
                             ">true/pm</dpiAware>", "level=\"asInvoker\"", "uiAccess=\"false\""})
        EXPECT_NE(manifest.find(part), std::string::npos) << part << " in\n" << manifest;
}

TEST(WindowsProgram, ComesWithoutSymbolsAndTheCopyBesideItKeepsThem) {
    if (!OLVANE_RELEASE)
        GTEST_SKIP() << "only a Release build is stripped";
    Image stripped(olvane_test::app_path());
    ASSERT_TRUE(stripped.pe32_plus);
    EXPECT_EQ(stripped.file.PointerToSymbolTable, 0u);
    EXPECT_EQ(stripped.file.NumberOfSymbols, 0u);
    EXPECT_FALSE(stripped.has_debug_sections());

    Image full(olvane_test::bin_dir() / "VantorOlvane.unstripped.exe");
    ASSERT_TRUE(full.pe32_plus) << "no unstripped copy beside the program";
    EXPECT_GT(full.file.NumberOfSymbols, 0u);
    EXPECT_GT(full.bytes.size(), stripped.bytes.size());
    // Stripping leaves the code where it was, so both files must agree on the entry point.
    EXPECT_EQ(full.optional.AddressOfEntryPoint, stripped.optional.AddressOfEntryPoint) << "not the same build";
}
