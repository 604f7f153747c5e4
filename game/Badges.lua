-- The badge panel and the stage curtain in the sample game: a button that opens the panel over the scene it is
-- put on, and the curtain that opens over a scene as it starts.
local Badges = {}

local size = Director:getInstance():getWinSize()

-- A medal button at position on layer; its tap opens the badge panel over the layer's scene.
function Badges.addButton(layer, position)
    local item = MenuItemImage:create("huizhang_big_1.png", "huizhang_big_1.png")
    item:setScale(0.6)
    item:registerScriptTapHandler(function()
        BadgeLayer:create(layer:getParent() or layer)
    end)
    local menu = Menu:create(item)
    menu:setPosition(position)
    layer:addChild(menu, 3)
    local label = Label:create("badges", "DejaVu Sans", 22)
    label:setPosition(Point(position.x, position.y - 45))
    layer:addChild(label, 4)
end

-- The curtain, closed over scene, opening after a short pause; it goes once it is out of sight.
function Badges.openCurtain(scene)
    local curtain = CurtainLayer:create(scene)
    if not curtain then return end
    curtain:runAction(Sequence:create(DelayTime:create(0.25), CallFunc:create(function() curtain:open() end),
        DelayTime:create(0.7), CallFunc:create(function() curtain:removeFromParentAndCleanup(true) end)))
end

return Badges
