# Build speed: ccache (with the sloppiness that precompiled headers need, and paths taken relative
# to the checkout so that a fresh clone elsewhere reuses the cache) and mold when present.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_CXX_COMPILER_LAUNCHER
      ${CMAKE_COMMAND} -E env
      "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
      "CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}"
      ${CCACHE_PROGRAM})
endif()

# Unity builds: each target compiles its sources in batches, so the Qt, coroutine and GoogleTest
# templates are parsed and instantiated once per batch instead of once per file. Names private to
# a source file (anonymous namespaces, static functions) must therefore differ within a folder.
# -DCMAKE_UNITY_BUILD=OFF builds file by file, to check that each file includes what it uses.
# Each batch parses the folder's headers once more, so batches of 32, as the tests have
# (tests/CMakeLists.txt), compile src/ in 708 CPU-s where batches of 16 took 775 (src/registry in
# 27 s instead of 30), at up to about 1 GB a compiler.
if(NOT DEFINED CMAKE_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
endif()
set(CMAKE_UNITY_BUILD_BATCH_SIZE 32)
if(CMAKE_UNITY_BUILD)
  # A batch includes its sources, so GCC takes a type in a source's anonymous namespace, kept in a
  # coroutine frame, for one declared in a header.
  add_compile_options(-Wno-subobject-linkage)
endif()

# A class's meta-object code is compiled with its own source file, which ends with
# `#include "moc_Name.cpp"`: its header, already read there, is then not parsed once more in the
# target's mocs_compilation.cpp (which cost about a fifth of a cold build). A new class declared
# with Q_OBJECT in Name.h does the same in Name.cpp; a header without a source stays in
# mocs_compilation.cpp.
#
# AUTOMOC gives each target a scan step and a compile of its mocs_compilation.cpp, which loads the
# precompiled headers even when it includes nothing. Called once after every target exists, this
# turns AUTOMOC off for the targets none of whose files declare Q_OBJECT, Q_GADGET or Q_NAMESPACE.
# Adding a file re-runs the configure step and so the check; a file of a folder that had none and
# gains its first Q_OBJECT needs `cmake <build folder>` once (else the link misses its vtable).
function(vantrel_moc_only_where_declared directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(automoc ${target} AUTOMOC)
    get_target_property(type ${target} TYPE)
    if(NOT automoc OR type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(declared FALSE)
    set(unclaimed "")
    set(read "")
    foreach(source ${sources})
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir})
      # A header whose meta-object code a library of its own compiles (the tests' shared
      # fixtures) declares nothing here.
      get_source_file_property(skipped ${source} DIRECTORY ${source_dir} SKIP_AUTOMOC)
      if(skipped)
        continue()
      endif()
      if(EXISTS ${source})
        file(READ ${source} text)
        string(APPEND read "${text}")
        if(text MATCHES "Q_(OBJECT|GADGET|NAMESPACE)")
          set(declared TRUE)
          if(source MATCHES "\\.h$")
            list(APPEND unclaimed ${source})
          endif()
        endif()
      endif()
    endforeach()
    if(NOT declared)
      set_target_properties(${target} PROPERTIES AUTOMOC OFF)
      continue()
    endif()
    # When every header's meta-object code is compiled with a source of the target, its
    # mocs_compilation.cpp is empty, and loading the precompiled headers was all it cost (about a
    # second, forty targets over).
    set(empty TRUE)
    foreach(header ${unclaimed})
      cmake_path(GET header STEM stem)
      if(NOT read MATCHES "#include \"moc_${stem}\\.cpp\"")
        set(empty FALSE)
        break()
      endif()
    endforeach()
    if(empty)
      get_target_property(binary_dir ${target} BINARY_DIR)
      set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp TARGET_DIRECTORY ${target}
                                  PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory ${subdirectories})
    vantrel_moc_only_where_declared(${subdirectory})
  endforeach()
endfunction()

find_program(MOLD_PROGRAM mold)
if(MOLD_PROGRAM)
  add_link_options(-fuse-ld=mold)
endif()

add_compile_options(-Wall -Wextra -Wno-missing-field-initializers)

# The optimised build keeps line tables only (-g1): a backtrace still names every function, file
# and line, while full debug information, types and locals of every template instance, took half
# the compile time of each source. A Debug build keeps everything.
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -g1 -DNDEBUG")

# The sanitizer build (scripts/test.sh --sanitize): memory errors, leaks and undefined behaviour
# stop the test that caused them.
option(VANTREL_SANITIZE "Build with the address and undefined-behaviour sanitizers" OFF)
if(VANTREL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -O1)
  add_link_options(-fsanitize=address,undefined)
endif()

# GCC collects its own garbage from 128 MB of heap on, and again each time the heap doubles. Our
# batches reach 0.5-2 GB: collecting from 1 GB on, a whole build 13 at once took 1,892 CPU-s instead
# of 2,154, and a cold build on two processors 4% less step time. It costs up to about 300 MB more a
# compiler, so it is only taken where the machine has 1.5 GB for each processor, as many compilers
# as run at once by default, and not in the sanitizer build, whose compilers hold far more: there,
# 15 at once took all but 30 MB of a 24 GB machine.
cmake_host_system_information(RESULT memory_mb QUERY TOTAL_PHYSICAL_MEMORY)
cmake_host_system_information(RESULT processors QUERY NUMBER_OF_LOGICAL_CORES)
math(EXPR memory_needed_mb "${processors} * 1536")
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT VANTREL_SANITIZE AND memory_mb GREATER_EQUAL memory_needed_mb)
  add_compile_options(--param=ggc-min-heapsize=1048576)
endif()

# Programs keep their debug information compressed with zstd: a test program shrinks to about a
# third for a fraction of a second of linking, and gdb and addr2line read it. Not in the sanitizer
# build, whose reports are symbolized by a tool that reads only uncompressed or zlib sections.
if(MOLD_PROGRAM AND NOT VANTREL_SANITIZE)
  add_link_options(-Wl,--compress-debug-sections=zstd)
endif()

add_compile_definitions(QT_NO_KEYWORDS QT_USE_QSTRINGBUILDER QT_NO_CAST_FROM_BYTEARRAY)

# One set of precompiled Qt headers. It is compiled once for each kind of target (engine folders,
# UI folders, tests, benchmarks) and reused by the targets of that kind, whose compile definitions
# match the one that compiled it.
set(VANTREL_PCH_HEADERS
    <QObject> <QString> <QStringList> <QByteArray> <QList> <QHash> <QMap> <QSet>
    <QJsonObject> <QJsonArray> <QJsonDocument> <QJsonValue> <QUuid> <QDateTime>
    <QTimer> <QPointer> <optional> <variant> <expected> <functional> <memory>
    <vector> <map> <string> <QCoro/QCoroTask>)
# The widget headers that most sources of the UI folders and their tests include, parsed once for
# the UI kind's precompiled headers rather than in every batch: about a twentieth off each batch.
set(VANTREL_UI_PCH_HEADERS
    <QWidget> <QLabel> <QPushButton> <QToolButton> <QCheckBox> <QComboBox> <QLineEdit>
    <QVBoxLayout> <QHBoxLayout> <QScrollArea> <QListView> <QMenu> <QDialog> <QMessageBox>
    <QApplication> <QPainter> <QPainterPath> <QKeyEvent> <QMouseEvent> <QAccessible>)
function(vantrel_pch target)
  target_precompile_headers(${target} PRIVATE ${VANTREL_PCH_HEADERS} ${ARGN})
endfunction()
function(vantrel_pch_from target donor)
  target_precompile_headers(${target} REUSE_FROM ${donor})
endfunction()
