# Run by cpack once the package's files are staged, before the package is
# made (CPACK_PRE_BUILD_SCRIPTS): adds to the package's dependencies the
# libraries that its programs and modules link, as dpkg-shlibdeps finds them.
#
# CPackDeb's own CPACK_DEBIAN_PACKAGE_SHLIBDEPS would find the same, but that
# switch also makes it call ldconfig from a postinst and a postrm of its own
# whenever a shared object lies in /usr/lib or in a folder just below it: the
# program's private modules in /usr/lib/ortavel too, which the dynamic linker
# never searches, since the program loads them by their path. So the switch
# stays off, and this does its one useful part for every ELF file staged.

set(staged "${CPACK_TEMPORARY_DIRECTORY}")
file(GLOB_RECURSE files LIST_DIRECTORIES false "${staged}/*")
set(elf_files "")
foreach(file IN LISTS files)
    if(NOT IS_SYMLINK "${file}")
        file(READ "${file}" magic LIMIT 4 HEX)
        if(magic STREQUAL "7f454c46")
            list(APPEND elf_files "${file}")
        endif()
    endif()
endforeach()
if(NOT elf_files)
    return()
endif()

find_program(ORTAVEL_SHLIBDEPS dpkg-shlibdeps)
if(NOT ORTAVEL_SHLIBDEPS)
    message(FATAL_ERROR "dpkg-shlibdeps is missing (Debian's dpkg-dev): it finds the package's dependencies")
endif()

# dpkg-shlibdeps wants a debian/control where it runs; kept out of the staged
# tree, which is the package.
set(work "${CPACK_TOPLEVEL_DIRECTORY}/shlibdeps")
file(MAKE_DIRECTORY "${work}/debian")
file(WRITE "${work}/debian/control" "")
execute_process(
    COMMAND "${ORTAVEL_SHLIBDEPS}" -O --ignore-missing-info ${elf_files}
    WORKING_DIRECTORY "${work}"
    OUTPUT_VARIABLE found
    ERROR_VARIABLE errors
    RESULT_VARIABLE result
    OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "dpkg-shlibdeps failed on ${elf_files}:\n${errors}")
endif()
string(REGEX REPLACE "^.*shlibs:Depends=" "" found "${found}")
if(found)
    if(CPACK_DEBIAN_PACKAGE_DEPENDS)
        string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ")
    endif()
    string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS "${found}")
endif()
