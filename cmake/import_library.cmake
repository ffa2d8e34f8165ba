# Import libraries made from our own .def files, so that no SDK is needed:
# vcc_import_library(TARGET DEF) makes the imported library TARGET, which links against the DLL
# that DEF's LIBRARY line names, with MSVC's librarian or MinGW's dlltool.
function(vcc_import_library target def)
    file(STRINGS "${def}" library REGEX "^LIBRARY ")
    string(REGEX REPLACE "^LIBRARY +" "" library "${library}")
    if(MSVC)
        set(implib "${CMAKE_CURRENT_BINARY_DIR}/${target}.lib")
        # The librarian sits beside the linker.
        get_filename_component(msvc_tools "${CMAKE_LINKER}" DIRECTORY)
        find_program(VCC_LIB NAMES lib llvm-lib HINTS "${msvc_tools}" REQUIRED)
        add_custom_command(OUTPUT "${implib}"
            COMMAND "${VCC_LIB}" /nologo "/def:${def}" /machine:x64 "/out:${implib}"
            DEPENDS "${def}"
            COMMENT "Generating the ${library} import library"
            VERBATIM)
    else()
        set(implib "${CMAKE_CURRENT_BINARY_DIR}/lib${target}.a")
        find_program(VCC_DLLTOOL NAMES ${CMAKE_DLLTOOL} x86_64-w64-mingw32-dlltool dlltool REQUIRED)
        # dlltool names its temporary files after --temp-prefix, in the folder it runs in: a short
        # name here, so that they do not grow with the path of the tree.
        add_custom_command(OUTPUT "${implib}"
            COMMAND "${VCC_DLLTOOL}" --input-def "${def}" --output-lib "${implib}"
                    --dllname "${library}" --temp-prefix "${target}"
            DEPENDS "${def}"
            WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
            COMMENT "Generating the ${library} import library"
            VERBATIM)
    endif()
    add_custom_target(${target}_implib DEPENDS "${implib}" VERBATIM)
    add_library(${target} SHARED IMPORTED GLOBAL)
    set_target_properties(${target} PROPERTIES IMPORTED_IMPLIB "${implib}")
    add_dependencies(${target} ${target}_implib)
endfunction()
