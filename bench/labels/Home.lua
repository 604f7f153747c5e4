-- Text that changes every frame: 200 Chinese labels with numbers in them, 50 of which also run a move/fade
-- sequence. The count comes from TOVA_BENCH_COUNT (default 200). bench/peer/labels.lua is the same workload for
-- the peer runtime: keep the two in step.
local count = tonumber(os.getenv("TOVA_BENCH_COUNT")) or 200
local animated = 50

local director = Director:getInstance()
local scene = Scene:create()
director:runWithScene(scene)

local labels = {}
for i = 1, count do
    local label = Label:create("得分 0", "", 16)
    label:setAnchorPoint(Point(0, 1))  -- positions are top-left corners
    local x, y = (i - 1) % 4 * 160, 960 - math.floor((i - 1) / 4) * 19
    label:setPosition(x, y)
    scene:addChild(label)
    labels[i] = label
    if i <= animated then
        local there = Spawn:create(MoveBy:create(1, Point(40, -12)), FadeTo:create(1, 64))
        local back = Spawn:create(MoveBy:create(1, Point(-40, 12)), FadeTo:create(1, 255))
        label:runAction(RepeatForever:create(Sequence:create(there, back)))
    end
end

local frame = 0
local function step()
    frame = frame + 1
    for i = 1, count do
        labels[i]:setString("第" .. (i % 30 + 1) .. "关 得分 " .. (frame * 7 + i * 13) % 100000)
    end
end

director:getScheduler():scheduleScriptFunc(step, 0, false)
