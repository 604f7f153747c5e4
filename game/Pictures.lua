-- Pictures that may fail to load (a damaged or missing file): each creator gives a node in any case, so a scene
-- never indexes nil. A picture that does not load costs its node its look, never the scene.
local Pictures = {}

-- A sprite of the picture, or an empty sprite of the given size (none by default).
function Pictures.sprite(name, width, height)
    local sprite = name and Sprite:create(name)
    if sprite then
        return sprite
    end
    sprite = Sprite:create()
    if width then
        sprite:setContentSize(Size(width, height or width))
    end
    return sprite
end

-- A menu item of a normal and a pressed picture, or an item without pictures of the given size (the usual
-- button's by default) that still takes taps.
function Pictures.item(normal, selected, width, height)
    local item = MenuItemImage:create(normal, selected)
    if item and item:getNormalImage() and item:getSelectedImage() then
        return item
    end
    width, height = width or 320, height or 110
    return MenuItemSprite:create(Pictures.sprite(nil, width, height), Pictures.sprite(nil, width, height))
end

return Pictures
