-- bench/labels/Home.lua for the peer runtime: 200 text objects set anew every frame, the Latin font first and the
-- CJK font as its fallback (as the engine's default chain), 50 of them moving and fading back and forth.
local M = {}
local count, animated = 200, 50
local texts, places, clock = {}, {}, 0
local frame = 0

local function font(path, size)
    local file = assert(io.open(path, "rb"))
    local data = love.filesystem.newFileData(file:read("*a"), path:match("[^/]+$"))
    file:close()
    return love.graphics.newFont(data, size)
end

function M.load(n)
    count = n or count
    local latin = font("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 16)
    latin:setFallbacks(font("/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf", 16))
    for i = 1, count do
        texts[i] = love.graphics.newText(latin, "得分 0")
        places[i] = {(i - 1) % 4 * 160, math.floor((i - 1) / 4) * 19}
    end
end

function M.update(dt)
    frame = frame + 1
    clock = clock + dt
    for i = 1, count do
        texts[i]:set("第" .. (i % 30 + 1) .. "关 得分 " .. (frame * 7 + i * 13) % 100000)
    end
end

-- The sequence MoveBy(1 s, 40, 12 down) with FadeTo(1 s, 64), then back, repeated.
local function animation()
    local t = clock % 2
    local k = t < 1 and t or 2 - t
    return 40 * k, 12 * k, (255 + (64 - 255) * k) / 255
end

function M.draw()
    local dx, dy, alpha = animation()
    for i = 1, count do
        local p = places[i]
        if i <= animated then
            love.graphics.setColor(1, 1, 1, alpha)
            love.graphics.draw(texts[i], p[1] + dx, p[2] + dy)
        else
            love.graphics.setColor(1, 1, 1, 1)
            love.graphics.draw(texts[i], p[1], p[2])
        end
    end
end

return M
