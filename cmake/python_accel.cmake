# The CPython accelerator module quorvel._quorvelaccel: stable ABI (limited
# API 3.9), so one build serves every CPython from 3.9 on. It does not link
# against libquorvel; the Python binding passes it the library's function
# addresses at run time.
find_package(Python3 COMPONENTS Interpreter Development.Module)
set(QUORVEL_PYTHON_ACCEL_DEFAULT OFF)
if(Python3_Development.Module_FOUND)
  set(QUORVEL_PYTHON_ACCEL_DEFAULT ON)
endif()
option(QUORVEL_BUILD_PYTHON_ACCEL "Build the CPython accelerator module" ${QUORVEL_PYTHON_ACCEL_DEFAULT})

if(QUORVEL_BUILD_PYTHON_ACCEL)
  if(NOT Python3_Development.Module_FOUND)
    message(FATAL_ERROR "QUORVEL_BUILD_PYTHON_ACCEL needs the Python 3 headers (python3-dev)")
  endif()
  add_library(quorvel_python_accel MODULE ${CMAKE_SOURCE_DIR}/quorvel/_quorvelaccel.c)
  # The header gives the exact signatures of the functions bind receives;
  # no library symbol is referenced.
  target_include_directories(quorvel_python_accel PRIVATE ${CMAKE_SOURCE_DIR}/include ${Python3_INCLUDE_DIRS})
  target_compile_options(quorvel_python_accel PRIVATE -fvisibility=hidden)
  # The package directory python/quorvel/ under the build tree is importable
  # as quorvel._quorvelaccel with python/ on sys.path.
  set_target_properties(quorvel_python_accel PROPERTIES
    OUTPUT_NAME _quorvelaccel PREFIX "" SUFFIX ".abi3.so"
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/python/quorvel)
endif()
