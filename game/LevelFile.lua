-- A level's file: its board as JSON ({"colours": n, "seed": s}), "lvl" plus the level's number in the data
-- directory, where the host copies the packaged ones on the first launch. The later levels are stored encrypted.
-- A level without a readable file gets the board's defaults.
local cjson = require("cjson")

local LevelFile = {}

local function decode(text)
    if type(text) ~= "string" or not text:match("^%s*{") then return nil end
    local ok, value = pcall(cjson.decode, text)
    if ok and type(value) == "table" then return value end
    return nil
end

function LevelFile.read(level)
    local name = "lvl" .. level
    return decode(ResourceMgr:readFile(name)) or decode(ResourceMgr:readCryptFile(name)) or {}
end

return LevelFile
