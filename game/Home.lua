-- The sample game's entry script. The game opens on the loading screen (resource update and login), whose start
-- buttons lead to the world map; from there the levels, the shop, the badge panel and the social panel. The host
-- runs this once at launch (a copy of this file in the data directory wins over the packaged one).
--
-- The title scene below is the developers' index of screens (the gallery of effects, widgets and dialogs, the
-- picker of tutorial levels, a plain board), reached with TOVA_SCENE=title.

local Pictures = require("Pictures")
local director = Director:getInstance()
local size = director:getWinSize()
local centerX = size.width / 2

local Backdrop = require("Backdrop")
local Gallery = require("Gallery")
local Level = require("Level")
local Badges = require("Badges")
local Loading = require("Loading")
local Shop = require("Shop")
local Social = require("Social")
local WorldMap = require("WorldMap")

local titleScene

-- The gallery of effects and widgets; its button leads back to the title.
local function openGallery()
    director:replaceScene(Gallery.scene(function() director:replaceScene(titleScene()) end, "effects"))
end

-- A level's screen, and the picker of levels; both lead back the way they came.
local pickerScene
local function openPicker()
    director:replaceScene(pickerScene())
end
local function levelScene(level)
    return Level.scene(level, openPicker)
end
pickerScene = function()
    return Level.picker(function() director:replaceScene(titleScene()) end,
        function(level) director:replaceScene(levelScene(level)) end)
end

-- The first level's board: a grid of gems, its title, and the back key to return to the title.
local function boardScene()
    local scene, layer = Backdrop.scene()

    local columns, rows, cell = 5, 6, 100
    local left = centerX - (columns - 1) * cell / 2
    local bottom = size.height * 0.42 - (rows - 1) * cell / 2
    for row = 0, rows - 1 do
        for column = 0, columns - 1 do
            local gem = Pictures.sprite("images/gem.png")
            gem:setScale(0.42)
            gem:setPosition(Point(left + column * cell, bottom + row * cell))
            layer:addChild(gem, 1)
        end
    end

    local title = Label:create("Level 1", "DejaVu Sans", 64)
    title:setColor(Color3B(255, 244, 250))
    title:setPosition(Point(centerX, size.height * 0.88))
    layer:addChild(title, 2)

    layer:registerScriptKeypadHandler(function(event)
        if event == "backClicked" then director:replaceScene(titleScene()) end
    end)
    layer:setKeypadEnabled(true)
    -- The level's ranking, and the short one a lost level shows.
    Social.addRankingButton(layer, Point(90, size.height - 50), 1, Social.WORLD, "ranking")
    Social.addRankingButton(layer, Point(size.width - 90, size.height - 50), 1, Social.LOST, "give up")
    Badges.openCurtain(scene)
    return scene
end

