# CLI11 and {fmt} for the tools, from the system's packages: vcc_cli11 and vcc_fmt; and pugixml,
# vcc_pugixml, for the Linux checks that read the pictures. Never for src/, which depends on
# nothing but the standard library.
if(CMAKE_CROSSCOMPILING)
    # Debian's packages are the build machine's, so nothing of them is a MinGW-w64 library: both
    # are taken header-only, their headers seen alone through links in this tree, since the folder
    # that holds them holds glibc's headers too.
    set(vcc_headers "${PROJECT_BINARY_DIR}/system-headers")
    foreach(header CLI/CLI.hpp fmt/format.h)
        get_filename_component(folder ${header} DIRECTORY)
        find_path(VCC_${folder}_INCLUDE ${header} PATHS /usr/include NO_DEFAULT_PATH
            NO_CMAKE_FIND_ROOT_PATH REQUIRED)
        file(MAKE_DIRECTORY "${vcc_headers}")
        file(CREATE_LINK "${VCC_${folder}_INCLUDE}/${folder}" "${vcc_headers}/${folder}" SYMBOLIC)
    endforeach()
    add_library(vcc_cli11 INTERFACE)
    target_include_directories(vcc_cli11 SYSTEM INTERFACE "${vcc_headers}")
    add_library(vcc_fmt INTERFACE)
    target_include_directories(vcc_fmt SYSTEM INTERFACE "${vcc_headers}")
    target_compile_definitions(vcc_fmt INTERFACE FMT_HEADER_ONLY=1)
    return()
endif()

find_package(CLI11 CONFIG REQUIRED)
find_package(fmt REQUIRED)
add_library(vcc_cli11 INTERFACE)
target_link_libraries(vcc_cli11 INTERFACE CLI11::CLI11)
add_library(vcc_fmt INTERFACE)
# On Windows (MSYS2) header-only too: the tools there carry their own runtime, no DLL beside them.
if(WIN32)
    target_link_libraries(vcc_fmt INTERFACE fmt::fmt-header-only)
else()
    target_link_libraries(vcc_fmt INTERFACE fmt::fmt)
    find_package(pugixml CONFIG REQUIRED)
    add_library(vcc_pugixml INTERFACE)
    target_link_libraries(vcc_pugixml INTERFACE pugixml::pugixml)
endif()
