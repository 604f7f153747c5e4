-- A drawing toy: drag a finger to draw, tap a colour to change the pen, "Clear" wipes the page, "Shapes" slides
-- to a page of shapes and back, and the page you leave fades through white.
local director = Director:getInstance()
local size = director:getWinSize()
local font = ResourceMgr:getDefaultTextFont()

local COLORS = {Color4B(230, 60, 60, 255), Color4B(60, 170, 80, 255), Color4B(50, 110, 230, 255),
                Color4B(30, 30, 30, 255)}
local PEN_WIDTH = 10

local function button(text, onTap)
    local item = MenuItemImage:create("button.png", "button_down.png")
    local caption = Label:create(text, font, 30)
    caption:setPosition(Point(100, 36))
    item:addChild(caption)
    item:registerScriptTapHandler(onTap)
    return item
end

local function backdrop(layer, color)
    layer:addChild(LayerColor:create(color))
end

local drawingScene, shapesScene  -- made below; each page switches to the other

-- The page you draw on. The strokes live in one DrawNode, so a thousand of them are still one draw call.
local function makeDrawingScene()
    local scene = Scene:create()
    local layer = Layer:create()
    scene:addChild(layer)
    backdrop(layer, Color4B(250, 248, 240, 255))
    local ink = DrawNode:create()
    layer:addChild(ink)
    local pen, last = COLORS[1], nil

    -- the palette: one dot a colour, along the top
    local palette = DrawNode:create()
    for i, color in ipairs(COLORS) do
        palette:drawDot(Point(80 * i, size.height - 60), 28, color)
    end
    layer:addChild(palette)
    local marker = DrawNode:create()
    marker:drawCircle(Point(0, 0), 34, Color4B(0, 0, 0, 255), false, 4)
    marker:setPosition(Point(80, size.height - 60))
    layer:addChild(marker)

    layer:registerScriptTouchHandler(function(event, x, y)
        local p = Point(x, y)
        if event == "began" then
            for i, color in ipairs(COLORS) do
                local dx, dy = x - 80 * i, y - (size.height - 60)
                if dx * dx + dy * dy <= 30 * 30 then
                    pen = color
                    marker:setPosition(Point(80 * i, size.height - 60))
                    return false  -- a tap on the palette draws nothing
                end
            end
            ink:drawDot(p, PEN_WIDTH / 2, pen)
            last = p
            return true
        elseif event == "moved" and last then
            ink:drawSegment(last, p, PEN_WIDTH, pen)
            last = p
        else
            last = nil
        end
    end)
    layer:setTouchEnabled(true)

    local menu = Menu:create(button("Clear", function() ink:clear() end),
        button("Shapes", function()
            director:replaceScene(TransitionSlideInR:create(0.4, shapesScene()))
        end))
    menu:alignItemsHorizontallyWithPadding(40)
    menu:setPosition(Point(size.width / 2, 80))
    layer:addChild(menu)
    return scene
end

-- A page of shapes, outlined and filled; the page says when its slide has ended.
function shapesScene()
    local scene = Scene:create()
    local layer = Layer:create()
    scene:addChild(layer)
    backdrop(layer, Color4B(30, 40, 60, 255))
    local shapes = DrawNode:create()
    shapes:drawRect(Point(80, 600), Point(280, 760), Color4B(230, 60, 60, 255))
    shapes:drawRect(Point(360, 600), Point(560, 760), Color4B(250, 200, 40, 255), false, 6)
    shapes:drawCircle(Point(180, 420), 90, Color4B(60, 170, 80, 255))
    shapes:drawCircle(Point(460, 420), 90, Color4B(50, 110, 230, 255), false, 6)
    shapes:drawPolygon({Point(220, 200), Point(420, 200), Point(470, 290), Point(320, 330), Point(170, 290)},
        Color4B(170, 90, 220, 255))
    layer:addChild(shapes)
    local status = Label:create("sliding in...", font, 30)
    status:setPosition(Point(size.width / 2, size.height - 80))
    layer:addChild(status)
    scene:registerScriptHandler(function(event)
        if event == "enterTransitionFinish" then status:setString("Shapes") end
    end)
    local menu = Menu:create(button("Draw", function()
        director:replaceScene(TransitionFade:create(0.6, drawingScene(), Color3B(255, 255, 255)))
    end))
    menu:setPosition(Point(size.width / 2, 80))
    layer:addChild(menu)
    return scene
end

drawingScene = makeDrawingScene
director:runWithScene(drawingScene())
