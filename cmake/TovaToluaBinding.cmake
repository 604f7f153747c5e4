# tova_add_tolua_binding(TARGET NAME PKG): generates the tolua++ binding NAME from PKG into the build tree and
# compiles it into TARGET. The generated opener is `int tolua_NAME_open(lua_State*)` (C++ linkage). Every binding
# is generated with ToluaHooks.lua, which makes reference-counted objects keep one Lua identity and turns
# LUA_FUNCTION arguments into handler ids; the package must $#include "engine/script/ToluaSupport.h" first.
function(tova_add_tolua_binding target name pkg)
  get_filename_component(pkg_path ${pkg} ABSOLUTE)
  get_filename_component(pkg_dir ${pkg_path} DIRECTORY)
  set(hooks ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/ToluaHooks.lua)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/tolua_${name}.cpp)
  # a package may pull in the other .pkg files of its folder ($pfile)
  file(GLOB pkg_parts CONFIGURE_DEPENDS ${pkg_dir}/*.pkg)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${TOLUAPP} -t -L ${hooks} -n ${name} -o ${out} ${pkg_path}
    DEPENDS ${pkg_path} ${pkg_parts} ${hooks}
    WORKING_DIRECTORY ${pkg_dir}
    COMMENT "tolua++: generating the ${name} binding"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
  # generated code: its unused variables and casts are not ours to fix
  set_source_files_properties(${out} TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS "-w")
endfunction()