titleScene = function()
    local scene, layer = Backdrop.scene()

    -- The big gem drops in, then breathes.
    local gem = Pictures.sprite("images/gem.png")
    gem:setPosition(Point(centerX, size.height + 200))
    layer:addChild(gem, 2)
    gem:runAction(Sequence:create(
        EaseBounceOut:create(MoveTo:create(0.8, Point(centerX, size.height * 0.62))),
        CallFunc:create(function()
            gem:runAction(RepeatForever:create(Sequence:create(ScaleTo:create(0.7, 1.08), ScaleTo:create(0.7, 1.0))))
        end)))

    -- A row of small gems that turn slowly, each a little later than the one before.
    local count = 5
    for i = 1, count do
        local small = Pictures.sprite("images/gem.png")
        small:setScale(0.3)
        small:setPosition(Point(size.width * i / (count + 1), size.height * 0.38))
        layer:addChild(small, 1)
        small:runAction(Sequence:create(DelayTime:create(0.1 * i), RepeatForever:create(RotateBy:create(4, 360))))
    end

    -- The play button opens the board.
    local item = Pictures.item("images/button.png", "images/button.png")
    item:getSelectedImage():setScale(0.95)
    item:registerScriptTapHandler(function()
        director:replaceScene(boardScene())
    end)
    local menu = Menu:create(item)
    menu:setPosition(Point(centerX, size.height * 0.2))
    layer:addChild(menu, 3)

    -- A smaller button in the corner opens the gallery of effects, widgets and dialogs.
    local galleryItem = Pictures.item("images/button.png", "images/button.png")
    galleryItem:setScale(0.45)
    galleryItem:registerScriptTapHandler(openGallery)
    local galleryMenu = Menu:create(galleryItem)
    galleryMenu:setPosition(Point(size.width - 90, size.height - 50))
    layer:addChild(galleryMenu, 3)
    local galleryLabel = Label:create("gallery", "DejaVu Sans", 22)
    galleryLabel:setPosition(Point(size.width - 90, size.height - 95))
    layer:addChild(galleryLabel, 4)

    -- The medal in the other corner opens the badge panel.
    Badges.addButton(layer, Point(90, size.height - 50))
    Shop.titleButton(layer, Point(size.width - 90, size.height - 150), function()
        director:replaceScene(Shop.scene(function() director:replaceScene(titleScene()) end))
    end)
    -- The first level's ranking under the shop button; the message button in the lower right corner.
    Social.addRankingButton(layer, Point(size.width - 90, size.height - 250), 1, Social.WORLD, "ranking")
    Social.addIndicator(scene)

    -- Under the medal, a button opens the picker of levels.
    local levelsItem = Pictures.item("images/button.png", "images/button.png")
    levelsItem:setScale(0.45)
    levelsItem:registerScriptTapHandler(openPicker)
    local levelsMenu = Menu:create(levelsItem)
    levelsMenu:setPosition(Point(90, size.height - 150))
    layer:addChild(levelsMenu, 3)
    local levelsLabel = Label:create("levels", "DejaVu Sans", 22)
    levelsLabel:setPosition(Point(90, size.height - 195))
    layer:addChild(levelsLabel, 4)

    -- Under that, the world map.
    WorldMap.titleButton(layer, Point(90, size.height - 250), function()
        director:replaceScene(WorldMap.scene())
    end)

    -- The title, and a line under the button (Chinese text falls back to the CJK font).
    local title = Label:create("tova", "DejaVu Sans", 96)
    title:setColor(Color3B(255, 244, 250))
    title:setPosition(Point(centerX, size.height * 0.86))
    layer:addChild(title, 4)
    local hint = Label:create("轻点开始游戏", "DroidSansFallback", 30)
    hint:setColor(Color3B(255, 255, 255))
    hint:setPosition(Point(centerX, size.height * 0.1))
    hint:runAction(RepeatForever:create(Sequence:create(FadeTo:create(0.8, 90), FadeTo:create(0.8, 255))))
    layer:addChild(hint, 4)

    return scene
end

-- The game starts on the loading screen. TOVA_SCENE=title starts on the title scene (badges: with the badge panel
-- over it; social: with the social panel; rank, lost: with the first level's ranking), gallery, widgets or dialogs on
-- that gallery page, shop in the shop, level on level TOVA_LEVEL (default 1), levels on the picker of levels, map on
-- the world map (to look at them without a tap, as in headless runs).
local start = os.getenv("TOVA_SCENE")
local first
if start == "title" or start == "badges" or start == "social" or start == "rank" or start == "lost" then
    first = titleScene()
elseif start == "gallery" or start == "widgets" or start == "dialogs" then
    first = Gallery.scene(function() director:replaceScene(titleScene()) end, start)
elseif start == "shop" then
    first = Shop.scene(function() director:replaceScene(titleScene()) end)
elseif start == "level" then
    first = levelScene(math.floor(tonumber(os.getenv("TOVA_LEVEL") or "") or 1))
elseif start == "levels" then
    first = pickerScene()
elseif start == "map" then
    first = WorldMap.scene()
else
    local openMap = function() director:replaceScene(WorldMap.scene()) end
    first = Loading.scene(openMap, openMap)
end
if start == "badges" then BadgeLayer:create(first) end
if start == "social" then SocialLayer:create(first, 1) end
if start == "rank" or start == "lost" then Social.openRankingOn(first, 1, start == "rank" and Social.WORLD or Social.LOST) end
if director:getRunningScene() then
    director:replaceScene(first)
else
    director:runWithScene(first)
end
