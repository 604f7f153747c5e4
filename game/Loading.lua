-- The first scene: the host's loading screen. It updates the resource files and logs the player in, then shows
-- its two start buttons: the first leads to the title scene, the second to the gallery.

local Loading = {}

function Loading.scene(onStart, onGallery)
    local scene = Scene:create()
    local screen = LoadingLayer:create(scene, onStart, onGallery)
    scene:addChild(screen)
    return scene
end

return Loading
