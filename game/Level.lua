-- The sample game's level screen: the board under a bar with the moves (or, on the timed level 6, the target)
-- on the left and the target (or the time) on the right, and the tutorial overlay on the levels that have a
-- lesson. The board tells the lesson each stage of a move; while the lesson runs it lets any two gems the overlay
-- shows swap, afterwards only neighbours. Also the picker of levels the title scene opens.

local Board = require("Board")

local Level = {}

local director = Director:getInstance()
local font = ResourceMgr:getDefaultTextFont()
local white = Color3B(255, 255, 255)
local LESSONS = { 1, 2, 3, 4, 5, 6, 7, 8, 15, 16 }
local TIMED = { [6] = true }

local function label(layer, text, size, position, z)
    local l = Label:create(text, font, size)
    l:setColor(white)
    l:setPosition(position)
    layer:addChild(l, z or 5)
    return l
end

local function button(text, scale, onTap)
    local item = MenuItemImage:create("btn_green.png", "btn_green.png")
    item:setScale(scale)
    item:getSelectedImage():setScale(0.95)
    item:registerScriptTapHandler(onTap)
    local caption = Label:create(text, font, 34)
    local size = item:getContentSize()
    caption:setPosition(Point(size.width / 2, size.height / 2))
    item:addChild(caption, 1)
    return item
end

-- The back key and a small button in the lower left both lead to onBack.
local function backWays(layer, onBack)
    layer:registerScriptKeypadHandler(function(event)
        if event == "backClicked" then onBack() end
    end)
    layer:setKeypadEnabled(true)
    local menu = Menu:create(button("返回", 0.6, onBack))
    menu:setPosition(Point(80, 50))
    layer:addChild(menu, 6)
end

function Level.scene(level, onBack)
    local size = director:getWinSize()
    local scene = Scene:create()
    local layer = Layer:create()
    scene:addChild(layer)

    local background = Sprite:create("images/home_bg.png")
    background:setPosition(Point(size.width / 2, size.height / 2))
    layer:addChild(background)

    local barY = size.height - 60
    local moves, score, seconds = 20, 0, 60
    local target = 1000 + 100 * level
    local leftCaption = label(layer, TIMED[level] and "目标" or "步数", 24, Point(110, barY + 24))
    local leftValue = label(layer, "", 36, Point(110, barY - 12))
    local rightCaption = label(layer, TIMED[level] and "时间" or "目标", 24, Point(530, barY + 24))
    local rightValue = label(layer, "", 36, Point(530, barY - 12))
    local scoreLabel = label(layer, "", 28, Point(size.width / 2, barY))
    local function showBar()
        leftValue:setString(tostring(TIMED[level] and target or moves))
        rightValue:setString(tostring(TIMED[level] and seconds or target))
        scoreLabel:setString("第" .. level .. "关  " .. score .. "分")
    end
    showBar()
    if TIMED[level] then
        layer:runAction(RepeatForever:create(Sequence:create(DelayTime:create(1), CallFunc:create(function()
            if seconds > 0 then seconds = seconds - 1 end
            showBar()
        end))))
    end

    local guide
    -- The lesson hears of every stage of a move; a stage its step does not wait for changes nothing.
    local function lesson()
        if guide and GuideLayer:dismissed() then guide = nil end
        if guide then guide:next() end
    end
    Board.new(layer, level, {
        selected = lesson,
        moved = function()
            if moves > 0 then moves = moves - 1 end
            showBar()
            lesson()
        end,
        settled = lesson,
        anyPair = function() return guide ~= nil and not GuideLayer:dismissed() end,
        scored = function(points)
            score = score + points
            showBar()
        end,
    })

    guide = GuideLayer:create(level, scene)
    backWays(layer, onBack)
    return scene
end

-- The levels with a lesson, and two without, as buttons.
function Level.picker(onBack, openLevel)
    local size = director:getWinSize()
    local scene = Scene:create()
    local layer = Layer:create()
    scene:addChild(layer)
    local background = Sprite:create("images/home_bg.png")
    background:setPosition(Point(size.width / 2, size.height / 2))
    layer:addChild(background)
    label(layer, "选择关卡", 48, Point(size.width / 2, size.height - 90))

    local levels = {}
    for _, level in ipairs(LESSONS) do levels[#levels + 1] = level end
    levels[#levels + 1] = 9
    levels[#levels + 1] = 10
    local menu = Menu:create()
    for i, level in ipairs(levels) do
        local item = button(tostring(level), 0.8, function() openLevel(level) end)
        local column, row = (i - 1) % 3, math.floor((i - 1) / 3)
        item:setPosition(Point((column - 1) * 190, -row * 90))
        menu:addChild(item)
    end
    menu:setPosition(Point(size.width / 2, size.height - 220))
    layer:addChild(menu, 2)
    label(layer, "有教学的关卡：1–8、15、16", 24, Point(size.width / 2, 150))
    backWays(layer, onBack)
    return scene
end

return Level
