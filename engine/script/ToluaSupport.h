#pragma once
// Conventions shared by every generated binding (the engine's engine.pkg and the host's modules). A package:
//   $#include "engine/script/ToluaSupport.h"     (first)
//   $#include "the headers it binds"
//   $using namespace engine;                     (engine types keep their Lua names: Node, Layer, Point...)
//   class MessageDlg : public Layer {            (one declaration per line; bases may be engine classes)
//   static MessageDlg* create(LUA_FUNCTION onClose);
//   };
// and is generated with tova_add_tolua_binding (cmake/TovaToluaBinding.cmake), which loads ToluaHooks.lua.
#include <typeinfo>

#include "tolua++.h"

// A Lua function argument: the binding stores it in the script engine's handler table and passes the id on.
using LUA_FUNCTION = int;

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
