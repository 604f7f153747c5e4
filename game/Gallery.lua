-- The sample game's gallery: every effect helper and script-side widget of the host playing in a loop, and every
-- kind of message dialog, so that each can be looked at in the player. Built only with the engine binding, the
-- module `tova` and, where the player offers it, its showcase module.

local Pictures = require("Pictures")
local Gallery = {}

local director = Director:getInstance()
local font = ResourceMgr:getDefaultTextFont()
local captionFont = "DejaVu Sans"
local black = Color3B(0, 0, 0)

-- Effect ids of the packaged effect files (Frame_<id>.json).
local BURST, SPARKLE, BEAM, RAY, FLOW = 1, 2, 3, 4, 5

local function at(fx, fy)
    return LayoutUtil:pointOfScreen(fx, fy)
end

-- Runs fn at once and then every `seconds` on node, for as long as node lives.
local function every(node, seconds, fn)
    fn()
    node:runAction(RepeatForever:create(Sequence:create(DelayTime:create(seconds), CallFunc:create(function() fn() end))))
end

-- An array kept across frames (the host frees what nobody holds), let go with its owner.
local function keptArray(owner)
    local array = Array:create()
    array:retain()
    owner:registerScriptHandler(function(event)
        if event == "cleanup" then array:release() end
    end)
    return array
end

local function caption(layer, text, position)
    local label = BorderLabel:create(text, captionFont, 18, 2, black)
    label:setPosition(position)
    layer:addChild(label, 20)
    return label
end

local function gem(position)
    local sprite = Pictures.sprite("images/gem_small.png")
    sprite:setPosition(position)
    return sprite
end

-- The character: one blinking with eyes and two idle effects, one shaking; a bordered counter beside them.
local function characters(layer)
    local blinking = OOSprite:create01("images/oo_body.png", "images/oo_eye.png")
    if blinking then  -- nil when its pictures do not load
        blinking:setPosition(at(0.16, 0.80))
        blinking:setFrameIds(SPARKLE, BURST)
        blinking:blink(true)
        layer:addChild(blinking, 2)
    end
    caption(layer, "OOSprite blink", at(0.16, 0.71))

    local shaking = OOSprite:create00("images/oo_body.png")
    if shaking then
        shaking:setEye("images/oo_eye.png")
        shaking:setPosition(at(0.42, 0.80))
        shaking:shake("images/oo_shake.png")
        layer:addChild(shaking, 2)
    end
    caption(layer, "OOSprite shake", at(0.42, 0.71))

    local counter = BorderLabel:create("0", captionFont, 40, 3, Color3B(120, 20, 90))
    counter:setPosition(at(0.78, 0.81))
    layer:addChild(counter, 2)
    local count = 0
    every(counter, 0.25, function()
        count = count + 7
        counter:setString("Score " .. count)
    end)
    caption(layer, "BorderLabel", at(0.78, 0.71))
end

-- Frame effects: a burst that repeats by itself, a sparkle started again and again, and the two pop-up texts.
-- The pop-ups play at their node's centre, so the nodes are placed by their centre; the toast's star grows to
-- 192 units across and keeps clear of the right edge.
local function frameEffects(layer)
    AnimationUtil:createFrameAnimationRepeat(layer, BURST, 301, at(0.13, 0.62))
    caption(layer, "Repeat", at(0.13, 0.55))

    every(layer, 0.6, function()
        layer:runAction(AnimationUtil:createFrameAnimation(layer, SPARKLE, at(0.35, 0.62)))
    end)
    caption(layer, "FrameAnimation", at(0.35, 0.55))

    local magic = Node:create()
    magic:setContentSize(Size(120, 60))
    magic:setAnchorPoint(Point(0.5, 0.5))
    magic:setPosition(at(0.575, 0.62))
    layer:addChild(magic, 3)
    local kind = 0
    every(magic, 0.8, function()
        kind = 1 - kind
        magic:runAction(AnimationUtil:showLabelMagic(magic, 5, kind))
    end)
    caption(layer, "LabelMagic", at(0.575, 0.55))

    local toast = Node:create()
    toast:setContentSize(Size(100, 100))
    toast:setAnchorPoint(Point(0.5, 0.5))
    toast:setPosition(at(0.81, 0.61))
    layer:addChild(toast, 3)
    every(toast, 1.8, function()
        toast:runAction(AnimationUtil:showToastAnim(toast, "images/toast_star.png"))
    end)
    caption(layer, "ToastAnim", at(0.81, 0.55))
end

-- Line blasts from a cell: both ways along the row, and one way down from a cell of the upper half.
local function lineBlasts(layer)
    local row = at(0.5, 0.47)
    layer:addChild(gem(row), 4)
    every(layer, 1.2, function()
        layer:runAction(AnimationUtil:createLineAnimation(layer, BEAM, row, true, false))
    end)
    caption(layer, "LineAnimation", at(0.5, 0.43))
end

