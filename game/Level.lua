-- The sample game's level screen: the board under a bar with the moves (or, on a timed level, the time) on the
-- left, the score in the middle and the target on the right (the score to reach, or the obstacles left when the
-- level asks to clear them), the props below it, and the tutorial overlay on the levels that have a lesson.
--
-- A score level runs until its moves (or its time) are spent; it is won when the score has reached the target
-- (a banner says so the first time it does). A level that asks to clear its viruses, free its locked gems or
-- break its iron blocks is won as soon as the last one goes, and every move left adds a bonus. A won level's
-- result (best score and stars) is written to the store with the badges it earns, and a dialog shows the stars.
-- A lost level costs a life and says so, with the score against the target, the short ranking of a lost level,
-- a retry (while a life is left) and the way back to the map; giving up asks first. The curtain opens as the
-- level starts and closes before the way back.
--
-- During a lesson the board takes only the chain the lesson shows (the level file's "lesson"), and the overlay
-- hears of each stage of a move: the touch that starts it, the chain cleared, the board still again.
--
-- Every finished touch on the board prints one line, "board: move <n> chain <length> cleared <count> score
-- <score> moves <left>" (a touch that links nothing clears 0 and leaves the moves as they were), and the end of
-- a level "board: level <id> won|lost score <score> stars <stars>".
--
-- TOVA_AUTOPLAY=1 lets the board play the best chain it sees whenever it is still and no lesson runs (a demo, and
-- the way an unattended run plays a level through); TOVA_SEED=n deals the level's later gems from another seed.

local Pictures = require("Pictures")
local Backdrop = require("Backdrop")
local Board = require("Board")
local LevelFile = require("LevelFile")
local Scoring = require("Scoring")
local Badges = require("Badges")
local Social = require("Social")
local Shop = require("Shop")

local Level = {}

local director = Director:getInstance()
local font = ResourceMgr:getDefaultTextFont()
local white = Color3B(255, 255, 255)
local LESSONS = { 1, 2, 3, 4, 5, 6, 7, 8, 15, 16 }
local TIMED = { [6] = true }
local AUTOPLAY_DELAY = 0.3
local TIMED_AUTOPLAY_DELAY = 1.6  -- about a player's pace, so that a timed level plays as many moves
local CURTAIN_SECONDS = 0.7
local HINT_SECONDS = 5
local HAMMER, SHUFFLE = 1, 2  -- prop ids of the catalogue
local GOAL_PICTURES = { viruses = "bingdu_1.png", prisons = "jianyu.png", iron = "tiekuai_2.png" }
local GOAL_KINDS = { viruses = "virus", prisons = "prison", iron = "iron" }

-- The pictures a level and its lesson and result dialog show, decoded in the background while the map is up so
-- that opening a level decodes nothing in its first frame.
local PICTURES = {
    "images/home_bg.png", "images/board_cell.png", "images/board_gem.png", "images/board_bars.png",
    "images/board_link.png", "bk_curtain.png", "guide_arrow.png", "guide_finger.png", "tv_mirel_bg.png",
    "bk_social.png", "tv_loser_top_title.png", "bangdingguanggao.png", "tv_qq_bt.png", "tv_min_bg.png",
}

local preloadTexts  -- below, once text() is known

function Level.preload()
    local cache = TextureCache:shared()
    if cache.preloadImage then  -- an older host, as a resource update may meet, decodes on use
        for _, name in ipairs(PICTURES) do cache:preloadImage(name) end
    end
    if Label.preloadText then preloadTexts() end  -- likewise: an older host opens the fonts as the level starts
end

-- Tags the tests and scene dumps find.
Level.RESULT_TAG = 700
Level.SCORE_TAG = 701
Level.MOVES_TAG = 702
Level.TARGET_TAG = 703
Level.REACHED_TAG = 704
Level.CONFIRM_TAG = 705
Level.PROP_TAG = 710  -- plus the prop id: the prop's button

local function text(key, ...)
    local value = ResourceMgr:getText(key)
    if value == nil or value == "" then value = key end
    if select("#", ...) > 0 then return string.format(value, ...) end
    return value
end
Level.text = text

-- The fonts a level opens with, at their sizes, and the glyphs of its fixed captions and numbers, drawn over the
-- map's frames so that the level's first frame neither opens a font nor draws a glyph.
preloadTexts = function()
    local digits = "0123456789"
    local preload = function(caption, size) Label:preloadText(caption, font, size) end
    preload(text("lbl_moves") .. text("lbl_time") .. text("lbl_target") .. text("lbl_prop_hammer_tip"), 24)
    preload(digits, 36)
    preload(text("lbl_level", 0) .. digits, 28)
    preload(text("lbl_give_up") .. text("lbl_rank") .. text("lbl_prop_hammer") .. text("lbl_prop_shuffle"), 34)
    preload("×" .. digits, 26)
    for _, lesson in ipairs(LESSONS) do preload(text("lbl_guide_level" .. lesson .. "_step1"), 30) end
    -- the give-up question and the result dialogs: their titles, texts and buttons
    preload(text("lbl_give_up_title") .. text("lbl_lost_title") .. text("lbl_win"), 40)
    preload(text("lbl_give_up_ask") .. text("lbl_play_on") .. text("lbl_give_up") .. text("lbl_retry")
            .. text("lbl_to_map") .. text("lbl_continue") .. text("lbl_lost_score", 0, 0) .. text("lbl_final_score", 0)
            .. digits, 30)
    preload(text("lbl_lives_left", 0) .. digits, 24)
end

local function label(layer, caption, size, position, z)
    local l = Label:create(caption, font, size)
    l:setColor(white)
    l:setPosition(position)
    layer:addChild(l, z or 5)
    return l
end

local function button(caption, scale, onTap)
    local item = Pictures.item("btn_green.png", "btn_green.png", 200, 76)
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
Level.definition = definition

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

local function profile() return DatabaseDao:getUserInfo(DatabaseDao:getUserId()) end

-- A lost level costs a life.
local function spendLife()
    local player = profile()
    if not player or player:getLife() <= 0 then return end
    player:setLife(player:getLife() - 1)
    player:setUpdateTime(os.time() * 1000)
    DatabaseDao:setUserInfo(player)
end

-- The player's lives (0 without a player record).
local function livesLeft()
    local player = profile()
    return player and player:getLife() or 0
end

local function held(prop)
    local holding = DatabaseDao:getPropStoreInfo(prop)
    return holding and holding:getCountNum() or 0
end

-- A prop used: one less held, marked changed (status 1, as a purchase leaves it) so that the next login
-- hands the new count to the server.
local function useProp(prop)
    local holding = DatabaseDao:getPropStoreInfo(prop)
    if not holding or holding:getCountNum() <= 0 then return false end
    holding:setCountNum(holding:getCountNum() - 1)
    holding:setStatus(1)
    holding:setUpdateTime(os.time() * 1000)
    DatabaseDao:setPropStoreInfo(holding)
    print(string.format("board: prop %d used, %d left", prop, holding:getCountNum()))
    return true
end

-- The stars of a result in a row, each popping in after the one before.
local function starRow(stars)
    local row = Node:create()
    for i = 1, 3 do
        local star = Pictures.sprite("icon_star.png")
        star:setPosition(Point((i - 2) * 80, i == 2 and 12 or 0))
        star:setScale(0)
        if i > stars then star:setColor(Color3B(150, 140, 130)) end
        star:runAction(Sequence:create(DelayTime:create(0.25 * i), EaseBackOut:create(ScaleTo:create(0.3, 1.3))))
        row:addChild(star)
    end
    return row
end

-- The lesson's chains from the level file, checked: a list of chains, each a list of {column, row} in the board.
local function lessonChains(layout)
    local chains = {}
    if type(layout.lesson) ~= "table" then return chains end
    for _, chain in ipairs(layout.lesson) do
        if type(chain) ~= "table" or #chain > 72 then return {} end
        local cells = {}
        for _, cell in ipairs(chain) do
            local c, r = type(cell) == "table" and tonumber(cell[1]), type(cell) == "table" and tonumber(cell[2])
            if not c or not r then return {} end
            cells[#cells + 1] = { c, r }
        end
        chains[#chains + 1] = cells
    end
    return chains
end

-- Whether two chains hold the same cells (a lesson's chain may be walked either way).
local function sameCells(a, b)
    if #a ~= #b then return false end
    local set = {}
    for _, cell in ipairs(a) do set[cell[1] * 100 + cell[2]] = true end
    for _, cell in ipairs(b) do
        if not set[cell[1] * 100 + cell[2]] then return false end
    end
    return true
end

-- The back key asks whether to leave the game (the host's question); the button in the lower left gives up.
function Level.scene(level, onLeave)
    local size = director:getWinSize()
    local scene, layer = Backdrop.scene()

    local def = definition(level)
    local layout = LevelFile.read(level)
    local goal = GOAL_KINDS[layout.goal] and layout.goal or nil
    local chains = lessonChains(layout)
    local lessonMove = 1
    local rules = Scoring.rules()
    local barY = size.height - 60
    local moves, score, seconds = def.moves, 0, def.seconds
    local over, reached = false, false
    local touches = 0
    label(layer, def.timed and text("lbl_time") or text("lbl_moves"), 24, Point(110, barY + 24))
    local leftValue = label(layer, "", 36, Point(110, barY - 12))
    leftValue:setTag(Level.MOVES_TAG)
    label(layer, text("lbl_target"), 24, Point(530, barY + 24))
    local targetValue = label(layer, "", 36, Point(goal and 550 or 530, barY - 12))
    targetValue:setTag(Level.TARGET_TAG)
    if goal then
        local icon = Pictures.sprite(GOAL_PICTURES[goal])
        icon:setScale(0.6)
        icon:setPosition(Point(495, barY - 12))
        layer:addChild(icon, 5)
    end
    label(layer, text("lbl_level", level), 28, Point(size.width / 2, barY + 24))
    local scoreLabel = label(layer, "", 36, Point(size.width / 2, barY - 12))
    scoreLabel:setTag(Level.SCORE_TAG)

    local guide, board, finish, giveUp, rankingMenu, propMenu
    local function remaining() return goal and board.rules:count(GOAL_KINDS[goal]) or 0 end
    local function showBar()
        leftValue:setString(tostring(def.timed and seconds or moves))
        scoreLabel:setString(tostring(score))
        targetValue:setString(goal and tostring(remaining()) or tostring(def.target))
    end

    local function lessonRunning()
        if guide and GuideLayer:dismissed() then guide = nil end
        return guide ~= nil
    end
    -- The lesson hears of every stage of a move; a stage its step does not wait for changes nothing.
    local lessonTouched = false
    local function lesson()
        if lessonRunning() then guide:next() end
    end
    local function outOfTurns() return def.timed and seconds <= 0 or not def.timed and moves <= 0 end
    local function goalMet() return goal and remaining() == 0 end
    local autoplay = os.getenv("TOVA_AUTOPLAY") == "1"
    local idle = 0
    local function playOn()
        if over or not autoplay then return end
        local delay = def.timed and TIMED_AUTOPLAY_DELAY or AUTOPLAY_DELAY
        layer:runAction(Sequence:create(DelayTime:create(delay), CallFunc:create(function()
            if over or outOfTurns() then return end
            -- a lesson still waiting for its last tap, or a prop at work: look again later
            if lessonRunning() or board.busy then return playOn() end
            local chain = board.rules:bestChain(goal ~= nil)
            if chain then board:play(chain) end
        end)))
    end
    local function logMove(length, cleared)
        touches = touches + 1
        print(string.format("board: move %d chain %d cleared %d score %d moves %d", touches, length, cleared, score,
                            def.timed and seconds or moves))
    end
    -- The banner of the first time the target is met.
    local function targetReached()
        if reached then return end
        reached = true
        local banner = Label:create(text("lbl_target_reached"), font, 56)
        banner:setColor(Color3B(255, 230, 120))
        banner:setPosition(Point(size.width / 2, size.height / 2))
        banner:setScale(0.2)
        banner:setTag(Level.REACHED_TAG)
        layer:addChild(banner, 20)
        banner:runAction(Sequence:create(EaseBackOut:create(ScaleTo:create(0.35, 1)), DelayTime:create(1.0),
            FadeTo:create(0.4, 0), CallFunc:create(function() banner:removeFromParentAndCleanup(true) end)))
        ResourceMgr:playSound("win.wav")
    end
    -- Points rise from the cleared chain's middle.
    local function risingPoints(report, points)
        local sumX, sumY = 0, 0
        for _, cell in ipairs(report.cleared) do
            local p = board:centre(cell[1], cell[2])
            sumX, sumY = sumX + p.x, sumY + p.y
        end
        local n = math.max(1, #report.cleared)
        local rising = Label:create("+" .. points, font, 40)
        rising:setColor(Color3B(255, 250, 200))
        rising:setPosition(Point(sumX / n, sumY / n))
        layer:addChild(rising, 15)
        rising:runAction(Sequence:create(Spawn:create(MoveBy:create(0.8, Point(0, 90)), FadeTo:create(0.8, 0)),
            CallFunc:create(function() rising:removeFromParentAndCleanup(true) end)))
    end
    local function scoreReport(report)
        local points = Scoring.points(rules, #report.cleared, #report.hits)
        score = score + points
        risingPoints(report, points)
        if not goal and score >= def.target or goal and goalMet() then targetReached() end
    end
    board = Board.new(layer, {
        touched = function()
            idle = 0
            if lessonRunning() and not lessonTouched then
                lessonTouched = true
                lesson()
            end
        end,
        accept = function(chain)
            if over or outOfTurns() then return false end
            if lessonRunning() and chains[lessonMove] then return sameCells(chain, chains[lessonMove]) end
            return true
        end,
        moved = function(report)
            if not def.timed and moves > 0 then moves = moves - 1 end
            scoreReport(report)
            logMove(report.length, #report.cleared)
            showBar()
            if lessonRunning() then
                lessonMove = lessonMove + 1
                lessonTouched = false
                lesson()
            end
        end,
        refused = function(length)
            logMove(length, 0)
        end,
        hammered = function(report)
            scoreReport(report)
            showBar()
        end,
        settled = function()
            lesson()
            showBar()
            if goalMet() then
                finish(true)
            elseif outOfTurns() then
                finish(not goal and score >= def.target)
            else
                playOn()
            end
        end,
    }, layout, tonumber(os.getenv("TOVA_SEED") or "") or 0)
    showBar()
    if def.timed then
        layer:runAction(RepeatForever:create(Sequence:create(DelayTime:create(1), CallFunc:create(function()
            if over then return end
            if seconds > 0 and not lessonRunning() then seconds = seconds - 1 end
            showBar()
            if seconds <= 0 and not board.busy then finish(not goal and score >= def.target or goalMet()) end
        end))))
    end
    -- After a while without a touch the best chain pulses.
    layer:runAction(RepeatForever:create(Sequence:create(DelayTime:create(0.5), CallFunc:create(function()
        idle = idle + 0.5
        if idle >= HINT_SECONDS and not over and not lessonRunning() and not board.busy then
            board:showHint(goal ~= nil)
        end
    end))))

    local curtain
    -- Closes the curtain, then leaves for the map.
    local function leave()
        if curtain then curtain:close() end
        scene:runAction(Sequence:create(DelayTime:create(CURTAIN_SECONDS), CallFunc:create(onLeave)))
    end
    local function retry()
        if curtain then curtain:close() end
        scene:runAction(Sequence:create(DelayTime:create(CURTAIN_SECONDS), CallFunc:create(function()
            director:replaceScene(Level.scene(level, onLeave))
        end)))
    end

    finish = function(won)
        if over then return end
        over = true
        layer:setTouchEnabled(false)
        giveUp:setVisible(false)
        rankingMenu:setVisible(false)
        propMenu:setVisible(false)
        board:stopHint()
        if guide and not GuideLayer:dismissed() then guide:removeFromParentAndCleanup(true) end
        guide = nil
        local dialog
        if won then
            -- the moves left are worth a bonus each
            local left = def.timed and 0 or moves
            local bonus = Scoring.moveBonus(rules, left)
            score = score + bonus
            showBar()
            local stars = math.max(1, Scoring.stars(score, def.target, def.full))
            recordWin(level, score, stars)
            print(string.format("board: level %d won score %d stars %d", level, score, stars))
            ResourceMgr:playSound("win.wav")
            local message = text("lbl_final_score", score)
            if bonus > 0 then message = message .. "\n" .. text("lbl_moves_bonus", left, bonus) end
            dialog = MessageDlg:create03("", text("lbl_win"), message, true, true)
            local row = starRow(stars)
            row:setPosition(LayoutUtil:pointOfScreen(0.5, 0.565))  -- between the dialog's title and its text
            dialog:addChild(row, 10)
            row:runAction(AnimationUtil:showPartical(row, "star.plist"))
            dialog:setTag(Level.RESULT_TAG)
            dialog:addButton02("lbl_continue", "btn_green.png", "btn_green.png", true, leave, Point(0, 0))
            return
        end
        spendLife()
        print(string.format("board: level %d lost score %d stars 0", level, score))
        ResourceMgr:playSound("lose.wav")
        dialog = MessageDlg:create00("bk_social.png", text("lbl_lost_title"), true)
        dialog:setTag(Level.RESULT_TAG)
        local panel = LayoutUtil:pointOfScreen(0.5, 0.5)
        local against = goal and text("lbl_lost_goal", remaining()) or text("lbl_lost_score", score, def.target)
        local summary = Label:create(against, font, 30)
        summary:setColor(Color3B(120, 60, 40))
        summary:setPosition(Point(panel.x, panel.y + 235))
        dialog:addChild(summary, 10)
        local ranking = RankNode:create(dialog, level, Social.LOST)
        if ranking then ranking:setPosition(Point(0, 190)) end
        -- the retry needs a life (a player the store does not know yet plays on freely); without one it says so
        -- and leads to the map, which offers the friends' list, where friends send lives
        local player = profile()
        dialog:addButton02("lbl_retry", "btn_green.png", "btn_green.png", true, function()
            if player and livesLeft() <= 0 then
                local note = MessageDlg:create03("", text("lbl_no_life_title"), text("lbl_no_life"), true, true)
                note:addButton02("lbl_continue", "btn_green.png", "btn_green.png", true, leave, Point(0, 0))
                return
            end
            retry()
        end, Point(0, 0))
        dialog:addButton02("lbl_to_map", "btn_green.png", "btn_green.png", true, leave, Point(0, 0))
        if player then
            local livesLine = Label:create(text("lbl_lives_left", livesLeft()), font, 24)
            livesLine:setColor(Color3B(120, 60, 40))
            livesLine:setPosition(Point(panel.x, panel.y - 250))
            dialog:addChild(livesLine, 10)
        end
    end

    guide = GuideLayer:create(level, scene)
    curtain = Badges.openCurtain(scene)

    -- Giving up asks first; the back key asks whether to leave the game (the host's question). The player may
    -- give up during a lesson too, so this button sees touches before the overlay does.
    local function confirmGiveUp()
        if over then return end
        local ask = MessageDlg:create03("", text("lbl_give_up_title"), text("lbl_give_up_ask"), true, true)
        ask:setTag(Level.CONFIRM_TAG)
        ask:addButton02("lbl_give_up", "btn_green.png", "btn_green.png", true, function() finish(false) end,
                        Point(0, 0))
        ask:addButton02("lbl_play_on", "btn_green.png", "btn_green.png", true, function() end, Point(0, 0))
    end
    giveUp = Menu:create(button(text("lbl_give_up"), 0.6, confirmGiveUp))
    giveUp:setTouchPriority(-129)
    giveUp:setPosition(Point(80, 50))
    layer:addChild(giveUp, 6)
    rankingMenu = Menu:create(button(text("lbl_rank"), 0.6, function() Social.openRanking(level, Social.WORLD) end))
    rankingMenu:setTouchPriority(-129)  -- as the give-up button: also during a lesson
    rankingMenu:setPosition(Point(size.width - 80, 50))
    layer:addChild(rankingMenu, 6)

    -- The props: the hammer clears the next gem touched, the shuffle deals the board anew; with none held, the
    -- shop opens (over the level, which waits).
    local propCounts = {}
    -- while the hammer waits for its gem, a line over the props says what to do
    local hammerTip = label(layer, text("lbl_prop_hammer_tip"), 24, Point(size.width / 2, 112), 7)
    hammerTip:setColor(Color3B(255, 240, 140))
    hammerTip:setVisible(false)
    local function showProps()
        for prop, l in pairs(propCounts) do l:setString("×" .. held(prop)) end
    end
    local function propButton(prop, caption, x)
        local item = button(caption, 0.45, function()
            if over or board.busy or lessonRunning() then return end
            if held(prop) <= 0 then
                director:pushScene(Shop.scene(function()
                    director:popScene()
                    showProps()
                end))
                return
            end
            if prop == HAMMER then
                if board.tool then
                    board:disarm()
                    hammerTip:setVisible(false)
                    return
                end
                hammerTip:setVisible(true)
                board:armHammer(function()
                    hammerTip:setVisible(false)
                    useProp(HAMMER)
                    showProps()
                end)
            else
                useProp(SHUFFLE)
                showProps()
                board:shuffle()
            end
        end)
        item:setTag(Level.PROP_TAG + prop)
        item:setPosition(Point(x, 0))
        local count = Label:create("", font, 26)
        count:setColor(white)
        local itemSize = item:getContentSize()
        count:setPosition(Point(itemSize.width / 2, -16))
        count:setScale(1 / 0.45)
        item:addChild(count, 2)
        propCounts[prop] = count
        return item
    end
    propMenu = Menu:create(propButton(HAMMER, text("lbl_prop_hammer"), -75), propButton(SHUFFLE, text("lbl_prop_shuffle"), 75))
    propMenu:setTouchPriority(-129)
    propMenu:setPosition(Point(size.width / 2, 50))
    layer:addChild(propMenu, 6)
    showProps()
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
