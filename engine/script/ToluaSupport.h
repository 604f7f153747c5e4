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
#include <exception>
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

// The is/to pair tolua++ uses for LUA_FUNCTION arguments (named as its generator expects). An argument declared
// with a default (LUA_FUNCTION f = 0) also takes nil, which like a missing one gives no handler.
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

// Every bound call checks its arguments' types. tolua's check interns the type name and walks the registry's
// super tables on each call; this one remembers the answer per (metatable, type name) for full userdata, which
// is what makes a method call from a script cheap. The answers hold for the life of a Lua state: tova_forgetstate
// clears them when a state closes (metatable addresses may be reused by the next one).
int tova_isusertype(lua_State* L, int lo, const char* type, int def, tolua_Error* err);
void tova_forgetstate();
// The number and pointer conversions take the common case with one call into Lua (same results as tolua's).
inline int tova_isnumber(lua_State* L, int lo, int def, tolua_Error* err) {
    return lua_isnumber(L, lo) || tolua_isnumber(L, lo, def, err);
}
inline lua_Number tova_tonumber(lua_State* L, int narg, lua_Number def) {
    return def == 0 ? lua_tonumber(L, narg) : tolua_tonumber(L, narg, def);  // a missing argument reads as 0
}
inline void* tova_tousertype(lua_State* L, int narg, void* def) {
    void* box = lua_touserdata(L, narg);
    return box ? *static_cast<void**>(box) : tolua_tousertype(L, narg, def);
}

// A by-value or reference object argument (checked through ToluaHooks.lua): the call dereferences it, so it must
// be an object of the type whose host object still lives; nil and a freed object are refused as a wrong type is.
// An optional one may be left out.
int tova_isvalue(lua_State* L, int lo, const char* type, int def, tolua_Error* err);

// tolua's class registration, remembering each class's Lua name for the argument errors.
void tova_cclass(lua_State* L, const char* lname, const char* name, const char* base, lua_CFunction col);

// The argument errors of every bound function, in tolua's form ("error in function 'X'." and the offending
// argument) with the types named as the scripts know them: the Lua class rather than a C++ wrapper, no "const",
// "missing" for an argument left out and "a freed" for an object whose host object is gone.
void tova_error(lua_State* L, const char* msg, tolua_Error* err);

// The one place where a C++ failure thrown by a bound call (a store error, db::Exception) becomes a Lua error:
// pushes "error in function 'X': " and the exception's message. The generated code raises it once it has left its
// catch block (ToluaHooks.lua).
bool tova_pushfailure(lua_State* L, const char* function, const std::exception& failure);

#ifndef TOVA_TOLUA_SUPPORT_IMPL
#define tolua_cclass tova_cclass
#define tolua_error tova_error
#define tolua_isusertype tova_isusertype
#define tolua_isnumber tova_isnumber
#define tolua_tonumber tova_tonumber
#define tolua_tousertype tova_tousertype
#endif

// Method lookup on objects: replaces tolua's __index of every bound class in the state (call once the modules
// are open). Peers (fields a script stored on an object) still come first; a method is then found with plain
// raw reads along the class chain; anything else (properties, table instances) goes to tolua's own lookup.
void tova_fastindex(lua_State* L);
