# What a cross build (cmake/toolchains/) changes for the tests: the programs of the build run under
# CMAKE_CROSSCOMPILING_EMULATOR. ctest and GoogleTest's discovery put it before every test program themselves; a
# program that a test starts (the player, the devserver, the tools) is reached through tova_program_path.

# tova_program_path(VAR TARGET): the path a test starts TARGET by. Natively the program itself; in a cross build a
# script beside the build (emulated/TARGET) that runs it under the emulator, so that system(), popen() and
# posix_spawn() in a test work unchanged (the kernel runs the script's shell natively; signals sent to it reach the
# program, as the emulator forwards them). The target's property TOVA_EMULATED_ARGS puts arguments before the test's
# own there.
function(tova_program_path var target)
  if(NOT CMAKE_CROSSCOMPILING OR NOT CMAKE_CROSSCOMPILING_EMULATOR)
    set(${var} "$<TARGET_FILE:${target}>" PARENT_SCOPE)
    return()
  endif()
  set(wrapper ${CMAKE_BINARY_DIR}/emulated/${target})
  get_property(done GLOBAL PROPERTY tova_program_path_${target})
  if(NOT done)
    set_property(GLOBAL PROPERTY tova_program_path_${target} TRUE)
    list(JOIN CMAKE_CROSSCOMPILING_EMULATOR "' '" emulator)
    # (the program's environment does not carry the test's own emulated name: it is a program of its own)
    file(GENERATE OUTPUT ${wrapper}
         CONTENT "#!/bin/sh\nunset TOVA_EMULATED_PROGRAM\nexec '${emulator}' '$<TARGET_FILE:${target}>' $<JOIN:$<TARGET_PROPERTY:${target},TOVA_EMULATED_ARGS>, > \"$@\"\n"
         FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
  set(${var} ${wrapper} PARENT_SCOPE)
endfunction()
