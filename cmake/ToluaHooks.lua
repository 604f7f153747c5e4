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

-- The function whose body is being written (set by pre_call_hook, which runs before its error line).
local tova_current_function = nil

-- How many declarations of the function's scope share its Lua name: tolua tries them from the last to the first,
-- and only the first raises the argument error.
local function overload_count(f)
  local count, scope = 0, f and f.parent
  if not scope then return 1 end
  local i = 1
  while scope[i] do
    if scope[i].lname == f.lname and scope[i].cname then count = count + 1 end
    i = i + 1
  end
  return math.max(count, 1)
end

-- An argument error names the function as the reference lists it: a name the module spells with its suffix
-- (MessageDlg:create02) as it stands, and a Lua name shared by several declarations with the overloads it has
-- (the details that follow are the first overload's check, the last one tried).
function output_error_hook(format, name)
  local text = string.format(format, name)
  local f = tova_current_function
  if f and f.lname == name then
    local count = overload_count(f)
    if count > 1 then
      text = string.gsub(text, "%.$", ": no overload (" .. name .. "00 to " .. string.format("%s%02d", name, count - 1)
                         .. ") takes these arguments; " .. name .. "00 says:")
    end
  end
  return text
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
  tova_current_function = f
  output('  bool tova_failed = false;')
  output('  try {')
end
function post_call_hook(f)
  output('  } catch (const std::exception& failure) {')
  output('   tova_failed = tova_pushfailure(tolua_S,"' .. f.lname .. '",failure);')
  output('  }')
  output('  if (tova_failed) return lua_error(tolua_S);')
end
