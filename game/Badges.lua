-- The badge panel and the stage curtain in the sample game: a button that opens the panel over the scene it is
-- put on, the badges a won level earns, and the curtain that opens over a level as it starts.
local Pictures = require("Pictures")
local Badges = {}

local size = Director:getInstance():getWinSize()

-- A medal button at position on layer; its tap opens the badge panel over the layer's scene.
function Badges.addButton(layer, position)
    local item = Pictures.item("huizhang_big_1.png", "huizhang_big_1.png", 120, 120)
    item:setScale(0.6)
    item:registerScriptTapHandler(function()
        BadgeLayer:create(layer:getParent() or layer)
    end)
    local menu = Menu:create(item)
    menu:setPosition(position)
    layer:addChild(menu, 3)
    local label = Label:create(ResourceMgr:getText("lbl_badges"), ResourceMgr:getDefaultTextFont(), 22)
    label:setPosition(Point(position.x, position.y - 45))
    layer:addChild(label, 4)
end

-- The game's badge catalogue (game/server/content.json) gives badge n for passing level 2n - 1, for 25 badges;
-- a won level stores the badge it earns (writing it again keeps one).
Badges.COUNT = 25
function Badges.award(level)
    if level % 2 == 0 or level > 2 * Badges.COUNT - 1 then return end
    local badge = BadgeStoreInfo:create()
    badge:setBid("huizhang_" .. math.floor((level + 1) / 2))
    badge:setCount(1)
    badge:setUpdateTime(os.time() * 1000)
    DatabaseDao:setBadgeStoreInfo(badge)
end

-- The curtain, closed over scene, opening after a short pause; it stays, open, so that close() can draw it
-- shut again before the scene is left. Returns it (nil without a scene).
function Badges.openCurtain(scene)
    local curtain = CurtainLayer:create(scene)
    if not curtain then return nil end
    curtain:runAction(Sequence:create(DelayTime:create(0.25), CallFunc:create(function() curtain:open() end)))
    return curtain
end

return Badges
