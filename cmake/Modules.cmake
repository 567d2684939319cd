# One static library per source folder, so that the layers are enforced by the build.
#
#   vantrel_module(DEPS core drivers/runtime [LIBS PkgConfig::AVAHI ...])
#
# called from src/<folder>/CMakeLists.txt builds that folder's .cpp files (not its subfolders) as
# the library vantrel_<folder> (slashes become underscores: vantrel_drivers_router_proxy). DEPS
# names the folders of ours it may include, LIBS the outside libraries it uses. Its headers are
# reachable as "<folder>/Name.h" only from the folder itself and from targets that link it: each
# module gets an include folder of its own holding links to its headers, so an include against
# the layer order fails to compile instead of quietly tying the layers together.
#
# A new folder needs only a CMakeLists.txt with this one call: src/CMakeLists.txt finds it. A
# folder without sources (yet) is an interface library, so others may already name it in DEPS.
# Folders under src/ui and src/app join the umbrella vantrel_ui, all others vantrel_engine.

set(VANTREL_SOURCE_ROOT ${CMAKE_SOURCE_DIR}/src)

function(vantrel_module_target folder out)
  string(REPLACE "/" "_" name "vantrel_${folder}")
  set(${out} ${name} PARENT_SCOPE)
endfunction()

function(vantrel_module)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "" "DEPS;LIBS")
  file(RELATIVE_PATH folder ${VANTREL_SOURCE_ROOT} ${CMAKE_CURRENT_SOURCE_DIR})
  vantrel_module_target(${folder} target)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  # A folder's main.cpp is its executable's, never its library's.
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)

  # The module's own include folder: build/include/<target>/<folder>/Name.h -> the real header.
  set(staging ${CMAKE_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${staging})
  file(MAKE_DIRECTORY ${staging}/${folder})
  foreach(header ${headers})
    get_filename_component(leaf ${header} NAME)
    file(CREATE_LINK ${header} ${staging}/${folder}/${leaf} SYMBOLIC)
  endforeach()

  set(deps "")
  foreach(dep ${arg_DEPS})
    vantrel_module_target(${dep} dep_target)
    list(APPEND deps ${dep_target})
  endforeach()

  if(sources)
    add_library(${target} STATIC ${sources} ${headers})
    target_include_directories(${target} PUBLIC ${staging})
    target_link_libraries(${target} PUBLIC ${deps} ${arg_LIBS})
    if(target STREQUAL "vantrel_core")
      vantrel_pch(${target})
    elseif(target STREQUAL "vantrel_ui_design")
      vantrel_pch(${target} ${VANTREL_UI_PCH_HEADERS})
    elseif(folder MATCHES "^(ui|app)(/|$)")
      vantrel_pch_from(${target} vantrel_ui_design)
    else()
      vantrel_pch_from(${target} vantrel_core)
    endif()
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${staging})
    target_link_libraries(${target} INTERFACE ${deps} ${arg_LIBS})
  endif()

  set_property(GLOBAL APPEND PROPERTY VANTREL_MODULES ${target})
  set_property(GLOBAL PROPERTY VANTREL_DEPS_${target} ${deps})
  if(folder MATCHES "^(ui|app)(/|$)")
    set_property(GLOBAL APPEND PROPERTY VANTREL_UI_MODULES ${target})
  else()
    set_property(GLOBAL APPEND PROPERTY VANTREL_ENGINE_MODULES ${target})
  endif()
endfunction()

# Adds every folder under src/ that has a CMakeLists.txt, and stops the configure step when a
# folder holding sources has none: its files would otherwise silently drop out of the build.
function(vantrel_add_modules)
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${VANTREL_SOURCE_ROOT}/CMakeLists.txt)
  list(SORT lists)
  # The folders whose precompiled headers the others reuse come first.
  list(REMOVE_ITEM lists ${VANTREL_SOURCE_ROOT}/core/CMakeLists.txt ${VANTREL_SOURCE_ROOT}/ui/design/CMakeLists.txt)
  list(PREPEND lists ${VANTREL_SOURCE_ROOT}/core/CMakeLists.txt ${VANTREL_SOURCE_ROOT}/ui/design/CMakeLists.txt)
  foreach(list_file ${lists})
    get_filename_component(folder ${list_file} DIRECTORY)
    if(NOT folder STREQUAL VANTREL_SOURCE_ROOT)
      add_subdirectory(${folder})
    endif()
  endforeach()
  file(GLOB_RECURSE sources ${VANTREL_SOURCE_ROOT}/*/*.cpp ${VANTREL_SOURCE_ROOT}/*/*.h)
  foreach(source ${sources})
    get_filename_component(folder ${source} DIRECTORY)
    if(NOT EXISTS ${folder}/CMakeLists.txt)
      message(FATAL_ERROR "${folder} holds sources but no CMakeLists.txt: add one calling "
                          "vantrel_module (see cmake/Modules.cmake).")
    endif()
  endforeach()
  vantrel_check_layers()
endfunction()

# Static libraries may name each other in a circle and still link, which would let two folders
# include each other again: stop the configure step when DEPS form a cycle or name no folder.
function(vantrel_check_layers)
  get_property(modules GLOBAL PROPERTY VANTREL_MODULES)
  foreach(module ${modules})
    get_property(pending GLOBAL PROPERTY VANTREL_DEPS_${module})
    set(seen "")
    while(pending)
      list(POP_FRONT pending dep)
      if(NOT dep IN_LIST modules)
        message(FATAL_ERROR "${module} depends on ${dep}, which is no folder with a CMakeLists.txt.")
      endif()
      if(dep STREQUAL module)
        message(FATAL_ERROR "${module} reaches itself through the DEPS of ${seen}: the layers form "
                            "a cycle. Move the shared part down a layer instead.")
      endif()
      if(NOT dep IN_LIST seen)
        list(APPEND seen ${dep})
        get_property(next GLOBAL PROPERTY VANTREL_DEPS_${dep})
        list(APPEND pending ${next})
      endif()
    endwhile()
  endforeach()
endfunction()
