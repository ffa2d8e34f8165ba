// Reading and rewriting a loaded module's import table, to put the simulator behind its imports.
#pragma once

#include <windows.h>

#include <functional>

// Calls `visit` for each function `module` imports by name, with the import table slot the
// module calls through. The module may also be mapped as an image resource (imports unresolved).
void forEachImport(
    HMODULE module,
    const std::function<void(const char* dll, const char* function, void** slot)>& visit);

// Points the module's import of `function` from `dll` (any case) at `replacement`. Returns what
// the slot held, or nullptr when the module does not import that function.
void* patchImport(HMODULE module, const char* dll, const char* function, void* replacement);
