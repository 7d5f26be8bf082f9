// SPDX-License-Identifier: GPL-3.0-or-later
// Prints what Explorer and the loader see of a program file, one NAME=VALUE a line: its
// subsystem, its product name and version, whether it has a manifest, the icon sizes of its
// first icon group and the DLLs it imports.
//   program_facts FILE
#include <windows.h>

#include <cstdio>
#include <string>

#include <vector>
#include "WideUtf8.h"

namespace {

using orvetto::test::Utf8;

void PrintVersionText(const std::vector<char>& info, const wchar_t* name) {
    // Only the string table under this one language and code page key is read; a file that keeps
    // its strings under another key prints no version lines.
    const std::wstring path = std::wstring(L"\\StringFileInfo\\041904B0\\") + name;
    wchar_t* value = nullptr;
    UINT length = 0;
    // `value` points into `info`, so there is nothing to free, but `info` must outlive the
    // printing.
    if (VerQueryValueW(info.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) &&
        length > 0) {
        std::printf("%s=%s\n", Utf8(name).c_str(), Utf8(value).c_str());
    }
}

void PrintVersion(const wchar_t* file) {
    const DWORD size = GetFileVersionInfoSizeW(file, nullptr);
    std::vector<char> info(size);
    // A file without version information has size 0 and simply prints none of these lines.
    if (size == 0 || !GetFileVersionInfoW(file, 0, size, info.data())) {
        return;
    }
    for (const wchar_t* name : {L"ProductName", L"ProductVersion", L"FileVersion",
                                L"LegalCopyright", L"OriginalFilename"}) {
        PrintVersionText(info, name);
    }
}

#pragma pack(push, 2)
// The packing makes an entry 14 bytes long, as it is stored in the resource. With default
// alignment it would be padded to 16, and each entry after the first would be read from the wrong
// place.
struct IconDirectoryEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bits;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

BOOL CALLBACK FirstIconGroup(HMODULE module, LPCWSTR, LPWSTR name, LONG_PTR) {
    const HRSRC found = FindResourceW(module, name, MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
    const auto* header = static_cast<const WORD*>(LockResource(LoadResource(module, found)));
    // The header is three WORDs, the last being the number of entries, so the entries begin 6
    // bytes in.
    const auto* entries = reinterpret_cast<const IconDirectoryEntry*>(header + 3);
    std::printf("IconSizes=");
    for (WORD i = 0; i < header[2]; ++i) {
        // The width is a single byte, which cannot hold 256; such an icon stores 0.
        std::printf("%s%d", i == 0 ? "" : ",", entries[i].width == 0 ? 256 : entries[i].width);
    }
    std::printf("\n");
    // Stops the enumeration, so later groups are not printed.
    return FALSE;
}

void PrintImports(const BYTE* image) {
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image);
    // Offsets in the headers are relative to the loaded image, so adding them to its base is
    // enough. This holds for a mapped module, not for the raw bytes of a file.
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(image + dos->e_lfanew);
    std::printf("Subsystem=%s\n",
                nt->OptionalHeader.Subsystem == IMAGE_SUBSYSTEM_WINDOWS_GUI ? "gui" : "console");
    const IMAGE_DATA_DIRECTORY& directory =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    // The list ends with a descriptor whose name is 0. The address is tested first because without
    // an import directory `import` would point at the image's own header.
    for (auto* import =
             reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(image + directory.VirtualAddress);
         directory.VirtualAddress != 0 && import->Name != 0; ++import) {
        std::printf("Imports=%s\n", reinterpret_cast<const char*>(image + import->Name));
    }
}

}  // namespace

int wmain(int argc, wchar_t* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: program_facts FILE\n");
        return 2;
    }
    // Maps the file as an image without running its entry point or loading the DLLs it imports.
    // The handle is then the base address that `PrintImports` needs.
    const HMODULE module = LoadLibraryExW(argv[1], nullptr, DONT_RESOLVE_DLL_REFERENCES);
    if (module == nullptr) {
        std::fprintf(stderr, "cannot load %s\n", Utf8(argv[1]).c_str());
        return 1;
    }
    PrintImports(reinterpret_cast<const BYTE*>(module));
    PrintVersion(argv[1]);
    std::printf("Manifest=%s\n",
                FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)) ? "yes" : "no");
    // A file without icon groups never reaches the callback and prints no IconSizes line.
    EnumResourceNamesW(module, MAKEINTRESOURCEW(14), FirstIconGroup, 0);
    std::fflush(stdout);
    return 0;
}
