local M = {}
local counts = setmetatable({}, { __index = function() return 0 end })
function M.add(name, n) counts[name] = counts[name] + (n or 1); return counts[name] end
for i = 1, 3 do M.add("gem" .. i, i * 2) end
return M
