-- The sample game's scenes share one backdrop: a scene holding one layer with the background picture centred on it.
local Pictures = require("Pictures")
local Backdrop = {}

-- A new scene and its layer, the background already on the layer.
function Backdrop.scene()
    local size = Director:getInstance():getWinSize()
    local scene = Scene:create()
    local layer = Layer:create()
    scene:addChild(layer)
    local background = Pictures.sprite("images/home_bg.png")
    background:setPosition(Point(size.width / 2, size.height / 2))
    layer:addChild(background)
    return scene, layer
end

return Backdrop
