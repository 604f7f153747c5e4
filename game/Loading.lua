-- The first scene: the host's loading screen. It updates the resource files and logs the player in, then shows
-- its two start buttons, which call onStart and onOther.

local Loading = {}

function Loading.scene(onStart, onOther)
    local scene = Scene:create()
    local screen = LoadingLayer:create(scene, onStart, onOther)
    scene:addChild(screen)
    return scene
end

return Loading
