-- The sample game's level screen: the board under a bar with the moves (or, on a timed level, the time) on the
-- left, the score in the middle and the target on the right, and the tutorial overlay on the levels that have a
-- lesson. The level ends when its moves (or its time) run out and the board is still: with the target reached it
-- is won, its result (best score and stars) is written to the store with the badges it earns, and a dialog shows
-- the stars; else it is lost, a life is spent, and the dialog shows the short ranking of a lost level. Giving up
-- loses too. The curtain opens as the level starts and closes before the way back to the map.
--
-- TOVA_AUTOPLAY=1 lets the board play a move of its own whenever it is still and no lesson runs (a demo, and
-- the way an unattended run plays a level through).

local Backdrop = require("Backdrop")
local Board = require("Board")
local LevelFile = require("LevelFile")
local Scoring = require("Scoring")
local Badges = require("Badges")
local Social = require("Social")

local Level = {}

local director = Director:getInstance()
local font = ResourceMgr:getDefaultTextFont()
local white = Color3B(255, 255, 255)
local LESSONS = { 1, 2, 3, 4, 5, 6, 7, 8, 15, 16 }
local TIMED = { [6] = true }
local AUTOPLAY_DELAY = 0.3
local CURTAIN_SECONDS = 0.7

-- Tags the tests and scene dumps find.
-- The pictures a level and its lesson and result dialog show, decoded in the background while the map is up so
-- that opening a level decodes nothing in its first frame.
local PICTURES = {
    "images/home_bg.png", "images/board_cell.png", "images/board_gem.png", "images/board_select.png",
    "bk_curtain.png", "guide_arrow.png", "guide_finger.png", "tv_mirel_bg.png", "bk_social.png",
    "tv_loser_top_title.png", "bangdingguanggao.png", "tv_qq_bt.png",
}

function Level.preload()
    local cache = TextureCache:shared()
    if not cache.preloadImage then return end  -- an older host, as a resource update may meet: it decodes on use
    for _, name in ipairs(PICTURES) do cache:preloadImage(name) end
end

Level.RESULT_TAG = 700
Level.SCORE_TAG = 701
Level.MOVES_TAG = 702

local function text(key, ...)
    local value = ResourceMgr:getText(key)
    if value == nil or value == "" then value = key end
    if select("#", ...) > 0 then return string.format(value, ...) end
    return value
end
Level.text = text

local function label(layer, caption, size, position, z)
    local l = Label:create(caption, font, size)
    l:setColor(white)
    l:setPosition(position)
    layer:addChild(l, z or 5)
    return l
end

local function button(caption, scale, onTap)
    local item = MenuItemImage:create("btn_green.png", "btn_green.png")
    item:setScale(scale)
    item:getSelectedImage():setScale(0.95)
    item:registerScriptTapHandler(function()
        ResourceMgr:playSound("click.wav")
        onTap()
    end)
    local caption = Label:create(caption, font, 34)
    local size = item:getContentSize()
    caption:setPosition(Point(size.width / 2, size.height / 2))
    item:addChild(caption, 1)
    return item
end
Level.button = button

-- The level's numbers from its definition in the store, with stand-ins for a level the store does not know.
local function definition(level)
    local info = DatabaseDao:getLevelInfo(level)
    local moves = info and info:getMoved() > 0 and info:getMoved() or 20
    local target = info and info:getScore() > 0 and info:getScore() or 1000 + 100 * level
    local full = info and info:getFullScore() > target and info:getFullScore() or target * 3
    local seconds = info and info:getTime() > 0 and info:getTime() or 60
    return { moves = moves, target = target, full = full, timed = TIMED[level] or (info and info:getTime() > 0),
             seconds = seconds }
end

-- Writes a won level's result, keeping the best score and stars, and the badges the level earns.
local function recordWin(level, score, stars)
    local result = DatabaseDao:getLevelStoreInfo(level) or LevelStoreInfo:create()
    result:setLid(level)
    result:setScore(math.max(result:getScore(), score))
    result:setStars(math.max(result:getStars(), stars))
    result:setUpdateTime(os.time() * 1000)
    DatabaseDao:setLevelStoreInfo(result)
    Badges.award(level)
end

-- A lost level costs a life.
local function spendLife()
    local profile = DatabaseDao:getUserInfo(DatabaseDao:getUserId())
    if not profile or profile:getLife() <= 0 then return end
    profile:setLife(profile:getLife() - 1)
    profile:setUpdateTime(os.time() * 1000)
    DatabaseDao:setUserInfo(profile)
end

-- The stars of a result in a row, each popping in after the one before.
local function starRow(stars)
    local row = Node:create()
    for i = 1, 3 do
        local star = Sprite:create("icon_star.png")
        star:setPosition(Point((i - 2) * 80, i == 2 and 12 or 0))
        star:setScale(0)
        if i > stars then star:setColor(Color3B(150, 140, 130)) end
        star:runAction(Sequence:create(DelayTime:create(0.25 * i), EaseBackOut:create(ScaleTo:create(0.3, 1.3))))
        row:addChild(star)
    end
    return row
end

