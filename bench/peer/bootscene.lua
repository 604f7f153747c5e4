-- bench/boot/scene/Home.lua for the peer runtime: a full-screen picture, 100 sprites and 30 labels outlined as the
-- host outlines them (the text stamped 12 times around a circle of radius 2 in the border colour, then the text);
-- the runner ends after the first frame.
local M = {}
local backdrop, bunny, font
local labels = {}

local function loadFont(path, size)
    local file = assert(io.open(path, "rb"))
    local data = love.filesystem.newFileData(file:read("*a"), path:match("[^/]+$"))
    file:close()
    return love.graphics.newFont(data, size)
end

local function image(path)
    local file = assert(io.open(path, "rb"))
    local picture = love.graphics.newImage(love.filesystem.newFileData(file:read("*a"), path:match("[^/]+$")))
    file:close()
    return picture
end

function M.load(_, assets)
    backdrop = image(assets .. "/boot/scene/backdrop.png")
    bunny = image(assets .. "/boot/scene/bunny.png")
    font = loadFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 35)
    font:setFallbacks(loadFont("/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf", 35))
    for i = 1, 30 do
        local text = love.graphics.newText(font, tostring(i))
        -- the outline drawn once into a canvas of its own, as the host keeps it
        local w, h = text:getWidth() + 4, text:getHeight() + 4
        local canvas = love.graphics.newCanvas(w, h)
        love.graphics.setCanvas(canvas)
        love.graphics.clear(0, 0, 0, 0)
        love.graphics.setColor(0, 0, 1, 1)
        for angle = 0, 330, 30 do
            local r = math.rad(angle)
            love.graphics.draw(text, 2 + math.sin(r) * 2, 2 + math.cos(r) * 2)
        end
        love.graphics.setCanvas()
        love.graphics.setColor(1, 1, 1, 1)
        labels[i] = { text = text, outline = canvas, x = 60 + ((i - 1) % 6) * 100, y = 960 - (300 + math.floor((i - 1) / 6) * 110) }
    end
end

function M.update() end

function M.draw()
    love.graphics.draw(backdrop, 0, 960 - backdrop:getHeight() / 2 - 480)
    for i = 0, 99 do
        love.graphics.draw(bunny, 40 + (i % 10) * 62, 960 - (120 + math.floor(i / 10) * 80))
    end
    for _, label in ipairs(labels) do
        love.graphics.draw(label.outline, label.x - 2, label.y - 2)
        love.graphics.draw(label.text, label.x, label.y)
    end
end

return M
