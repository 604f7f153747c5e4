-- The gallery's dialog page: one button for each kind of message dialog. The script forms are built with the
-- module `tova` as a game builds them; the ready-made dialogs that only the host's screens open (toast, waits,
-- prompt) and the back key's question come through the desktop player's showcase module.

local Pictures = require("Pictures")
local director = Director:getInstance()
local captionFont = "DejaVu Sans"
local black = Color3B(0, 0, 0)

local function at(fx, fy)
    return LayoutUtil:pointOfScreen(fx, fy)
end

-- Closes a dialog after some seconds (a wait has no buttons); a dialog closed before then is left alone.
local function closeLater(dialog, seconds)
    local holder = director:getRunningScene()
    holder:runAction(Sequence:create(DelayTime:create(seconds), CallFunc:create(function()
        if dialog:getParent() then dialog:dismiss() end
    end)))
end

-- The kinds, in the order of the buttons. Each opens its dialog over the running scene.
local function kinds(status)
    local list = {
        {"notice: create03, addButton02", function()
            local dialog = MessageDlg:create03("", "消息", "两个按钮：绿色关闭对话框，灰色只计数。", true, true)
            local taps = 0
            dialog:addButton02("btn_sure", "btn_green.png", "btn_green.png", true, function()
                status:setString("closed by its button")
            end, Point(0, 0))
            dialog:addButton00("btn_gray.png", "btn_gray2.png", false, function()
                taps = taps + 1
                dialog:setTitle("消息 ×" .. taps)
            end)
        end},
        {"content: setContent, addButton01", function()
            local dialog = MessageDlg:create05("", "内容", -128, true, true)
            local picture = Pictures.sprite("images/gem.png")
            picture:setScale(0.6)
            dialog:setContent(picture)
            -- a close button of its own in the panel's top right corner
            dialog:addButton01("lbl_cancel.png", "lbl_cancel.png", Point(490, 310), true, function()
                status:setString("closed by the corner button")
            end)
        end},
        {"hidden, then shown: create00, show", function()
            local dialog = MessageDlg:create00("", "稍后显示")
            dialog:setMessageContent("隐藏时也挡住下面的触摸。")
            dialog:addButton03("btn_green.png", "btn_green.png", true)
            dialog:runAction(Sequence:create(DelayTime:create(0.6), CallFunc:create(function() dialog:show() end)))
        end},
        {"told on dismiss: setOnDismissListener", function()
            local dialog = MessageDlg:create02("", "关闭通知", "关闭时会通知脚本。", true)
            dialog:addButton05("btn_sure", "btn_setting.png", "btn_setting2.png", true, Point(0, 0))
            dialog:setOnDismissListener(CallFunc:create(function() status:setString("dismiss listener told") end))
        end},
        {"network wait: loading", function()
            if DialogShowcase then
                closeLater(DialogShowcase:networkWait(), 2.0)
            else
                status:setString("(the waits need the desktop player)")
            end
        end},
    }
    if DialogShowcase then
        local native = {
            {"toast: show(image, text)", function() DialogShowcase:toast("bk_callback.png", "体力已送出！") end},
            {"turning wait: loading(image)", function() closeLater(DialogShowcase:turningWait("anim_loading.png"), 2.0) end},
            {"text wait: loading(title, message)", function()
                closeLater(DialogShowcase:textWait("", ResourceMgr:getText("lbl_handling")), 2.0)
            end},
            {"prompt: prompt(title, message, true)", function()
                DialogShowcase:prompt("lbl_sys_network_title", "network_error", true)
            end},
            {"leave?: the back key (Escape)", function() DialogShowcase:pressBack() end},
        }
        for _, kind in ipairs(native) do list[#list + 1] = kind end
    end
    return list
end

-- Fills the page: a column of buttons with their captions, and a status line the dialogs write to.
return function(layer)
    local status = BorderLabel:create("tap a button to open its dialog", captionFont, 22, 2, black)
    status:setPosition(at(0.5, 0.06))
    layer:addChild(status, 20)

    local list = kinds(status)
    for i, kind in ipairs(list) do
        local y = 0.84 - (i - 1) * 0.075
        local item = Pictures.item("images/button.png", "images/button.png")
        item:setScale(0.3)
        item:registerScriptTapHandler(kind[2])
        local menu = Menu:create(item)
        menu:setPosition(at(0.16, y))
        layer:addChild(menu, 10)
        local label = BorderLabel:create(kind[1], captionFont, 21, 2, black)
        label:setAnchorPoint(Point(0, 0.5))
        label:setPosition(at(0.28, y))
        layer:addChild(label, 10)
    end
end
