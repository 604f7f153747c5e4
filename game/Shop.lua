-- The sample game's shop: two props and one coin pack, each with its price, bought through the host's purchase
-- flows (PayLayer for props, Payer for shop products) once the player has said yes to the price. The counts on
-- screen are read from the store, so they change once a purchase has been paid and the store refreshed from the
-- game server; then a note says the purchase went through.

local Pictures = require("Pictures")
local Backdrop = require("Backdrop")

local Shop = {}

local director = Director:getInstance()
local font = ResourceMgr:getDefaultTextFont()
local white = Color3B(255, 255, 255)

local PROPS = {1, 2}    -- ids in the prop catalogue
local COIN_PACK = 101   -- a shop product: a pack of coins
local BUY_COUNT = 1     -- props bought per tap

-- Tags of the labels whose text follows the store (the tests and scene dumps find them by these).
Shop.COINS_TAG = 100
Shop.PROP_TAG = 200     -- plus the prop id
Shop.PRICE_TAG = 300    -- plus the prop id
Shop.DONE_TAG = 400     -- the note of a purchase gone through

local function text(key, ...)
    return string.format(ResourceMgr:getText(key), ...)
end

local function at(fx, fy)
    return LayoutUtil:pointOfScreen(fx, fy)
end

local function label(layer, text, size, position, tag)
    local l = Label:create(text, font, size)
    l:setColor(white)
    l:setPosition(position)
    if tag then l:setTag(tag) end
    layer:addChild(l, 2)
    return l
end

local function button(layer, text, position, scale, onTap)
    local item = Pictures.item("images/button.png", "images/button.png")
    item:setScale(scale)
    item:getSelectedImage():setScale(0.95)
    item:registerScriptTapHandler(onTap)
    local menu = Menu:create(item)
    menu:setPosition(position)
    layer:addChild(menu, 3)
    if text ~= "" then label(layer, text, 22, Point(position.x, position.y - 45 * scale / 0.5)) end
    return menu
end

local function propName(id)
    local info = DatabaseDao:getPropInfo(id)
    return info and info:getName() or tostring(id)
end

local function propPrice(id)
    local info = DatabaseDao:getPropInfo(id)
    return info and info:getPrice() or 0
end

local function held(id)
    local holding = DatabaseDao:getPropStoreInfo(id)
    return holding and holding:getCountNum() or 0
end

local function coins()
    local profile = DatabaseDao:getUserInfo(DatabaseDao:getUserId())
    return profile and profile:getCoin() or 0
end

local function pack()
    for i = 0, DatabaseDao:getProductInfos(1):count() - 1 do
        local product = DatabaseDao:getProductInfos(1):objectAtIndex(i)
        if product:getPid() == COIN_PACK then return product end
    end
    return nil
end

local function packText()
    local product = pack()
    return product and text("lbl_shop_pack", product:getNum(), product:getPrice()) or text("lbl_coins")
end

-- Asks before money is spent: what is bought, at which price; yes runs pay.
local function confirm(what, price, pay)
    local dialog = MessageDlg:create03("", text("lbl_shop_confirm_title"), text("lbl_shop_confirm", what, price), true,
                                       true)
    dialog:addButton02("lbl_shop_pay", "btn_green.png", "btn_green.png", true, pay, Point(0, 0))
    dialog:addButton02("lbl_shop_cancel", "btn_green.png", "btn_green.png", true, function() end, Point(0, 0))
end

-- The shop scene; onBack leads away from it.
function Shop.scene(onBack)
    local scene, layer = Backdrop.scene()

    label(layer, text("lbl_shop"), 64, at(0.5, 0.88))
    local coinLabel = label(layer, "", 34, at(0.5, 0.78), Shop.COINS_TAG)
    local propLabels, priceLabels = {}, {}

    -- what a purchase under way waits for: the holding or the coins above what they were
    local waiting
    -- One purchase at a time: the host refuses a buy while another purchase is under way, and the page waits
    -- for that one to end behind a wait of its own.
    local wait
    local function waitForPurchase()
        if not wait then wait = MessageDlg:create02("tv_min_bg.png", "", text("lbl_handling"), true) end
    end

    local function refresh()
        if wait and not PayLayer:isUnderWay() then
            wait:dismiss()
            wait = nil
        end
        coinLabel:setString(text("lbl_shop_coins", coins()))
        for _, id in ipairs(PROPS) do
            propLabels[id]:setString(text("lbl_shop_held", propName(id), held(id)))
            -- the catalogue comes with the login: no price is shown before it is known
            priceLabels[id]:setString(propPrice(id) > 0 and text("lbl_shop_price", propPrice(id)) or "")
        end
        if waiting and waiting() then
            waiting = nil
            local note = label(layer, text("lbl_shop_done"), 34, at(0.5, 0.22), Shop.DONE_TAG)
            note:setColor(Color3B(255, 240, 140))
            note:runAction(Sequence:create(DelayTime:create(2.5), CallFunc:create(function()
                note:removeFromParentAndCleanup(true)
            end)))
        end
    end

    for row, id in ipairs(PROPS) do
        local y = 0.64 - (row - 1) * 0.13
        propLabels[id] = label(layer, "", 32, at(0.3, y + 0.015), Shop.PROP_TAG + id)
        priceLabels[id] = label(layer, "", 24, at(0.3, y - 0.03), Shop.PRICE_TAG + id)
        button(layer, text("lbl_shop_buy", BUY_COUNT), at(0.75, y), 0.5, function()
            confirm(text("lbl_shop_held", propName(id), BUY_COUNT), propPrice(id), function()
                local before = held(id)
                -- The flow holds itself until its purchase ends; the store is read again below.
                if PayLayer:create():pay(id, BUY_COUNT) then
                    waiting = function() return held(id) > before end
                else
                    waitForPurchase()
                end
            end)
        end)
    end

    local packY = 0.64 - #PROPS * 0.13
    label(layer, packText(), 28, at(0.3, packY))
    button(layer, text("lbl_shop_buy_pack"), at(0.75, packY), 0.5, function()
        local product = pack()
        confirm(packText(), product and product:getPrice() or 0, function()
            local before = coins()
            if Payer:create(refresh):pay(COIN_PACK) then
                waiting = function() return coins() > before end
            else
                waitForPurchase()
            end
        end)
    end)

    if DatabaseDao:getUserId() == 0 then
        label(layer, text("lbl_shop_no_login"), 20, at(0.5, 0.28))
        if LoadingLayer then
            -- The loading screen logs the player in; either of its start buttons comes back here.
            local back = function() director:replaceScene(Shop.scene(onBack)) end
            layer:addChild(LoadingLayer:create(layer, back, back), 10)
        end
    end

    button(layer, text("lbl_back"), at(0.5, 0.12), 0.6, onBack)

    -- A prop purchase calls no script when it ends, so the counts follow the store on their own.
    refresh()
    layer:runAction(RepeatForever:create(Sequence:create(DelayTime:create(0.5), CallFunc:create(refresh))))
    return scene
end

-- The title scene's way in: a small button at position with its caption under it.
function Shop.titleButton(layer, position, open)
    button(layer, "", position, 0.45, open)
    label(layer, text("lbl_shop"), 22, Point(position.x, position.y - 45))
end

return Shop
