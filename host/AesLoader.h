#pragma once
#include <lua.hpp>

// A package.loaders entry for encrypted script modules in the data directory: module "a.b" is the encrypted file
// "a.b.lua" there (dots are kept). The library exports it under this C name so that it can be looked up in the
// loaded library and installed by whoever wants encrypted modules; the host does not install it itself.
// A module that is not there (or does not decrypt) logs "can not get file data of <file>" and returns the module
// name, which require treats as this loader's "not found" message; a compile error is raised as a Lua error.
extern "C" __attribute__((visibility("default"))) int aes_loader(lua_State* L);
