-- Memory: twelve cards, six pairs. Turn two; a pair stays up, two others turn back. The fewest turns wins,
-- and the best is kept in the data directory across runs.
local director = Director:getInstance()
local size = director:getWinSize()
local font = ResourceMgr:getDefaultTextFont()
local BEST_FILE = "memory-best.txt"

-- the six faces: a colour and a shape each
local FACES = {
    {Color4B(230, 70, 60, 255), "circle"}, {Color4B(60, 160, 230, 255), "square"},
    {Color4B(250, 200, 40, 255), "triangle"}, {Color4B(90, 190, 90, 255), "circle"},
    {Color4B(170, 90, 220, 255), "square"}, {Color4B(250, 130, 40, 255), "triangle"},
}
local COLUMNS, ROWS, CARD_W, CARD_H, GAP = 4, 3, 130, 170, 20

local scene = Scene:create()
local layer = Layer:create()
scene:addChild(layer)
layer:addChild(LayerColor:create(Color4B(30, 40, 60, 255)))

local best = tonumber(FileUtil:readFile(BEST_FILE))  -- nil until a first win
local turns, cards, up, locked = 0, {}, {}, false

local title = Label:create("", font, 36)
title:setPosition(Point(size.width / 2, size.height - 70))
layer:addChild(title)
local bestLabel = Label:create("", font, 28)
bestLabel:setPosition(Point(size.width / 2, size.height - 120))
layer:addChild(bestLabel)

local function showScore(text)
    title:setString(text or ("Turns: " .. turns))
    bestLabel:setString(best and ("Best: " .. best) or "Best: -")
end

-- a card: a back (a plain rectangle) and a face drawn on top, hidden until it is turned
local function makeCard(faceIndex, x, y)
    local card = Node:create()
    card:setContentSize(Size(CARD_W, CARD_H))
    card:setAnchorPoint(Point(0.5, 0.5))
    card:setPosition(Point(x, y))
    card:setTag(faceIndex)
    local back = DrawNode:create()
    back:drawRect(Point(0, 0), Point(CARD_W, CARD_H), Color4B(70, 90, 140, 255))
    back:drawRect(Point(0, 0), Point(CARD_W, CARD_H), Color4B(200, 210, 240, 255), false, 4)
    card:addChild(back)
    local face = DrawNode:create()
    local color, shape = FACES[faceIndex][1], FACES[faceIndex][2]
    face:drawRect(Point(0, 0), Point(CARD_W, CARD_H), Color4B(245, 245, 240, 255))
    local c = Point(CARD_W / 2, CARD_H / 2)
    if shape == "circle" then
        face:drawCircle(c, 40, color)
    elseif shape == "square" then
        face:drawRect(Point(c.x - 38, c.y - 38), Point(c.x + 38, c.y + 38), color)
    else
        face:drawPolygon({Point(c.x - 45, c.y - 35), Point(c.x + 45, c.y - 35), Point(c.x, c.y + 45)}, color)
    end
    face:setVisible(false)
    card:addChild(face)
    layer:addChild(card)
    return {node = card, face = face, index = faceIndex, matched = false}
end

local function deal()
    for _, card in ipairs(cards) do card.node:removeFromParentAndCleanup(true) end
    cards, up, turns, locked = {}, {}, 0, false
    local deck = {}
    for i = 1, #FACES do deck[#deck + 1] = i; deck[#deck + 1] = i end
    for i = #deck, 2, -1 do  -- shuffle
        local j = math.random(i)
        deck[i], deck[j] = deck[j], deck[i]
    end
    local left = (size.width - COLUMNS * CARD_W - (COLUMNS - 1) * GAP) / 2 + CARD_W / 2
    local top = size.height / 2 + CARD_H + GAP
    for n, faceIndex in ipairs(deck) do
        local column, row = (n - 1) % COLUMNS, math.floor((n - 1) / COLUMNS)
        cards[n] = makeCard(faceIndex, left + column * (CARD_W + GAP), top - row * (CARD_H + GAP))
    end
    showScore()
end

local function won()
    if not best or turns < best then
        best = turns
        FileUtil:writeFile(BEST_FILE, tostring(best))  -- kept for the next run
    end
    showScore("You won in " .. turns .. " turns!")
end

local function turn(card)
    card.face:setVisible(true)
    up[#up + 1] = card
    if #up < 2 then return end
    turns = turns + 1
    local a, b = up[1], up[2]
    up = {}
    if a.index == b.index then
        a.matched, b.matched = true, true
        AudioEngine:shared():playEffect("tap.wav")
        for _, c in ipairs(cards) do if not c.matched then showScore() return end end
        won()
        return
    end
    showScore()
    locked = true  -- no third card while two are shown
    layer:runAction(Sequence:create(DelayTime:create(0.6), CallFunc:create(function()
        a.face:setVisible(false)
        b.face:setVisible(false)
        locked = false
    end)))
end

layer:registerScriptTouchHandler(function(event, x, y)
    if event ~= "began" then return end
    if locked then return true end
    for _, card in ipairs(cards) do
        if not card.matched and not card.face:isVisible() and card.node:boundingBox():containsPoint(Point(x, y)) then
            turn(card)
            break
        end
    end
    return true
end)
layer:setTouchEnabled(true)

local again = MenuItemImage:create("button.png", "button_down.png")
local caption = Label:create("New game", font, 30)
caption:setPosition(Point(100, 36))
again:addChild(caption)
again:registerScriptTapHandler(function() deal() end)
local menu = Menu:create(again)
menu:setPosition(Point(size.width / 2, 90))
layer:addChild(menu)

-- MEMORY_SEED gives the same deal every run (for tests); otherwise every game is new
math.randomseed(tonumber(os.getenv("MEMORY_SEED")) or os.time())
deal()
director:runWithScene(scene)
