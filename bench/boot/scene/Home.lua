-- A screen's start, as the world map's first frame is: a full-screen picture, 100 sprites and 30 outlined labels
-- (the host's BorderLabel), and the game ends after its first frame, so the whole process's time is launch to
-- first frame (and exit). bench/peer/bootscene.lua is the same for the peer runtime.
local director = Director:getInstance()
local scene = Scene:create()
director:runWithScene(scene)

local size = director:getWinSize()
local backdrop = Sprite:create("backdrop.png")
backdrop:setPosition(size.width / 2, size.height / 2)
scene:addChild(backdrop)
for i = 0, 99 do
    local bunny = Sprite:create("bunny.png")
    bunny:setPosition(40 + (i % 10) * 62, 120 + math.floor(i / 10) * 80)
    scene:addChild(bunny)
end
for i = 1, 30 do
    local label = BorderLabel:create(tostring(i), "", 35, 2, Color3B(0, 0, 255))
    label:setPosition(60 + ((i - 1) % 6) * 100, 300 + math.floor((i - 1) / 6) * 110)
    scene:addChild(label)
end

-- runs in the first frame before it is drawn; the game ends once that frame is shown
director:getScheduler():scheduleScriptFunc(function() director:endGame() end, 0, false)
