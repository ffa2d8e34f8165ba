// Walks a PE image's import descriptors; patching swaps one import table slot.
#include "import_patch.h"

#include <cstring>

void forEachImport(
    HMODULE module,
    const std::function<void(const char* dll, const char* function, void** slot)>& visit) {
    // A handle from LOAD_LIBRARY_AS_IMAGE_RESOURCE carries flags in its low bits.
    auto* base = reinterpret_cast<BYTE*>(reinterpret_cast<ULONG_PTR>(module) & ~ULONG_PTR{3});
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (dir.VirtualAddress == 0) {
        return;
    }
    for (auto* desc = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress);
         desc->Name != 0; ++desc) {
        const char* dll = reinterpret_cast<const char*>(base + desc->Name);
        // Names come from the lookup table; the address table holds what the loader resolved.
        const DWORD lookupRva =
            desc->OriginalFirstThunk != 0 ? desc->OriginalFirstThunk : desc->FirstThunk;
        auto* lookup = reinterpret_cast<IMAGE_THUNK_DATA*>(base + lookupRva);
        auto* slots = reinterpret_cast<void**>(base + desc->FirstThunk);
        for (; lookup->u1.AddressOfData != 0; ++lookup, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(lookup->u1.Ordinal)) {
                continue;
            }
            auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + lookup->u1.AddressOfData);
            visit(dll, reinterpret_cast<const char*>(byName->Name), slots);
        }
    }
}

void* patchImport(HMODULE module, const char* dll, const char* function, void* replacement) {
    void* previous = nullptr;
    forEachImport(module, [&](const char* d, const char* f, void** slot) {
        if (previous != nullptr || _stricmp(d, dll) != 0 || std::strcmp(f, function) != 0) {
            return;
        }
        DWORD protection;
        VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection);
        previous = *slot;
        *slot = replacement;
        VirtualProtect(slot, sizeof *slot, protection, &protection);
    });
    return previous;
}
