-- Bunny physics: sprites of one small texture thrown about a 640x960 area, every one moved from Lua each frame.
-- The count comes from TOVA_BENCH_COUNT (default 5000). bench/peer/bunnymark.lua is the same workload for the
-- peer runtime: keep the two in step.
local count = tonumber(os.getenv("TOVA_BENCH_COUNT")) or 5000
local width, height, gravity = 640, 960, 0.5

local director = Director:getInstance()
local scene = Scene:create()
local layer = Layer:create()
scene:addChild(layer)
director:runWithScene(scene)

math.randomseed(1)
local bunnies = {}
for i = 1, count do
    local sprite = Sprite:create("bunny.png")
    sprite:setAnchorPoint(Point(0, 1))  -- positions are top-left corners, y measured down from the top
    layer:addChild(sprite)
    bunnies[i] = {sprite = sprite, x = math.random() * width, y = math.random() * height * 0.5,
                  vx = math.random() * 10, vy = math.random() * 10 - 5}
end

local function step()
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
        b.sprite:setPosition(x, height - y)
    end
end

director:getScheduler():scheduleScriptFunc(step, 0, false)
