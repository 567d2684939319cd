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
if(NOT DEFINED CMAKE_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
endif()
set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
if(CMAKE_UNITY_BUILD)
  # A batch includes its sources, so GCC takes a type in a source's anonymous namespace, kept in a
  # coroutine frame, for one declared in a header.
  add_compile_options(-Wno-subobject-linkage)
endif()

find_program(MOLD_PROGRAM mold)
if(MOLD_PROGRAM)
  add_link_options(-fuse-ld=mold)
endif()

add_compile_options(-Wall -Wextra -Wno-missing-field-initializers)

# The sanitizer build (scripts/test.sh --sanitize): memory errors, leaks and undefined behaviour
# stop the test that caused them.
option(VANTREL_SANITIZE "Build with the address and undefined-behaviour sanitizers" OFF)
if(VANTREL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -O1)
  add_link_options(-fsanitize=address,undefined)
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
function(vantrel_pch target)
  target_precompile_headers(${target} PRIVATE ${VANTREL_PCH_HEADERS} ${ARGN})
endfunction()
function(vantrel_pch_from target donor)
  target_precompile_headers(${target} REUSE_FROM ${donor})
endfunction()
