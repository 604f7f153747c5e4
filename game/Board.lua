-- The sample game's board: gems in cells of 74 x 74 at a pitch of 76, eight columns and nine rows. The cell of
-- column c and row r (counted from the top) has its lower-left corner at (52 + 76 c, 857 - 76 r - o), where o is
-- 0 on a 1136-high screen and 84 on any other, as the tutorial's pictures expect.
--
-- A move swaps two gems: tap one, then another, or drag one onto another. Rows and columns of three or more of a
-- colour clear, the gems above fall and new ones drop in, until nothing more matches. The listener hears of each
-- stage: selected (the first gem of a move), moved (the swap begins), settled (the board is still again) and
-- scored (the gems cleared at once, the lengths of their rows and columns, and the wave of the move: 1 for the
-- swap's own matches, 2 for the first gems that fall into a match, and so on); its anyPair, when it says true,
-- lets any two gems swap (a lesson picks them), else only neighbours do. A board with no move left is dealt anew.

local Pictures = require("Pictures")
local Board = {}
Board.__index = Board

local COLUMNS, ROWS = 8, 9
local CELL, PITCH = 74, 76
local LEFT, TOP_ROW = 52, 857
local SWAP_SECONDS, CLEAR_SECONDS, FALL_SECONDS = 0.2, 0.18, 0.25
local SPARKLE = 2  -- the frame effect (Frame_2.json) played where a gem clears
local PALETTE = {
    Color3B(255, 96, 120), Color3B(255, 196, 64), Color3B(96, 210, 110), Color3B(80, 160, 255), Color3B(190, 120, 240),
    Color3B(70, 220, 210),
}

local director = Director:getInstance()

-- A board in layer for the given level (its gems are the same on every run of that level), with the level file's
-- number of colours and seed when given (layout: { colours = n, seed = s }).
function Board.new(layer, level, listener, layout)
    local self = setmetatable({}, Board)
    layout = layout or {}
    self.colourCount = math.max(3, math.min(#PALETTE, math.floor(tonumber(layout.colours) or 5)))
    self.layer = layer
    self.listener = listener
    self.o = director:getWinSize().height == 1136 and 0 or 84
    self.colours, self.gems = {}, {}
    self.busy = false
    math.randomseed(tonumber(layout.seed) or level * 7919 + 17)
    for c = 0, COLUMNS - 1 do
        self.colours[c], self.gems[c] = {}, {}
        for r = 0, ROWS - 1 do
            local well = Pictures.sprite("images/board_cell.png")
            well:setPosition(self:centre(c, r))
            layer:addChild(well, 1)
            self.colours[c][r] = self:freshColour(c, r)
            self.gems[c][r] = self:newGem(self.colours[c][r], self:centre(c, r))
        end
    end
    self.ring = Pictures.sprite("images/board_select.png")
    self.ring:setVisible(false)
    layer:addChild(self.ring, 3)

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

-- A colour that makes no row or column of three with the gems left of and below the cell.
function Board:freshColour(c, r)
    while true do
        local colour = math.random(self.colourCount)
        local row = c >= 2 and self.colours[c - 1][r] == colour and self.colours[c - 2][r] == colour
        local column = r >= 2 and self.colours[c][r - 1] == colour and self.colours[c][r - 2] == colour
        if not row and not column then return colour end
    end
end

function Board:newGem(colour, position)
    local gem = Pictures.sprite("images/board_gem.png")
    gem:setColor(PALETTE[colour])
    gem:setPosition(position)
    self.layer:addChild(gem, 2)
    return gem
end

function Board:touch(event, x, y)
    if event == "began" then
        if self.busy then return true end
        local c, r = self:cellAt(x, y)
        if not c then return false end
        self.pressed = { c, r }
        if not self.selected then
            self:select(c, r)
            self.listener.selected()
        elseif self.selected[1] ~= c or self.selected[2] ~= r then
            self.pressed = nil
            self:tryMove(self.selected, { c, r })
        end
        return true
    elseif event == "ended" then
        -- A drag from the chosen gem onto another is a move too.
        local from = self.pressed
        self.pressed = nil
        local c, r = self:cellAt(x, y)
        if from and c and self.selected and (from[1] ~= c or from[2] ~= r) then self:tryMove(self.selected, { c, r }) end
    end
    return true
end

function Board:select(c, r)
    self.selected = { c, r }
    self.ring:setPosition(self:centre(c, r))
    self.ring:setVisible(true)
end

function Board:tryMove(a, b)
    local neighbours = math.abs(a[1] - b[1]) + math.abs(a[2] - b[2]) == 1
    local anyPair = self.listener.anyPair and self.listener.anyPair()
    if not (anyPair or neighbours) then
        self:select(b[1], b[2])
        return
    end
    self.selected = nil
    self.ring:setVisible(false)
    self.busy = true
    self.wave = 0
    self.listener.moved()
    local ga, gb = self.gems[a[1]][a[2]], self.gems[b[1]][b[2]]
    ga:runAction(MoveTo:create(SWAP_SECONDS, self:centre(b[1], b[2])))
    gb:runAction(MoveTo:create(SWAP_SECONDS, self:centre(a[1], a[2])))
    self.gems[a[1]][a[2]], self.gems[b[1]][b[2]] = gb, ga
    self.colours[a[1]][a[2]], self.colours[b[1]][b[2]] = self.colours[b[1]][b[2]], self.colours[a[1]][a[2]]
    self:after(SWAP_SECONDS, function() self:resolve() end)
end

function Board:after(seconds, fn)
    self.layer:runAction(Sequence:create(DelayTime:create(seconds), CallFunc:create(fn)))
end

-- The cells in rows or columns of three or more of one colour, as a set keyed by c * ROWS + r, and the length
-- of each such row or column.
function Board:matches()
    local found, runs = {}, {}
    local function run(cells)
        if #cells >= 3 then
            for _, cell in ipairs(cells) do found[cell[1] * ROWS + cell[2]] = cell end
            runs[#runs + 1] = #cells
        end
    end
    for r = 0, ROWS - 1 do
        local cells = {}
        for c = 0, COLUMNS - 1 do
            if #cells > 0 and self.colours[c][r] ~= self.colours[cells[1][1]][r] then
                run(cells)
                cells = {}
            end
            cells[#cells + 1] = { c, r }
        end
        run(cells)
    end
    for c = 0, COLUMNS - 1 do
        local cells = {}
        for r = 0, ROWS - 1 do
            if #cells > 0 and self.colours[c][r] ~= self.colours[c][cells[1][2]] then
                run(cells)
                cells = {}
            end
            cells[#cells + 1] = { c, r }
        end
        run(cells)
    end
    if #runs == 0 then return nil end
    return found, runs
end

-- Swaps the colours of two cells (gems stay where they are); used to try a move.
function Board:swapColours(a, b)
    self.colours[a[1]][a[2]], self.colours[b[1]][b[2]] = self.colours[b[1]][b[2]], self.colours[a[1]][a[2]]
end

-- A swap of two neighbours that makes a match, as two cells {c, r}, or nil when there is none.
function Board:findMove()
    for r = 0, ROWS - 1 do
        for c = 0, COLUMNS - 1 do
            for _, d in ipairs({ { 1, 0 }, { 0, 1 } }) do
                local a, b = { c, r }, { c + d[1], r + d[2] }
                if b[1] < COLUMNS and b[2] < ROWS then
                    self:swapColours(a, b)
                    local found = self:matches()
                    self:swapColours(a, b)
                    if found then return a, b end
                end
            end
        end
    end
    return nil
end

-- Plays a move as if the player had made it; false while the board is busy.
function Board:play(a, b)
    if self.busy then return false end
    self:tryMove(a, b)
    return true
end

-- Deals new colours to every gem when no move is left (none makes a match of its own).
function Board:dealWhenStuck()
    if self:findMove() then return end
    for c = 0, COLUMNS - 1 do
        for r = 0, ROWS - 1 do self.colours[c][r] = nil end
    end
    for c = 0, COLUMNS - 1 do
        for r = 0, ROWS - 1 do
            self.colours[c][r] = self:freshColour(c, r)
            self.gems[c][r]:setColor(PALETTE[self.colours[c][r]])
        end
    end
    self:dealWhenStuck()
end

-- Clears what matches, lets the columns fall and fills them from the top, and goes on until nothing matches.
function Board:resolve()
    local found, runs = self:matches()
    if not found then
        self:dealWhenStuck()
        self.busy = false
        self.listener.settled()
        return
    end
    self.wave = (self.wave or 0) + 1
    local cleared = 0
    for _, cell in pairs(found) do
        local gem = self.gems[cell[1]][cell[2]]
        gem:runAction(Sequence:create(ScaleTo:create(CLEAR_SECONDS, 0), CallFunc:create(function()
            gem:removeFromParentAndCleanup(true)
        end)))
        self.gems[cell[1]][cell[2]] = nil
        self.colours[cell[1]][cell[2]] = nil
        cleared = cleared + 1
        self.layer:runAction(AnimationUtil:createFrameAnimation(self.layer, SPARKLE, self:centre(cell[1], cell[2])))
    end
    ResourceMgr:playSound("clear.wav")
    self.listener.scored(cleared, runs, self.wave)
    self:after(CLEAR_SECONDS, function()
        self:fall()
        self:after(FALL_SECONDS, function() self:resolve() end)
    end)
end

function Board:fall()
    for c = 0, COLUMNS - 1 do
        -- Rows count from the top, so gems fall toward higher row numbers.
        local target = ROWS - 1
        for r = ROWS - 1, 0, -1 do
            if self.gems[c][r] then
                if r ~= target then
                    self.gems[c][target], self.colours[c][target] = self.gems[c][r], self.colours[c][r]
                    self.gems[c][r], self.colours[c][r] = nil, nil
                    self.gems[c][target]:runAction(MoveTo:create(FALL_SECONDS, self:centre(c, target)))
                end
                target = target - 1
            end
        end
        for r = target, 0, -1 do
            local colour = math.random(self.colourCount)
            local home = self:centre(c, r)
            -- New gems grow out of the top row as they fall, so none shows above the board.
            local gem = self:newGem(colour, self:centre(c, 0))
            gem:setScale(0)
            gem:runAction(Spawn:create(MoveTo:create(FALL_SECONDS, home), ScaleTo:create(FALL_SECONDS, 1)))
            self.gems[c][r], self.colours[c][r] = gem, colour
        end
    end
end

return Board
