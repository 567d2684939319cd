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

find_program(MOLD_PROGRAM mold)
if(MOLD_PROGRAM)
  add_link_options(-fuse-ld=mold)
endif()

add_compile_options(-Wall -Wextra -Wno-missing-field-initializers)
add_compile_definitions(QT_NO_KEYWORDS QT_USE_QSTRINGBUILDER QT_NO_CAST_FROM_BYTEARRAY)

# One set of precompiled Qt headers for every target.
set(VANTREL_PCH_HEADERS
    <QObject> <QString> <QStringList> <QByteArray> <QList> <QHash> <QMap> <QSet>
    <QJsonObject> <QJsonArray> <QJsonDocument> <QJsonValue> <QUuid> <QDateTime>
    <QTimer> <QPointer> <optional> <variant> <expected> <functional> <memory>
    <vector> <map> <string>)
function(vantrel_pch target)
  target_precompile_headers(${target} PRIVATE ${VANTREL_PCH_HEADERS})
endfunction()
