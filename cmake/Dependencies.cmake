# Every third-party dependency as an imported target; headers are SYSTEM so their warnings stay out.
set(Python3_EXECUTABLE /usr/bin/python3 CACHE FILEPATH "Python interpreter the module is built for")
find_package(Python3 3.11 REQUIRED COMPONENTS Interpreter Development.Module)
find_package(Boost 1.74 REQUIRED COMPONENTS python311 filesystem system regex)
find_package(TBB REQUIRED)
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)

pkg_check_modules(MAGICKXX REQUIRED IMPORTED_TARGET Magick++-6.Q16)
pkg_check_modules(OPENEXR REQUIRED IMPORTED_TARGET OpenEXR)
pkg_check_modules(IMATH REQUIRED IMPORTED_TARGET Imath)
pkg_check_modules(OCIO REQUIRED IMPORTED_TARGET OpenColorIO)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng16)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswscale)
pkg_check_modules(UUID REQUIRED IMPORTED_TARGET uuid)

find_path(UTFCPP_INCLUDE_DIR utf8.h PATH_SUFFIXES utf8cpp REQUIRED)
add_library(utfcpp INTERFACE)
target_include_directories(utfcpp SYSTEM INTERFACE ${UTFCPP_INCLUDE_DIR})

# Where /usr/bin/python3 finds installed modules.
execute_process(COMMAND ${Python3_EXECUTABLE} -c "import sysconfig; print(sysconfig.get_paths()['platlib'])"
                OUTPUT_VARIABLE KALVO_PYTHON_SITE OUTPUT_STRIP_TRAILING_WHITESPACE)
set(KALVO_PYTHON_INSTALL_DIR "${KALVO_PYTHON_SITE}" CACHE PATH "Install folder of Kalvo.so")

# Sources of a layer: every .cpp in the given folders, picked up again when files are added;
# a layer with none yet gets an empty unit so that its target stays valid.
function(kalvo_glob_sources out)
  set(found)
  foreach(dir IN LISTS ARGN)
    file(GLOB s CONFIGURE_DEPENDS "${dir}/*.cpp")
    list(APPEND found ${s})
  endforeach()
  if(NOT found)
    set(found ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
