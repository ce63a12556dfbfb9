# The flags every program of the project is built with beside the warnings.
#
# Paths: the source and build folders are written into the objects (debug info, __FILE__) as "."
# and "build", so that a build of one commit gives the same bytes in any folder; the linker's build
# IDs, a hash of the content, then agree as well.
#
# Hardening (VEXILON_HARDENING): on Linux, the flags Debian builds every package with, taken from
# dpkg-buildflags with all its hardening features on (_FORTIFY_SOURCE, the strong stack protector,
# full RELRO with -z now; PIE is the compiler's default), and where the dpkg at hand predates them
# (Debian 12's), stack clash protection and CET's branch protection. Its -g and -O2 are left to the
# build type. For Windows, the mingw equivalents: the stack protector and _FORTIFY_SOURCE, both
# served by GCC's libssp, and a linker that marks the programs for ASLR (64-bit) and DEP.
include(CheckCXXCompilerFlag)

if(NOT MSVC)
    add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.)
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${PROJECT_BINARY_DIR}" NORMALIZE build_in_source)
    if(NOT build_in_source)
        add_compile_options(-ffile-prefix-map=${PROJECT_BINARY_DIR}=build)
    endif()
endif()

if(NOT VEXILON_HARDENING)
    return()
endif()

if(WIN32)
    add_compile_options(-fstack-protector-strong -D_FORTIFY_SOURCE=2)
    add_link_options(-fstack-protector-strong -Wl,--dynamicbase -Wl,--nxcompat
                     -Wl,--high-entropy-va)
    return()
endif()

find_program(VEXILON_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT VEXILON_DPKG_BUILDFLAGS)
    message(FATAL_ERROR "dpkg-buildflags (dpkg-dev) gives the hardened build its flags: run "
                        "scripts/install-deps, or configure with -DVEXILON_HARDENING=OFF")
endif()
# A maintainer's own choice of features in the environment is kept.
if(NOT DEFINED ENV{DEB_BUILD_MAINT_OPTIONS})
    set(ENV{DEB_BUILD_MAINT_OPTIONS} "hardening=+all")
endif()
function(vexilon_dpkg_buildflags kind var)
    execute_process(COMMAND ${VEXILON_DPKG_BUILDFLAGS} --get ${kind} OUTPUT_VARIABLE flags
                    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    # The build type chooses debug info and optimisation, and the prefix map is the one above.
    list(FILTER flags EXCLUDE REGEX "^(-g|-O[0-9s]?|-ffile-prefix-map=.*)$")
    set(${var} ${flags} PARENT_SCOPE)
endfunction()
vexilon_dpkg_buildflags(CPPFLAGS cpp_flags)
vexilon_dpkg_buildflags(CXXFLAGS cxx_flags)
vexilon_dpkg_buildflags(LDFLAGS link_flags)

foreach(flag -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "VEXILON_HAS${flag}" known)
    if(NOT flag IN_LIST cxx_flags)
        check_cxx_compiler_flag(${flag} ${known})
        if(${known})
            list(APPEND cxx_flags ${flag})
        endif()
    endif()
endforeach()
if(NOT "-Wl,-z,now" IN_LIST link_flags)
    list(APPEND link_flags -Wl,-z,now)
endif()

add_compile_options(${cpp_flags} ${cxx_flags})
add_link_options(${link_flags})
