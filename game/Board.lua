-- The sample game's board on screen: gems in cells of 74 x 74 at a pitch of 76, eight columns and nine rows. The
-- cell of column c and row r (counted from the top) has its lower-left corner at (52 + 76 c, 857 - 76 r - o),
-- where o is 0 on a 1136-high screen and 84 on any other, as the tutorial's pictures expect. The rules are in
-- BoardRules.lua.
--
-- The player touches a gem and drags through its neighbours of the same colour; a line follows the chain, and
-- going back over the gem before the last takes the last one off again. Lifting the finger with two or more gems
-- clears them, if the listener accepts the chain; a touch that links nothing (or a chain the listener refuses)
-- costs nothing and shakes. The finger is in a cell while it is within REACH of the cell's centre, so a drag
-- across the corner between two cells passes the other two by.
--
-- The listener hears: touched() when a touch begins on a gem, accept(chain) (false refuses it), moved(report)
-- as a chain clears (the report of BoardRules:clear with the chain's length), refused(length) for a touch that
-- cleared nothing, settled() when the board is still again, and hammered(report) after the hammer.

local Pictures = require("Pictures")
local Rules = require("BoardRules")

local Board = {}
Board.__index = Board

local COLUMNS, ROWS = Rules.COLUMNS, Rules.ROWS
local CELL, PITCH = 74, 76
local LEFT, TOP_ROW = 52, 857
local REACH = 44
local CLEAR_SECONDS, FALL_SECONDS = 0.18, 0.25
local SPARKLE = 2  -- the frame effect (Frame_2.json) played where a gem clears
local PALETTE = {
    Color3B(255, 96, 120), Color3B(255, 196, 64), Color3B(96, 210, 110), Color3B(80, 160, 255), Color3B(190, 120, 240),
    Color3B(70, 220, 210),
}
local Z_WELL, Z_GEM, Z_LINE = 1, 2, 3
local HINT_TAG = 41

local director = Director:getInstance()

-- A board in layer, dealt from the level's layout (see BoardRules) with the seed offset given (0 or nil: the
-- level's own board).
function Board.new(layer, listener, layout, seedOffset)
    local self = setmetatable({}, Board)
    self.layer = layer
    self.listener = listener
    self.o = director:getWinSize().height == 1136 and 0 or 84
    self.rules = Rules.new(layout, seedOffset)
    self.sprites = {}
    self.busy = false
    for c = 0, COLUMNS - 1 do
        self.sprites[c] = {}
        for r = 0, ROWS - 1 do
            local well = Pictures.sprite("images/board_cell.png")
            well:setPosition(self:centre(c, r))
            layer:addChild(well, Z_WELL)
            self.sprites[c][r] = self:spriteFor(self.rules.cells[c][r], self:centre(c, r))
        end
    end
    self.line = Node:create()
    layer:addChild(self.line, Z_LINE)
    self.chain = {}

    layer:registerScriptTouchHandler(function(event, x, y) return self:touch(event, x, y) end, false, 0, true)
    layer:setTouchEnabled(true)
    return self
end

function Board:corner(c, r)
    return LEFT + PITCH * c, TOP_ROW - PITCH * r - self.o
end

function Board:centre(c, r)
    local x, y = self:corner(c, r)
    return Point(x + CELL / 2, y + CELL / 2)
end

-- The cell under a point, or nil; the gap between two cells counts as the cell before it.
function Board:cellAt(x, y)
    local c = math.floor((x - LEFT) / PITCH)
    local r = math.floor((TOP_ROW + CELL - self.o - y) / PITCH)
    if c < 0 or c >= COLUMNS or r < 0 or r >= ROWS then return nil end
    return c, r
end

-- The cell whose centre the point is nearest, when it is within reach of it.
function Board:sense(x, y)
    local c = math.floor((x - LEFT - CELL / 2) / PITCH + 0.5)
    local r = math.floor((TOP_ROW + CELL / 2 - self.o - y) / PITCH + 0.5)
    if c < 0 or c >= COLUMNS or r < 0 or r >= ROWS then return nil end
    local centre = self:centre(c, r)
    local dx, dy = x - centre.x, y - centre.y
    if dx * dx + dy * dy > REACH * REACH then return nil end
    return c, r
end

-- The sprite that shows a cell: a tinted gem (behind bars when locked), a virus or an iron block.
function Board:spriteFor(cell, position)
    local sprite
    if cell.kind == "virus" then
        sprite = Pictures.sprite("bingdu_" .. cell.stage .. ".png")
    elseif cell.kind == "iron" then
        sprite = Pictures.sprite("tiekuai_" .. cell.stage .. ".png")
    else
        sprite = Pictures.sprite("images/board_gem.png")
        sprite:setColor(PALETTE[cell.colour])
        if cell.caged then
            local bars = Pictures.sprite("images/board_bars.png")
            local size = sprite:getContentSize()
            bars:setPosition(Point(size.width / 2, size.height / 2))
            sprite:addChild(bars, 1, 1)
        end
    end
    sprite:setPosition(position)
    self.layer:addChild(sprite, Z_GEM)
    return sprite
end

-- Shows the cell as the rules now hold it, in a new sprite that pops in.
function Board:redraw(c, r)
    local old = self.sprites[c][r]
    if old then old:removeFromParentAndCleanup(true) end
    local sprite = self:spriteFor(self.rules.cells[c][r], self:centre(c, r))
    sprite:setScale(0.6)
    sprite:runAction(EaseBackOut:create(ScaleTo:create(0.25, 1)))
    self.sprites[c][r] = sprite
end

local function vanish(sprite)
    sprite:runAction(Sequence:create(ScaleTo:create(CLEAR_SECONDS, 0), CallFunc:create(function()
        sprite:removeFromParentAndCleanup(true)
    end)))
end

function Board:touch(event, x, y)
    if event == "began" then
        if self.busy then return true end
        local c, r = self:cellAt(x, y)
        if not c then return false end
        self:stopHint()
        self.chain, self.last = {}, { x, y }
        if self.tool then
            local tool = self.tool
            self.tool = nil
            self.chain = nil
            tool(c, r)
            return true
        end
        if self.rules:free(c, r) then
            self:link(c, r)
            ResourceMgr:playSound("touch.wav")
        end
        if self.listener.touched then self.listener.touched() end
        return true
    end
    if not self.chain then return true end
    self:follow(x, y)
    if event == "ended" or event == "cancelled" then self:lift() end
    return true
end

-- Walks the finger from where it was to (x, y) in short steps, so that a quick drag links every cell it crosses.
function Board:follow(x, y)
    local fromX, fromY = self.last[1], self.last[2]
    local steps = math.max(1, math.ceil(math.sqrt((x - fromX) ^ 2 + (y - fromY) ^ 2) / 4))
    for i = 1, steps do
        local c, r = self:sense(fromX + (x - fromX) * i / steps, fromY + (y - fromY) * i / steps)
        if c and #self.chain > 0 then
            local before = self.chain[#self.chain - 1]
            if before and before[1] == c and before[2] == r then
                self:unlink()
            elseif self.rules:canExtend(self.chain, c, r) then
                self:link(c, r)
                ResourceMgr:playSound("link.wav")
            end
        end
    end
    self.last = { x, y }
end

function Board:link(c, r)
    self.chain[#self.chain + 1] = { c, r }
    self.sprites[c][r]:setScale(1.15)
    self:drawLine()
end

function Board:unlink()
    local cell = table.remove(self.chain)
    self.sprites[cell[1]][cell[2]]:setScale(1)
    self:drawLine()
end

-- The line through the chain's gems: one stretched and turned bar from each centre to the next.
function Board:drawLine()
    self.line:removeAllChildren()
    for i = 2, #self.chain do
        local a, b = self:centre(self.chain[i - 1][1], self.chain[i - 1][2]), self:centre(self.chain[i][1], self.chain[i][2])
        local dx, dy = b.x - a.x, b.y - a.y
        local bar = Pictures.sprite("images/board_link.png")
        bar:setAnchorPoint(Point(0, 0.5))
        bar:setPosition(a)
        bar:setScaleX(math.sqrt(dx * dx + dy * dy) / PITCH)
        bar:setRotation(-math.deg(math.atan2(dy, dx)))
        bar:setColor(PALETTE[self.rules.cells[self.chain[1][1]][self.chain[1][2]].colour])
        self.line:addChild(bar)
    end
end

function Board:lift()
    local chain = self.chain
    self.chain = nil
    self.line:removeAllChildren()
    for _, cell in ipairs(chain) do self.sprites[cell[1]][cell[2]]:setScale(1) end
    if #chain >= 2 and self.rules:legal(chain) and (not self.listener.accept or self.listener.accept(chain) ~= false) then
        self:commit(chain)
        return
    end
    -- nothing linked: a short shake, and the move is not spent
    local shaken = #chain > 0 and chain or {}
    for _, cell in ipairs(shaken) do self:shake(cell[1], cell[2]) end
    if self.listener.refused then self.listener.refused(#chain) end
end

function Board:shake(c, r)
    local sprite = self.sprites[c][r]
    local home = self:centre(c, r)
    sprite:stopAllActions()
    sprite:setPosition(home)
    sprite:runAction(Sequence:create(MoveBy:create(0.04, Point(7, 0)), MoveBy:create(0.08, Point(-14, 0)),
        MoveBy:create(0.08, Point(14, 0)), MoveTo:create(0.04, home)))
end

function Board:after(seconds, fn)
    self.layer:runAction(Sequence:create(DelayTime:create(seconds), CallFunc:create(fn)))
end

-- Clears a chain the player made (or the autoplay plays); false when the board is busy or the chain is not legal.
function Board:play(chain)
    if self.busy or not self.rules:legal(chain) then return false end
    self:stopHint()
    self:commit(chain)
    return true
end

function Board:commit(chain)
    self.busy = true
    local report = self.rules:clear(chain)
    self:show(report)
    ResourceMgr:playSound("clear.wav")
    self.listener.moved(report)
end

-- Shows what a move did: the cleared gems vanish with a sparkle, what they hit changes, the columns fall and new
-- gems enter from the top, and a virus that spreads takes its gem.
function Board:show(report, onDone)
    for _, cell in ipairs(report.cleared) do
        local c, r = cell[1], cell[2]
        vanish(self.sprites[c][r])
        self.sprites[c][r] = nil
        self.layer:runAction(AnimationUtil:createFrameAnimation(self.layer, SPARKLE, self:centre(c, r)))
    end
    for _, hit in ipairs(report.hits) do
        local c, r, kind, left = hit[1], hit[2], hit[3], hit[4]
        local sprite = self.sprites[c][r]
        if kind == "prison" then
            local bars = sprite:getChildByTag(1)
            if bars then vanish(bars) end
        elseif left <= 0 then
            vanish(sprite)
            self.sprites[c][r] = nil
        else
            sprite:removeFromParentAndCleanup(true)
            local stage = Pictures.sprite((kind == "virus" and "bingdu_" or "tiekuai_") .. left .. ".png")
            stage:setPosition(self:centre(c, r))
            self.layer:addChild(stage, Z_GEM)
            stage:runAction(Sequence:create(ScaleTo:create(0.1, 1.25), ScaleTo:create(0.1, 1)))
            self.sprites[c][r] = stage
        end
    end
    self:after(CLEAR_SECONDS, function()
        local moved = {}
        for _, fall in ipairs(report.falls) do
            local c, from = fall[1], fall[2]
            moved[#moved + 1] = { c, fall[3], self.sprites[c][from] }
            self.sprites[c][from] = nil
        end
        for _, m in ipairs(moved) do
            local c, r, sprite = m[1], m[2], m[3]
            self.sprites[c][r] = sprite
            sprite:runAction(MoveTo:create(FALL_SECONDS, self:centre(c, r)))
        end
        for _, entry in ipairs(report.entered) do
            local c, r = entry[1], entry[2]
            -- new gems grow out of the top row as they fall, so none shows above the board
            local sprite = self:spriteFor({ kind = "gem", colour = entry[3] }, self:centre(c, 0))
            sprite:setScale(0)
            sprite:runAction(Spawn:create(MoveTo:create(FALL_SECONDS, self:centre(c, r)), ScaleTo:create(FALL_SECONDS, 1)))
            self.sprites[c][r] = sprite
        end
        self:after(FALL_SECONDS, function()
            if report.spread then self:redraw(report.spread[1], report.spread[2]) end
            if not self.rules:hasChain() then self:shuffle() end
            self.busy = false
            if onDone then onDone() end
            self.listener.settled()
        end)
    end)
end

-- Deals the free gems anew (the shuffle prop, or a board with no chain left).
function Board:shuffle()
    for _, place in ipairs(self.rules:shuffle()) do
        local sprite = self.sprites[place[1]][place[2]]
        sprite:setColor(PALETTE[self.rules.cells[place[1]][place[2]].colour])
        sprite:runAction(Sequence:create(ScaleTo:create(0.12, 0.7), ScaleTo:create(0.12, 1)))
    end
end

-- The hammer: the next touch on a cell clears its gem (or hits its obstacle), without spending a move; onUse
-- runs as it strikes.
function Board:armHammer(onUse)
    self.tool = function(c, r)
        if onUse then onUse() end
        self.busy = true
        local report = self.rules:hammer(c, r)
        ResourceMgr:playSound("clear.wav")
        self:show(report)
        if self.listener.hammered then self.listener.hammered(report) end
    end
end

function Board:disarm() self.tool = nil end

-- The best chain pulses until the next touch.
function Board:showHint(obstacles)
    if self.busy or self.hinted then return end
    local chain = self.rules:bestChain(obstacles)
    if not chain then return end
    self.hinted = chain
    for _, cell in ipairs(chain) do
        local pulse = RepeatForever:create(Sequence:create(ScaleTo:create(0.35, 1.2), ScaleTo:create(0.35, 1)))
        pulse:setTag(HINT_TAG)
        self.sprites[cell[1]][cell[2]]:runAction(pulse)
    end
end

function Board:stopHint()
    if not self.hinted then return end
    for _, cell in ipairs(self.hinted) do
        local sprite = self.sprites[cell[1]][cell[2]]
        if sprite then
            sprite:stopActionByTag(HINT_TAG)
            sprite:setScale(1)
        end
    end
    self.hinted = nil
end

return Board
