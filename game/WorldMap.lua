-- The sample game's world map and a stand-in level screen. The map comes from the store, which the login fills
-- (levels, results, friends): with no level definitions stored yet, the loading screen runs first and its start
-- buttons open the map. Tapping a level opens its screen, whose "win" buttons store a result with one to three
-- stars and return to the map, so that the marker's walk and the stars can be seen.

local WorldMap = {}
local Social = require("Social")

local director = Director:getInstance()
local captionFont = "DejaVu Sans"

local function at(fx, fy)
    return LayoutUtil:pointOfScreen(fx, fy)
end

-- A button of the sample game with a caption on it.
local function button(text, position, scale, onTap)
    local item = MenuItemImage:create("images/button.png", "images/button.png")
    item:setScale(scale)
    item:registerScriptTapHandler(onTap)
    local menu = Menu:create(item)
    menu:setPosition(position)
    local label = BorderLabel:create(text, captionFont, 30, 2, Color3B(0, 0, 0))
    label:setPosition(position)
    return menu, label
end

local function backKey(layer, onBack)
    layer:registerScriptKeypadHandler(function(event)
        if event == "backClicked" then onBack() end
    end)
    layer:setKeypadEnabled(true)
end

local mapScene

-- The level's screen: its number, three ways to win it, and a way back without a result.
local function levelScene(level, back)
    local scene = Scene:create()
    local layer = Layer:create()
    scene:addChild(layer)
    local background = Sprite:create("images/home_bg.png")
    background:setPosition(at(0.5, 0.5))
    layer:addChild(background)

    local title = BorderLabel:create("Level " .. level, captionFont, 64, 3, Color3B(60, 20, 80))
    title:setPosition(at(0.5, 0.85))
    layer:addChild(title, 2)

    local function win(stars)
        local result = DatabaseDao:getLevelStoreInfo(level) or LevelStoreInfo:create()
        result:setLid(level)
        result:setScore(math.max(result:getScore(), 1000 * stars))
        result:setStars(math.max(result:getStars(), stars))
        result:setUpdateTime(os.time() * 1000)
        DatabaseDao:setLevelStoreInfo(result)
        director:replaceScene(mapScene(back))
    end
    for stars = 1, 3 do
        local menu, label = button("win " .. string.rep("★", stars), at(0.5, 0.62 - 0.14 * stars), 0.8,
                                   function() win(stars) end)
        layer:addChild(menu, 3)
        layer:addChild(label, 4)
    end
    local menu, label = button("map", at(0.5, 0.1), 0.5, function() director:replaceScene(mapScene(back)) end)
    layer:addChild(menu, 3)
    layer:addChild(label, 4)
    -- The level's ranking, and the short one a lost level shows.
    Social.addRankingButton(layer, at(0.14, 0.95), level, Social.WORLD, "ranking")
    Social.addRankingButton(layer, at(0.86, 0.95), level, Social.LOST, "lose")
    backKey(layer, function() director:replaceScene(mapScene(back)) end)
    return scene
end

-- The map; the back key leads to back().
mapScene = function(back)
    local scene = Scene:create()
    local map = MapLayer:create(function(level)
        director:replaceScene(levelScene(level, back))
    end)
    scene:addChild(map)
    local keys = Layer:create()
    scene:addChild(keys)
    backKey(keys, back)
    Social.addIndicator(scene)
    return scene
end

-- The loading screen (login and resource update); both start buttons open the map.
local function loadingScene(back)
    local scene = Scene:create()
    local open = function() director:replaceScene(mapScene(back)) end
    scene:addChild(LoadingLayer:create(scene, open, open))
    return scene
end

-- The title scene's button for the map.
function WorldMap.titleButton(layer, position, open)
    local item = MenuItemImage:create("images/button.png", "images/button.png")
    item:setScale(0.45)
    item:registerScriptTapHandler(open)
    local menu = Menu:create(item)
    menu:setPosition(position)
    layer:addChild(menu, 3)
    local label = Label:create("map", captionFont, 22)
    label:setPosition(Point(position.x, position.y - 45))
    layer:addChild(label, 4)
end

-- The scene to open for the map: the map itself once the store knows the levels, else the loading screen first.
function WorldMap.scene(back)
    if DatabaseDao:getLevelInfo(1) then return mapScene(back) end
    return loadingScene(back)
end

return WorldMap