-- A board of gems: rays to five of seven targets, a gem that drops and jumps, stars, and a prop that flies in.
local function board(layer)
    local area = Node:create()
    area:setContentSize(Size(300, 260))
    area:setPosition(at(0.0, 0.02))
    layer:addChild(area, 2)
    local targets = keptArray(area)
    local spots = { {200, 70}, {280, 90}, {170, 140}, {290, 160}, {230, 180}, {130, 170}, {250, 125} }
    for _, spot in ipairs(spots) do
        local target = gem(Point(spot[1], spot[2]))
        target:setScale(0.6)
        area:addChild(target, 1)
        targets:addObject(target)
    end
    every(area, 1.0, function()
        area:runAction(AnimationUtil:createClearAnimation(area, RAY, targets))
    end)
    caption(layer, "ClearAnimation", at(0.25, 0.03))

    local dropArea = Node:create()
    dropArea:setPosition(at(0.62, 0.05))
    layer:addChild(dropArea, 2)
    local falling = gem(Point(0, 220))
    dropArea:addChild(falling)
    every(dropArea, 1.0, function()
        falling:setVisible(true)
        dropArea:runAction(AnimationUtil:dropDownAnimation(dropArea, falling, Point(0, 120), Point(50, 40)))
    end)
    caption(layer, "DropDown", at(0.62, 0.03))

    local prop = Node:create()
    prop:setContentSize(Size(120, 200))
    prop:setPosition(at(0.80, 0.06))
    layer:addChild(prop, 2)
    every(prop, 1.5, function()
        prop:runAction(AnimationUtil:showPropMagic(prop))
    end)
    caption(layer, "PropMagic", at(0.90, 0.03))
end

-- An effect along a path that starts again when it ends, the two hint lines replaced in turn, and particles.
local function paths(layer)
    local nodes = keptArray(layer)
    local first = at(0.08, 0.36)
    local corners = { first, Point(first.x + 128, first.y), Point(first.x + 256, first.y),
                      Point(first.x + 256, first.y - 128) }
    for _, corner in ipairs(corners) do
        local stop = gem(corner)
        stop:setScale(0.5)
        layer:addChild(stop, 3)
        nodes:addObject(stop)
    end
    local function run()
        Line:create(layer, FLOW, nodes, run)
    end
    run()
    caption(layer, "Line", at(0.22, 0.39))

    -- A hint line grows from its end point: up (vertical) or to the right (horizontal), 118 units when green and
    -- 235 when red, so the horizontal one starts far enough from the right edge and the two never cross.
    local colour = 0
    every(layer, 1.4, function()
        colour = 1 - colour
        AnimationUtil:createLine(layer, " 77", at(0.765, 0.15), at(0.765, 0.17), colour)
        AnimationUtil:createLine(layer, "78", at(0.48, 0.33), at(0.56, 0.33), 1 - colour)
    end)
    caption(layer, "createLine", at(0.68, 0.39))

    local glow = Node:create()
    glow:setContentSize(Size(140, 140))
    glow:setPosition(at(0.80, 0.22))
    layer:addChild(glow, 1)
    AnimationUtil:showFireflies(glow)
    every(glow, 1.0, function()
        glow:runAction(AnimationUtil:showStar(glow))
    end)
    caption(layer, "Star, Fireflies", at(0.90, 0.39))
end

