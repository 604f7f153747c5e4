-- Loaded by tolua++5.1 (-L) before it reads a .pkg: the conventions every binding of this project shares.

-- A script function passed to the host arrives as its handler id (engine/script/LuaHandlers.h).
_basic['LUA_FUNCTION'] = 'handler'
-- Integer arguments with defined conversions from Lua numbers (engine/script/ToluaSupport.h).
_basic['script_int'] = 'number'
_basic['script_int64'] = 'number'

-- Engine types that are not reference-counted objects: values (copied, collected by Lua) and services the engine
-- owns. Types declared in the package being generated are classified by walking their bases instead.
tova_plain_types = {
  Point = true, Size = true, Rect = true, Color3B = true, Color4B = true, Color4F = true,
  BezierConfig = true, AffineTransform = true, BlendFunc = true,
  Director = true, Scheduler = true, AudioEngine = true, NotificationCenter = true, FileUtils = true,
  TouchDispatcher = true, KeypadDispatcher = true, ActionManager = true, TextureCache = true,
  SpriteFrameCache = true, Renderer = true, GLView = true, HttpService = true,
}

local function derives_from_object(t)
  local seen = {}
  while t and t ~= '' and not seen[t] do
    if t == 'Object' then return true end
    seen[t] = true
    local class = _global_classes[t]
    if not class then
      -- declared by another module (the engine's): an object unless it is a known value type
      return not tova_plain_types[t]
    end
    t = class.btype
  end
  return false
end

-- Reference-counted objects are pushed so that one host object is one Lua value and a destroyed object is
-- forgotten (tova_pushobject); everything else the usual tolua way.
local base_get_push_function = get_push_function
function get_push_function(t)
  if _push_functions[t] then return _push_functions[t] end
  if derives_from_object(t) then return 'tova_pushobject' end
  return base_get_push_function(t)
end

-- Overloads registered under Lua names with a two-digit suffix (create00, create01) report errors under the host
-- function's name ('create').
function output_error_hook(format, name)
  return string.format(format, (string.gsub(name, '%d%d$', '')))
end

-- A by-value or reference object argument is dereferenced by the call: besides its type, the check refuses nil
-- and an object whose host object is gone (a record a script kept past its frame), which would otherwise be read
-- through a null pointer (tova_isvalue).
local base_outchecktype = classDeclaration.outchecktype
function classDeclaration:outchecktype(narg)
  if self.dim == '' and not isbasic(self.type) and (self.ptr == '' or self.ptr == '&') then
    local def = self.def ~= '' and 1 or 0
    return '!tova_isvalue(tolua_S,' .. narg .. ',"' .. self.type .. '",' .. def .. ',&tolua_err)'
  end
  return base_outchecktype(self, narg)
end

-- A C++ exception out of the host call (the store's db::Exception) becomes a Lua error with its message, raised
-- once the catch block is left (tova_pushfailure).
function pre_call_hook(f)
  output('  bool tova_failed = false;')
  output('  try {')
end
function post_call_hook(f)
  output('  } catch (const std::exception& failure) {')
  output('   tova_failed = tova_pushfailure(tolua_S,"' .. output_error_hook('%s', f.lname) .. '",failure);')
  output('  }')
  output('  if (tova_failed) return lua_error(tolua_S);')
end
