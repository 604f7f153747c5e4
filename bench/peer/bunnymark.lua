-- bench/bunnymark/Home.lua for the peer runtime: the same bunnies, the same physics, the same random numbers.
local M = {}
local width, height, gravity = 640, 960, 0.5
local count, bunnies, image

function M.load(n, assets)
    count = n or 5000
    local file = assert(io.open(assets .. "/bunnymark/bunny.png", "rb"))
    image = love.graphics.newImage(love.filesystem.newFileData(file:read("*a"), "bunny.png"))
    file:close()
    math.randomseed(1)
    bunnies = {}
    for i = 1, count do
        bunnies[i] = {x = math.random() * width, y = math.random() * height * 0.5,
                      vx = math.random() * 10, vy = math.random() * 10 - 5}
    end
end

function M.update(dt)
    for i = 1, count do
        local b = bunnies[i]
        local x, y, vy = b.x + b.vx, b.y + b.vy, b.vy + gravity
        if x > width then b.vx = -b.vx; x = width elseif x < 0 then b.vx = -b.vx; x = 0 end
        if y > height then
            vy = vy * -0.85; y = height
            if math.random() > 0.5 then vy = vy - math.random() * 6 end
        elseif y < 0 then
            vy = 0; y = 0
        end
        b.x, b.y, b.vy = x, y, vy
    end
end

function M.draw()
    local draw = love.graphics.draw
    for i = 1, count do
        local b = bunnies[i]
        draw(image, b.x, b.y)
    end
end

return M
