-- Friends and rankings in the sample game: the message indicator on the title scene (its button opens the social
-- panel), and buttons that open a level's ranking in a dialog, the server's list or, after a lost level, the top
-- three with the player's own result.
local Pictures = require("Pictures")
local Social = {}

local director = Director:getInstance()

Social.WORLD = 0
Social.LOST = 1

-- The message indicator on scene. The host rebuilds it when the game comes back from the background, on a scene
-- of this tag.
function Social.addIndicator(scene)
    scene:setTag(100)
    MessageLayer:create(scene)
end

-- The ranking of level in a dialog over the running scene, with a button that closes it.
function Social.openRanking(level, mode)
    local dialog = MessageDlg:create00("bk_social.png", "", true)
    local node = RankNode:create(dialog, level, mode)
    -- the lines run down from the title: the title sits in the panel's upper part
    if node then node:setPosition(Point(0, 250)) end
    dialog:addButton05("btn_sure", "btn_setting.png", "btn_setting2.png", true, Point(0, 0))
    return dialog
end

-- A small button at position on layer, with its caption under it, that opens the ranking of level in mode.
function Social.addRankingButton(layer, position, level, mode, caption)
    local item = Pictures.item("images/button.png", "images/button.png")
    item:setScale(0.45)
    item:registerScriptTapHandler(function() Social.openRanking(level, mode) end)
    local menu = Menu:create(item)
    menu:setPosition(position)
    layer:addChild(menu, 3)
    local label = Label:create(caption, "DejaVu Sans", 22)
    label:setPosition(Point(position.x, position.y - 45))
    layer:addChild(label, 4)
end

-- Opens the ranking once scene runs (a dialog needs a running scene to show over).
function Social.openRankingOn(scene, level, mode)
    scene:runAction(Sequence:create(DelayTime:create(0.1), CallFunc:create(function()
        Social.openRanking(level, mode)
    end)))
end

return Social
