-- The rules of the sample game's board, apart from how it looks, so that they run the same in the game, in the
-- autoplay and in the checks that play many games without a screen (tests/game).
--
-- Eight columns and nine rows; rows count from the top. A cell holds a gem of one colour (maybe locked in a
-- prison), a virus (stage 1 to 3) or an iron block (stage 1 or 2). The player links a chain of gems of one
-- colour, each a neighbour of the one before (across, down or diagonally, 8 neighbours), and clears it when it
-- has two or more. Every virus, iron block and prison next to a cleared gem is hit once per move: a virus or an
-- iron block loses a stage (and is gone after its last), a prison opens and its gem is free to link. After a move
-- that hits no virus, one virus spreads to a free gem beside it. Viruses, iron blocks and locked gems stay where
-- they are; the other gems fall past them to fill the cells below, and new gems enter from the top: first the
-- colours the level's layout lists for that column, then colours from the board's own seeded sequence.
--
-- A layout (the level file) may give: colours (3 to 6), seed, cells (nine strings of eight characters, the top
-- row first: "1"-"6" a gem of that colour, "A"-"F" a gem of colour 1-6 in a prison, "a"-"c" a virus of stage 1-3,
-- "i"/"I" an iron block of stage 1/2, "." a gem of a colour from the seed) and drops (eight strings, one per
-- column, of the colours that enter it first).

local Rules = {}
Rules.__index = Rules

Rules.COLUMNS, Rules.ROWS = 8, 9
Rules.MAX_COLOURS = 6
local COLUMNS, ROWS = Rules.COLUMNS, Rules.ROWS

