-- A first game: tap anywhere and the ball flies there; each landing scores; "Again" starts over.
local director = Director:getInstance()
local size = director:getWinSize()  -- the design size: 640 wide, origin bottom-left
local font = ResourceMgr:getDefaultTextFont()

local scene = Scene:create()
local layer = Layer:create()
scene:addChild(layer)

local ball = Sprite:create("ball.png")
ball:setPosition(Point(size.width / 2, size.height / 2))
layer:addChild(ball)

local score = 0
local label = Label:create("Score: 0", font, 40)
label:setPosition(Point(size.width / 2, size.height - 80))
layer:addChild(label)

local function setScore(value)
    score = value
    label:setString("Score: " .. score)
end

layer:registerScriptTouchHandler(function(event, x, y)
    if event ~= "began" then return end
    ball:stopAllActions()
    local fly = EaseBackOut:create(MoveTo:create(0.4, Point(x, y)))
    ball:runAction(Sequence:create(fly, CallFunc:create(function() setScore(score + 1) end)))
    AudioEngine:shared():playEffect("tap.wav")
    return true  -- claim the touch
end)
layer:setTouchEnabled(true)

local again = MenuItemImage:create("button.png", "button_down.png")
local caption = Label:create("Again", font, 32)
caption:setPosition(Point(100, 36))  -- the middle of the 200 x 72 button
again:addChild(caption)
again:registerScriptTapHandler(function(tag, item)
    setScore(0)
    ball:stopAllActions()
    ball:runAction(MoveTo:create(0.3, Point(size.width / 2, size.height / 2)))
end)
local menu = Menu:create(again)
menu:setPosition(Point(size.width / 2, 100))
layer:addChild(menu)

director:runWithScene(scene)
