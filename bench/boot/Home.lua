-- The smallest start: one sprite and one Chinese label, and the game ends after its first frame, so the whole
-- process's time is launch to first frame (and exit). bench/peer/boot.lua is the same for the peer runtime.
local director = Director:getInstance()
local scene = Scene:create()
director:runWithScene(scene)

local bunny = Sprite:create("bunny.png")
bunny:setPosition(320, 600)
scene:addChild(bunny)
local label = Label:create("第1关 得分 0", "", 32)
label:setPosition(320, 400)
scene:addChild(label)

-- runs in the first frame before it is drawn; the game ends once that frame is shown
director:getScheduler():scheduleScriptFunc(function() director:endGame() end, 0, false)