-- A small generator of its own (Park and Miller's), so that a seed deals the same board on every Lua.
local function generator(seed)
    local state = math.floor(math.abs(tonumber(seed) or 1)) % 2147483647
    if state == 0 then state = 1 end
    return function(n)
        state = (state * 16807) % 2147483647
        return state % n + 1
    end
end

local function key(c, r) return c * ROWS + r end
Rules.key = key

function Rules.neighbours(a, b)
    local dc, dr = math.abs(a[1] - b[1]), math.abs(a[2] - b[2])
    return math.max(dc, dr) == 1
end

local function gem(colour, caged) return { kind = "gem", colour = colour, caged = caged or nil } end

-- A board dealt from a layout (see above) and a seed added to the layout's own (0: the level's own board).
function Rules.new(layout, seedOffset)
    layout = layout or {}
    local self = setmetatable({}, Rules)
    self.colourCount = math.max(3, math.min(Rules.MAX_COLOURS, math.floor(tonumber(layout.colours) or 5)))
    self.random = generator((tonumber(layout.seed) or 17) + (tonumber(seedOffset) or 0))
    self.drops = {}
    self.cells = {}
    local rows = type(layout.cells) == "table" and layout.cells or {}
    local drops = type(layout.drops) == "table" and layout.drops or {}
    for c = 0, COLUMNS - 1 do
        self.cells[c] = {}
        local list = {}
        local text = type(drops[c + 1]) == "string" and drops[c + 1] or ""
        for i = 1, #text do
            local n = tonumber(text:sub(i, i))
            if n and n >= 1 and n <= self.colourCount then list[#list + 1] = n end
        end
        self.drops[c] = list
    end
    for r = 0, ROWS - 1 do
        local line = type(rows[r + 1]) == "string" and rows[r + 1] or ""
        for c = 0, COLUMNS - 1 do
            self.cells[c][r] = self:parseCell(line:sub(c + 1, c + 1))
        end
    end
    if not self:hasChain() then self:shuffle() end
    return self
end

function Rules:parseCell(ch)
    local n = tonumber(ch)
    if n and n >= 1 and n <= self.colourCount then return gem(n) end
    local byte = ch:byte() or 0
    local caged = byte - string.byte("A") + 1
    if caged >= 1 and caged <= self.colourCount and ch:match("%u") and ch ~= "I" then return gem(caged, true) end
    if ch == "a" or ch == "b" or ch == "c" then return { kind = "virus", stage = byte - string.byte("a") + 1 } end
    if ch == "i" then return { kind = "iron", stage = 1 } end
    if ch == "I" then return { kind = "iron", stage = 2 } end
    return gem(self.random(self.colourCount))
end

function Rules:cell(c, r)
    local column = self.cells[c]
    return column and column[r]
end

-- True for a gem the player may link: on the board, not in a prison.
function Rules:free(c, r)
    local cell = self:cell(c, r)
    return cell ~= nil and cell.kind == "gem" and not cell.caged
end

-- Cells that stay put when the gems around them fall.
local function fixed(cell) return cell.kind ~= "gem" or cell.caged end

-- Whether the cell may be added to the chain (a list of {c, r}): a free gem of the chain's colour beside its
-- last cell and not in it yet.
function Rules:canExtend(chain, c, r)
    if not self:free(c, r) then return false end
    if #chain == 0 then return true end
    local first, last = chain[1], chain[#chain]
    if self.cells[c][r].colour ~= self.cells[first[1]][first[2]].colour then return false end
    if not Rules.neighbours(last, { c, r }) then return false end
    for _, cell in ipairs(chain) do
        if cell[1] == c and cell[2] == r then return false end
    end
    return true
end

-- Whether a chain (list of {c, r}) may be cleared as it stands.
function Rules:legal(chain)
    if #chain < 2 then return false end
    local partial = {}
    for _, cell in ipairs(chain) do
        if not self:canExtend(partial, cell[1], cell[2]) then return false end
        partial[#partial + 1] = cell
    end
    return true
end

function Rules:count(kind)
    local n = 0
    for c = 0, COLUMNS - 1 do
        for r = 0, ROWS - 1 do
            local cell = self.cells[c][r]
            if kind == "prison" and cell.kind == "gem" and cell.caged or cell.kind == kind then n = n + 1 end
        end
    end
    return n
end

local AROUND = { { -1, -1 }, { 0, -1 }, { 1, -1 }, { -1, 0 }, { 1, 0 }, { -1, 1 }, { 0, 1 }, { 1, 1 } }
local SIDES = { { 0, -1 }, { -1, 0 }, { 1, 0 }, { 0, 1 } }

-- Hits an obstacle once; returns what happened ("virus", "iron", "prison") or nil when the cell holds none.
function Rules:hit(c, r, report)
    local cell = self.cells[c][r]
    if cell.kind == "virus" or cell.kind == "iron" then
        cell.stage = cell.stage - 1
        if cell.stage <= 0 then self.cells[c][r] = { kind = "empty" } end
        report.hits[#report.hits + 1] = { c, r, cell.kind, cell.stage }
        return cell.kind
    elseif cell.kind == "gem" and cell.caged then
        cell.caged = nil
        report.hits[#report.hits + 1] = { c, r, "prison", 0 }
        return "prison"
    end
    return nil
end

-- Empties the cells, hits what is next to them, lets the gems fall and fills the board. report collects what
-- happened for the screen: cleared (the cells and colours emptied), hits ({c, r, kind, stage left}), falls
-- ({from c, from r, to r}), entered ({c, r, colour, depth}: depth 1 is the first new gem of its column), spread
-- ({c, r} of a new virus).
function Rules:remove(cells, spreadAfter)
    local report = { cleared = {}, hits = {}, falls = {}, entered = {}, virusHit = false }
    local gone, near = {}, {}
    for _, cell in ipairs(cells) do gone[key(cell[1], cell[2])] = true end
    for _, cell in ipairs(cells) do
        local c, r = cell[1], cell[2]
        report.cleared[#report.cleared + 1] = { c, r, self.cells[c][r].colour }
        self.cells[c][r] = { kind = "empty" }
    end
    for _, cell in ipairs(cells) do
        for _, d in ipairs(AROUND) do
            local c, r = cell[1] + d[1], cell[2] + d[2]
            local k = key(c, r)
            if self:cell(c, r) and not gone[k] and not near[k] then
                near[k] = true
                if self:hit(c, r, report) == "virus" then report.virusHit = true end
            end
        end
    end
    self:settle(report)
    if spreadAfter and not report.virusHit then self:spread(report) end
    return report
end

-- Lets the movable gems of each column fall into the empty and movable cells below them, keeping their order,
-- and fills what is left at the top with new gems.
function Rules:settle(report)
    for c = 0, COLUMNS - 1 do
        local slots, gems = {}, {}
        for r = ROWS - 1, 0, -1 do
            local cell = self.cells[c][r]
            if not fixed(cell) or cell.kind == "empty" then
                slots[#slots + 1] = r
                if cell.kind == "gem" then gems[#gems + 1] = { r, cell } end
            end
        end
        for i, r in ipairs(slots) do
            local moving = gems[i]
            if moving then
                if moving[1] ~= r then report.falls[#report.falls + 1] = { c, moving[1], r } end
                self.cells[c][r] = moving[2]
            else
                local colour = table.remove(self.drops[c], 1) or self.random(self.colourCount)
                self.cells[c][r] = gem(colour)
                report.entered[#report.entered + 1] = { c, r, colour, i - #gems }
            end
        end
    end
end

-- One virus, picked by the board's sequence, takes over a free gem on one of its four sides.
function Rules:spread(report)
    local choices = {}
    for c = 0, COLUMNS - 1 do
        for r = 0, ROWS - 1 do
            if self.cells[c][r].kind == "virus" then
                for _, d in ipairs(SIDES) do
                    if self:free(c + d[1], r + d[2]) then choices[#choices + 1] = { c + d[1], r + d[2] } end
                end
            end
        end
    end
    if #choices == 0 then return end
    local target = choices[self.random(#choices)]
    self.cells[target[1]][target[2]] = { kind = "virus", stage = 1 }
    report.spread = target
end

-- Clears a legal chain; nil for one that is not. The report (see remove) tells the screen what to show.
function Rules:clear(chain)
    if not self:legal(chain) then return nil end
    local report = self:remove(chain, true)
    report.length = #chain
    return report
end

-- The hammer: a gem (in a prison or not) is cleared as a chain of one would be; an obstacle loses a stage.
function Rules:hammer(c, r)
    local cell = self:cell(c, r)
    if not cell then return nil end
    if cell.kind == "gem" then return self:remove({ { c, r } }, false) end
    local report = { cleared = {}, hits = {}, falls = {}, entered = {} }
    self:hit(c, r, report)
    self:settle(report)
    return report
end

-- Deals the free gems' colours anew among themselves, until some chain can be made. Returns the cells whose
-- colour changed.
function Rules:shuffle()
    local places, colours = {}, {}
    for c = 0, COLUMNS - 1 do
        for r = 0, ROWS - 1 do
            if self:free(c, r) then
                places[#places + 1] = { c, r }
                colours[#colours + 1] = self.cells[c][r].colour
            end
        end
    end
    for _ = 1, 20 do
        for i = #colours, 2, -1 do
            local j = self.random(i)
            colours[i], colours[j] = colours[j], colours[i]
        end
        for i, place in ipairs(places) do self.cells[place[1]][place[2]].colour = colours[i] end
        if self:hasChain() then break end
        -- a board of lone colours: give one gem its neighbour's colour
        if _ == 20 and #places >= 2 then
            for i, place in ipairs(places) do
                for j = i + 1, #places do
                    if Rules.neighbours(place, places[j]) then
                        self.cells[places[j][1]][places[j][2]].colour = self.cells[place[1]][place[2]].colour
                        return places
                    end
                end
            end
        end
    end
    return places
end

function Rules:hasChain()
    for c = 0, COLUMNS - 1 do
        for r = 0, ROWS - 1 do
            if self:free(c, r) then
                for _, d in ipairs(AROUND) do
                    local n = self:cell(c + d[1], r + d[2])
                    if n and self:free(c + d[1], r + d[2]) and n.colour == self.cells[c][r].colour then return true end
                end
            end
        end
    end
    return false
end

-- How many obstacles a chain would hit.
function Rules:obstaclesNear(chain)
    local inChain, seen, n = {}, {}, 0
    for _, cell in ipairs(chain) do inChain[key(cell[1], cell[2])] = true end
    for _, cell in ipairs(chain) do
        for _, d in ipairs(AROUND) do
            local c, r = cell[1] + d[1], cell[2] + d[2]
            local k = key(c, r)
            local near = self:cell(c, r)
            if near and not inChain[k] and not seen[k] then
                seen[k] = true
                if near.kind == "virus" or near.kind == "iron" or near.kind == "gem" and near.caged then n = n + 1 end
            end
        end
    end
    return n
end

-- The best chain by a simple measure (its length, and three for each obstacle it hits when obstacles count),
-- found by a bounded search from every gem; nil when the board has none. The hint shows it, the autoplay
-- plays it.
function Rules:bestChain(obstaclesCount)
    local best, bestValue = nil, 0
    local budget = 4000
    for c = 0, COLUMNS - 1 do
        for r = 0, ROWS - 1 do
            if self:free(c, r) then
                local chain, used = { { c, r } }, { [key(c, r)] = true }
                local function value()
                    return #chain + (obstaclesCount and 3 * self:obstaclesNear(chain) or 0)
                end
                local function walk()
                    budget = budget - 1
                    if #chain >= 2 then
                        local v = value()
                        if v > bestValue then
                            bestValue = v
                            best = {}
                            for i, cell in ipairs(chain) do best[i] = { cell[1], cell[2] } end
                        end
                    end
                    if budget <= 0 then return end
                    local last = chain[#chain]
                    for _, d in ipairs(AROUND) do
                        local nc, nr = last[1] + d[1], last[2] + d[2]
                        if not used[key(nc, nr)] and self:canExtend(chain, nc, nr) then
                            chain[#chain + 1] = { nc, nr }
                            used[key(nc, nr)] = true
                            walk()
                            used[key(nc, nr)] = nil
                            chain[#chain] = nil
                        end
                    end
                end
                local before = budget
                budget = math.min(budget, 150)  -- each start gets its share
                walk()
                budget = before - 1
            end
        end
    end
    return best
end

return Rules
