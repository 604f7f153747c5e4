#pragma once
// Conventions shared by every generated binding (the engine's engine.pkg and the host's modules). A package:
//   $#include "engine/script/ToluaSupport.h"     (first)
//   $#include "the headers it binds"
//   $using namespace engine;                     (engine types keep their Lua names: Node, Layer, Point...)
//   class MessageDlg : public Layer {            (one declaration per line; bases may be engine classes)
//   static MessageDlg* create(LUA_FUNCTION onClose);
//   };
// and is generated with tova_add_tolua_binding (cmake/TovaToluaBinding.cmake), which loads ToluaHooks.lua.
#include <cstdint>
#include <typeinfo>

#include "tolua++.h"

// A Lua function argument: the binding stores it in the script engine's handler table and passes the id on.
using LUA_FUNCTION = int;

// Integer arguments as the scripts' numbers reach the host: truncated toward zero, then wrapped to 32 bits
// (script_int) or limited to the 64-bit range (script_int64); NaN and infinities give 0. A plain int in a package
// would be a C cast of the double, which is undefined outside the int range. Declared in packages as
// script_int / script_int64 wherever the host takes an int or a 64-bit integer.
struct script_int {
    int32_t value;
    script_int(double number);  // NOLINT: converts implicitly, as the generated code casts
    operator int32_t() const { return value; }
};
struct script_int64 {
    int64_t value;
    script_int64(double number);  // NOLINT
    operator int64_t() const { return value; }
};

// The is/to pair tolua++ uses for LUA_FUNCTION arguments (named as its generator expects).
int tolua_ishandler(lua_State* L, int lo, int def, tolua_Error* err);
int tolua_tohandler(lua_State* L, int lo, int def);

// Pushes a reference-counted engine object: the same object always gives the same userdata, typed as the most
// derived bound class; the object's destructor makes Lua forget it. value must point to an engine::Object that
// is the first base of its class chain (what tolua's void* casts assume anyway). Lua takes no reference.
void tova_pushobject(lua_State* L, void* value, const char* type);

// Called by the generated type registration (tolua++ -t): remembers the Lua name of each bound C++ class so that
// objects are pushed as their dynamic type.
void tova_registertype(const std::type_info& type, const char* luaName);
#define Mtolua_typeid(L, TI, T) tova_registertype(TI, T)