-- The back key asks the host's exit question; the button in the lower left gives up.
function Level.scene(level, onLeave)
    local size = director:getWinSize()
    local scene, layer = Backdrop.scene()

    local def = definition(level)
    local rules = Scoring.rules()
    local barY = size.height - 60
    local moves, score, seconds = def.moves, 0, def.seconds
    local over = false
    label(layer, def.timed and text("lbl_time") or text("lbl_moves"), 24, Point(110, barY + 24))
    local leftValue = label(layer, "", 36, Point(110, barY - 12))
    leftValue:setTag(Level.MOVES_TAG)
    label(layer, text("lbl_target"), 24, Point(530, barY + 24))
    label(layer, tostring(def.target), 36, Point(530, barY - 12))
    label(layer, text("lbl_level", level), 28, Point(size.width / 2, barY + 24))
    local scoreLabel = label(layer, "", 36, Point(size.width / 2, barY - 12))
    scoreLabel:setTag(Level.SCORE_TAG)
    local function showBar()
        leftValue:setString(tostring(def.timed and seconds or moves))
        scoreLabel:setString(tostring(score))
    end
    showBar()

    local guide, board, finish, giveUp, rankingMenu
    local function lessonRunning()
        if guide and GuideLayer:dismissed() then guide = nil end
        return guide ~= nil
    end
    -- The lesson hears of every stage of a move; a stage its step does not wait for changes nothing.
    local function lesson()
        if lessonRunning() then guide:next() end
    end
    local function outOfTurns() return def.timed and seconds <= 0 or not def.timed and moves <= 0 end
    local autoplay = os.getenv("TOVA_AUTOPLAY") == "1"
    local function playOn()
        if over or not autoplay then return end
        layer:runAction(Sequence:create(DelayTime:create(AUTOPLAY_DELAY), CallFunc:create(function()
            if over or lessonRunning() or outOfTurns() then return end
            local a, b = board:findMove()
            if a then board:play(a, b) end
        end)))
    end
    board = Board.new(layer, level, {
        selected = lesson,
        moved = function()
            if moves > 0 then moves = moves - 1 end
            showBar()
            lesson()
        end,
        settled = function()
            lesson()
            if outOfTurns() then finish(score >= def.target) else playOn() end
        end,
        anyPair = function() return lessonRunning() end,
        scored = function(cleared, runs, wave)
            score = score + Scoring.points(rules, cleared, runs, wave)
            showBar()
        end,
    }, LevelFile.read(level))
    if def.timed then
        layer:runAction(RepeatForever:create(Sequence:create(DelayTime:create(1), CallFunc:create(function()
            if over then return end
            if seconds > 0 then seconds = seconds - 1 end
            showBar()
            if seconds <= 0 and not board.busy then finish(score >= def.target) end
        end))))
    end

    local curtain
    -- Closes the curtain, then leaves for the map.
    local function leave()
        if curtain then curtain:close() end
        scene:runAction(Sequence:create(DelayTime:create(CURTAIN_SECONDS), CallFunc:create(onLeave)))
    end

    finish = function(won)
        if over then return end
        over = true
        layer:setTouchEnabled(false)
        giveUp:setVisible(false)
        rankingMenu:setVisible(false)
        if guide and not GuideLayer:dismissed() then guide:removeFromParentAndCleanup(true) end
        guide = nil
        local dialog
        if won then
            local stars = Scoring.stars(score, def.target, def.full)
            recordWin(level, score, stars)
            ResourceMgr:playSound("win.wav")
            dialog = MessageDlg:create03("", text("lbl_win"), text("lbl_final_score", score), true, true)
            local row = starRow(stars)
            row:setPosition(LayoutUtil:pointOfScreen(0.5, 0.565))  -- between the dialog's title and its text
            dialog:addChild(row, 10)
            row:runAction(AnimationUtil:showPartical(row, "star.plist"))
        else
            spendLife()
            ResourceMgr:playSound("lose.wav")
            dialog = MessageDlg:create00("bk_social.png", "", true)
            local ranking = RankNode:create(dialog, level, Social.LOST)
            if ranking then ranking:setPosition(Point(0, 250)) end
        end
        dialog:setTag(Level.RESULT_TAG)
        dialog:addButton02("lbl_continue", "btn_green.png", "btn_green.png", true, leave, Point(0, 0))
    end

    guide = GuideLayer:create(level, scene)
    curtain = Badges.openCurtain(scene)

    -- The back key asks whether to leave the game (the host's question); giving up loses the level. The player
    -- may give up during a lesson too, so this button sees touches before the overlay does.
    giveUp = Menu:create(button(text("lbl_give_up"), 0.6, function() finish(false) end))
    giveUp:setTouchPriority(-129)
    giveUp:setPosition(Point(80, 50))
    layer:addChild(giveUp, 6)
    rankingMenu = Menu:create(button(text("lbl_rank"), 0.6, function() Social.openRanking(level, Social.WORLD) end))
    rankingMenu:setTouchPriority(-129)  -- as the give-up button: also during a lesson
    rankingMenu:setPosition(Point(size.width - 80, 50))
    layer:addChild(rankingMenu, 6)
    playOn()
    return scene
end

-- The levels with a lesson, and two without, as buttons.
function Level.picker(onBack, openLevel)
    local size = director:getWinSize()
    local scene, layer = Backdrop.scene()
    label(layer, "选择关卡", 48, Point(size.width / 2, size.height - 90))

    local levels = {}
    for _, level in ipairs(LESSONS) do levels[#levels + 1] = level end
    levels[#levels + 1] = 9
    levels[#levels + 1] = 10
    local menu = Menu:create()
    for i, level in ipairs(levels) do
        local item = button(tostring(level), 0.8, function() openLevel(level) end)
        local column, row = (i - 1) % 3, math.floor((i - 1) / 3)
        item:setPosition(Point((column - 1) * 190, -row * 90))
        menu:addChild(item)
    end
    menu:setPosition(Point(size.width / 2, size.height - 220))
    layer:addChild(menu, 2)
    label(layer, "有教学的关卡：1–8、15、16", 24, Point(size.width / 2, 150))
    local back = Menu:create(button("返回", 0.6, onBack))
    back:setPosition(Point(80, 50))
    layer:addChild(back, 6)
    return scene
end

return Level