-- The widgets the host's screens build natively, when the player offers them (its showcase module).
local function widgets(layer)
    if not ProgressSprite then
        caption(layer, "(the widgets need the desktop player)", at(0.5, 0.5))
        return
    end
    local count = ProgressSprite:createProgress("images/bar_fill.png", "images/bar_bg.png", 0, 100, false, 0, false,
                                                true, false)
    local percent = ProgressSprite:createProgress("images/bar_fill.png", "images/bar_bg.png", 100, 100, false, 1,
                                                  true, true, false)
    if not count or not percent then  -- their pictures do not load
        caption(layer, "(the bar pictures do not load)", at(0.5, 0.5))
        return
    end
    count:addQuickProgress("images/bar_quick.png")
    count:setPosition(at(0.5, 0.82))
    layer:addChild(count, 2)
    caption(layer, "ProgressSprite: count, quick bar", at(0.5, 0.775))
    local targets, next = { 37, 90, 15, 64 }, 0
    every(count, 1.6, function()
        next = next % #targets + 1
        count:setValue(targets[next])
    end)

    percent:setPosition(at(0.5, 0.70))
    layer:addChild(percent, 2)
    caption(layer, "ProgressSprite: percentage, from the right", at(0.5, 0.655))
    every(percent, 0.9, function()
        percent:addValue(percent:getValue() > 20 and -20 or 80)
    end)

    local taps = BorderLabel:create("taps: 0", captionFont, 24, 2, black)
    taps:setPosition(at(0.72, 0.57))
    layer:addChild(taps, 2)
    local tapped = 0
    local button = Pictures.item("images/button.png", "images/button.png")
    button:setScale(0.5)
    button:registerScriptTapHandler(function()
        tapped = tapped + 1
        taps:setString("taps: " .. tapped)
    end)
    local buttons = Array:create()
    buttons:addObject(button)
    local soundMenu = SoundMenu:createWithArray(buttons)
    soundMenu:setPosition(at(0.3, 0.57))
    layer:addChild(soundMenu, 2)
    caption(layer, "SoundMenu (clicks)", at(0.3, 0.52))

    -- a list that scrolls under the finger; its menu ignores drags and touches outside the window
    local viewSize = Size(360, 220)
    local container = Layer:create()
    container:setContentSize(Size(360, 6 * 70))
    local items = Array:create()
    local chosen = BorderLabel:create("tap an item, drag the list", captionFont, 20, 2, black)
    chosen:setPosition(at(0.5, 0.20))
    layer:addChild(chosen, 2)
    for i = 1, 6 do
        local item = Pictures.item("images/button.png", "images/button.png")
        item:setScale(0.45)
        item:setPosition(Point(180, 6 * 70 - 35 - (i - 1) * 70))
        item:registerScriptTapHandler(function()
            chosen:setString("item " .. i)
        end)
        local number = BorderLabel:create(tostring(i), captionFont, 50, 3, black)
        number:setPosition(LayoutUtil:pointOfNode(item, 0.25 / 0.45, 0.5 / 0.45))
        item:addChild(number)
        items:addObject(item)
    end
    local list = MenuX:createWithArray(items)
    list:setPosition(Point(0, 0))
    container:addChild(list)
    local scroll = ScrollView:create(viewSize, container)
    scroll:setDirection(1)
    local listCentre = at(0.5, 0.36)
    scroll:setPosition(Point(listCentre.x - viewSize.width / 2, listCentre.y - viewSize.height / 2))
    layer:addChild(scroll, 2)
    local origin = scroll:convertToWorldSpace(Point(0, 0))
    list:setVisibleRect(Rect(origin.x, origin.y, viewSize.width, viewSize.height))
    caption(layer, "MenuX in a ScrollView", at(0.5, 0.48))

    local fieldBack = Pictures.sprite("images/bar_bg.png")
    fieldBack:setPosition(at(0.5, 0.10))
    layer:addChild(fieldBack, 2)
    local field = TextField:create("点这里输入名字", font, 26)
    field:setPosition(at(0.5, 0.10))
    layer:addChild(field, 3)
    caption(layer, "TextField", at(0.5, 0.055))

    -- a spotlight that visits the widgets, as the tutorial overlay does: each hole centred on its widget
    local spots = { { percent:getPosition(), Size(440, 100) }, { soundMenu:getPosition(), Size(170, 90) },
                    { listCentre, Size(380, 250) } }
    local mask = LayoutUtil:heightOfScreen(1) > 1000 and "images/clip_mask_tall.png" or "images/clip_mask.png"
    local clip = ClipSprite:create(mask, Rect(0, 0, 0, 0))
    if not clip then
        return
    end
    clip:setPosition(at(0.5, 0.5))
    layer:addChild(clip, 30)
    local spot = 0
    every(clip, 1.2, function()
        spot = spot % #spots + 1
        local centre, size = spots[spot][1], spots[spot][2]
        clip:setRect(Rect(centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height))
    end)
end

local function button(layer, position, onTap)
    local item = Pictures.item("images/button.png", "images/button.png")
    item:setScale(0.35)
    item:registerScriptTapHandler(onTap)
    local menu = Menu:create(item)
    menu:setPosition(position)
    layer:addChild(menu, 40)
end

-- The pages in turn, and their titles.
local nextPage = { effects = "widgets", widgets = "dialogs", dialogs = "effects" }
local titles = { effects = "特效", widgets = "控件", dialogs = "对话框" }
local dialogs = require("GalleryDialogs")

-- page "effects", "widgets" or "dialogs"; the left button calls onBack, the right one turns the page.
function Gallery.scene(onBack, page)
    page = titles[page] and page or "effects"
    local scene = Scene:create()
    local layer = Layer:create()
    scene:addChild(layer)

    local background = Pictures.sprite("images/home_bg.png")
    background:setPosition(at(0.5, 0.5))
    background:setOpacity(150)
    layer:addChild(background, -1)

    local title = BorderLabel:create(titles[page], font, 40, 3, Color3B(90, 30, 120))
    title:setPosition(at(0.5, 0.94))
    layer:addChild(title, 40)
    button(layer, at(0.12, 0.94), function()
        if onBack then onBack() end
    end)
    caption(layer, "title", at(0.12, 0.90))
    button(layer, at(0.88, 0.94), function()
        director:replaceScene(Gallery.scene(onBack, nextPage[page]))
    end)
    caption(layer, nextPage[page], at(0.88, 0.90))

    if page == "widgets" then
        widgets(layer)
        return scene
    end
    if page == "dialogs" then
        dialogs(layer)
        return scene
    end
    characters(layer)
    frameEffects(layer)
    lineBlasts(layer)
    paths(layer)
    board(layer)
    -- the whole layer bursts with particles now and then
    every(layer, 3.0, function()
        layer:runAction(AnimationUtil:showPartical(layer, "star.plist"))
    end)
    every(layer, 2.2, function()
        layer:runAction(AnimationUtil:showParticalWithPos(layer, title, "star.plist"))
    end)
    return scene
end

return Gallery
