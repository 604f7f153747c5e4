-- Menus and dialogs: the host's loading screen logs in at the game server, then a menu opens a dialog of the
-- host and buys a coin pack through the purchase flow. Run it against tova-devserver (docs/first-game.md):
--   build/player/tova-player --assets examples/menus --server http://127.0.0.1:PORT/tova/ \
--       --resources http://127.0.0.1:PORT/
-- The loading screen's own pictures (bk_default.png, tv_weixin_bt*.png, loading_*.png) are the sample game's.
local director = Director:getInstance()
local size = director:getWinSize()
local font = ResourceMgr:getDefaultTextFont()
local COIN_PACK = 101  -- a shop product of the devserver's catalogue

local scene = Scene:create()
local layer = Layer:create()
scene:addChild(layer)
layer:addChild(LayerColor:create(Color4B(40, 60, 90, 255)))

local function label(text, y, fontSize)
    local l = Label:create(text, font, fontSize or 32)
    l:setPosition(Point(size.width / 2, y))
    layer:addChild(l)
    return l
end

local coins = label("", size.height - 200)
local status = label("", size.height - 260, 26)

local function refreshCoins()
    local profile = DatabaseDao:getUserInfo(DatabaseDao:getUserId())
    coins:setString("Coins: " .. (profile and profile:getCoin() or 0))
end

local function button(text, onTap)
    local item = MenuItemImage:create("button.png", "button_down.png")
    local caption = Label:create(text, font, 28)
    caption:setPosition(Point(100, 36))
    item:addChild(caption)
    item:registerScriptTapHandler(onTap)
    return item
end

-- A dialog of the host: the empty panel name gives its own panel (tv_min_bg.png), with a title, a message and a
-- closing button that calls back before the dialog goes.
local function showMessage()
    local dialog = MessageDlg:create02("", "Hello", "A dialog of the host, with one button.")
    dialog:addButton00("btn_green.png", "btn_green.png", true, function()
        status:setString("The dialog said OK")
    end)
    dialog:show()
end

-- The purchase flow: the order at the game server, the payment page, then the profile read again. Its callback
-- comes once the purchase has ended, paid or not, so the store is read there.
local function buyCoins()
    status:setString("Buying...")
    Payer:create(function()
        refreshCoins()
        status:setString("Purchase ended")
    end):pay(COIN_PACK)
end

local menu
local function openMenu()
    if menu then return end
    status:setString("Player " .. DatabaseDao:getUserId())
    refreshCoins()
    menu = Menu:create(button("Message", showMessage), button("Buy coins", buyCoins))
    menu:alignItemsVerticallyWithPadding(30)
    menu:setPosition(Point(size.width / 2, size.height / 2 - 60))
    layer:addChild(menu)
end

-- The loading screen updates the resources and logs in; either of its start buttons opens the menu.
local loading
local function start()
    loading:removeFromParentAndCleanup(true)
    openMenu()
end
loading = LoadingLayer:create(layer, start, start)
layer:addChild(loading, 10)

director:runWithScene(scene)
