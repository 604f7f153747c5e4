-- The sample game's world map: the host's map of levels, which the login fills (levels, results, friends), under a
-- bar with the player's lives and coins, the shop and the badge panel; the message indicator in the lower right
-- corner opens the social panel. Tapping a level opens it when a life is left (else a dialog offers the social
-- panel, where friends send lives). A won level comes back here, where the marker walks on and the next level
-- opens by itself.

local Pictures = require("Pictures")
local WorldMap = {}
local Social = require("Social")
local Level = require("Level")
local Shop = require("Shop")
local Badges = require("Badges")
local Lives = require("Lives")

local director = Director:getInstance()
local font = ResourceMgr:getDefaultTextFont()
local text = Level.text

-- Tags of the bar's labels (the tests and scene dumps find them by these).
WorldMap.LIVES_TAG = 800
WorldMap.COINS_TAG = 801
WorldMap.CLOCK_TAG = 802
WorldMap.NO_LIFE_TAG = 802

local function at(fx, fy)
    return LayoutUtil:pointOfScreen(fx, fy)
end

local function profile()
    return DatabaseDao:getUserInfo(DatabaseDao:getUserId())
end

local mapScene

-- The level, or the dialog that says no life is left.
local function openLevel(level)
    local player = profile()
    if player and player:getLife() <= 0 then
        local dialog = MessageDlg:create03("", text("lbl_no_life_title"), text("lbl_no_life"), true, true)
        dialog:setTag(WorldMap.NO_LIFE_TAG)
        dialog:addButton02("lbl_notice_1", "btn_green.png", "btn_green.png", true, function()
            SocialLayer:create(director:getRunningScene(), 0)
        end, Point(0, 0))
        return
    end
    director:replaceScene(Level.scene(level, function() director:replaceScene(mapScene()) end))
end
WorldMap.openLevel = openLevel

-- A heart before the lives and a coin before the coins, and under the lives the time until the next one
-- comes back (nothing while they are full).
local function addIconsAndClock(bar, lives, coins)
    for _, item in ipairs({ { lives, "tv_store_xin.png", 0.34 }, { coins, "icon_coin.png", 0.6 } }) do
        local icon = Pictures.sprite(item[2])
        icon:setScale(item[3])
        local p = item[1]:getPosition()
        icon:setPosition(Point(p.x - 78, p.y))
        bar:addChild(icon, 2)
    end
    local clock = Label:create("", font, 20)
    clock:setColor(Color3B(120, 0, 40))
    local p = lives:getPosition()
    clock:setPosition(Point(p.x, p.y - 30))
    clock:setTag(WorldMap.CLOCK_TAG)
    bar:addChild(clock, 1)
    local function tick()
        local seconds = Lives.nextIn(DatabaseDao:getUserInfo(DatabaseDao:getUserId()))
        clock:setString(seconds and text("lbl_next_life", math.floor(seconds / 60), seconds % 60) or "")
    end
    tick()
    bar:runAction(RepeatForever:create(Sequence:create(DelayTime:create(1), CallFunc:create(tick))))
end

-- The bar over the map: lives (with those recovered since) and coins, read again every half second (the social
-- panel and the shop change them), the shop, the badge panel and the friends' list.
local function addBar(scene)
    local bar = Layer:create()
    scene:addChild(bar, 10)
    local backdrop = Pictures.sprite("bk_social_bar.png")
    backdrop:setPosition(at(0.5, 1))
    backdrop:setAnchorPoint(Point(0.5, 1))
    backdrop:setOpacity(200)
    bar:addChild(backdrop)
    local lives = BorderLabel:create("", font, 30, 2, Color3B(120, 0, 40))
    lives:setPosition(at(0.16, 0.965))
    lives:setTag(WorldMap.LIVES_TAG)
    bar:addChild(lives, 1)
    local coins = BorderLabel:create("", font, 30, 2, Color3B(120, 80, 0))
    coins:setPosition(at(0.42, 0.965))
    coins:setTag(WorldMap.COINS_TAG)
    bar:addChild(coins, 1)
    local function refresh()
        local player = Lives.recover()
        lives:setString(text("lbl_lives") .. " " .. (player and player:getLife() or 0))
        coins:setString(text("lbl_coins") .. " " .. (player and player:getCoin() or 0))
    end
    refresh()
    bar:runAction(RepeatForever:create(Sequence:create(DelayTime:create(0.5), CallFunc:create(refresh))))
    addIconsAndClock(bar, lives, coins)

    local shop = Level.button(text("lbl_shop"), 0.55, function()
        director:replaceScene(Shop.scene(function() director:replaceScene(mapScene()) end))
    end)
    local menu = Menu:create(shop)
    menu:setPosition(at(0.68, 0.965))
    bar:addChild(menu, 1)
    Badges.addButton(bar, at(0.9, 0.955))

    -- The friends: the social panel's list for sending lives.
    local friends = Menu:create(Level.button(text("lbl_notice_1"), 0.55, function() SocialLayer:create(scene, 1) end))
    friends:setPosition(at(0.14, 0.05))
    bar:addChild(friends, 1)
end

mapScene = function()
    local scene = Scene:create()
    scene:addChild(MapLayer:create(openLevel))
    addBar(scene)
    Social.addIndicator(scene)
    Level.preload()  -- a tap on a level opens it without decoding its pictures first
    return scene
end

-- The map, once the store knows the levels; else the loading screen first, whose start buttons open it.
function WorldMap.scene()
    if DatabaseDao:getLevelInfo(1) then return mapScene() end
    local scene = Scene:create()
    local open = function() director:replaceScene(mapScene()) end
    scene:addChild(LoadingLayer:create(scene, open, open))
    return scene
end

-- The title scene's button for the map.
function WorldMap.titleButton(layer, position, open)
    local item = Pictures.item("images/button.png", "images/button.png")
    item:setScale(0.45)
    item:registerScriptTapHandler(open)
    local menu = Menu:create(item)
    menu:setPosition(position)
    layer:addChild(menu, 3)
    local label = Label:create("map", "DejaVu Sans", 22)
    label:setPosition(Point(position.x, position.y - 45))
    layer:addChild(label, 4)
end

return WorldMap
