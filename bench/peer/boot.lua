-- bench/boot/Home.lua for the peer runtime: one image and one Chinese label (the Latin font with the CJK font as
-- its fallback, as the engine's default chain); the runner ends after the first frame.
local M = {}
local image, text

local function font(path, size)
    local file = assert(io.open(path, "rb"))
    local data = love.filesystem.newFileData(file:read("*a"), path:match("[^/]+$"))
    file:close()
    return love.graphics.newFont(data, size)
end

function M.load(_, assets)
    local file = assert(io.open(assets .. "/boot/bunny.png", "rb"))
    image = love.graphics.newImage(love.filesystem.newFileData(file:read("*a"), "bunny.png"))
    file:close()
    local latin = font("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 32)
    latin:setFallbacks(font("/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf", 32))
    text = love.graphics.newText(latin, "第1关 得分 0")
end

function M.update() end

function M.draw()
    love.graphics.draw(image, 320, 360)
    love.graphics.draw(text, 320, 560)
end

return M
