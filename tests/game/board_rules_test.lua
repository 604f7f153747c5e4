-- The sample game's board rules (game/BoardRules.lua), without a screen: luajit board_rules_test.lua GAME_DIR
local game = arg[1] or "game"
package.path = game .. "/?.lua;" .. package.path
local Rules = require("BoardRules")
local cjson = require("cjson")

local failures = 0
local function check(condition, message)
    if not condition then
        failures = failures + 1
        print("FAILED: " .. message)
    end
end

-- A board of the given rows (top first); the columns' new gems come from drops.
local function board(rows, drops)
    local cells = {}
    for r = 1, Rules.ROWS do cells[r] = rows[r] or "55555555" end
    return Rules.new({ colours = 5, seed = 1, cells = cells, drops = drops })
end

local function colourAt(b, c, r)
    local cell = b.cells[c][r]
    return cell.kind == "gem" and cell.colour or cell.kind .. (cell.stage or "")
end

-- Which chains may be cleared: one colour, each cell beside the last (diagonals too), two or more free gems.
do
    local b = board({ "11233a44", "1B2i2444", "31234444" })
    for _, case in ipairs({
        { { { 0, 0 }, { 1, 0 } }, true, "two across" },
        { { { 0, 0 }, { 0, 1 } }, true, "two down" },
        { { { 2, 0 }, { 2, 1 }, { 2, 2 } }, true, "a column" },
        { { { 0, 1 }, { 1, 2 } }, true, "a diagonal" },
        { { { 0, 0 } }, false, "one gem" },
        { { { 0, 0 }, { 2, 1 } }, false, "another colour" },
        { { { 1, 0 }, { 0, 0 }, { 1, 0 } }, false, "a gem twice" },
        { { { 0, 0 }, { 0, 2 } }, false, "not neighbours" },
        { { { 2, 1 }, { 1, 1 } }, false, "a gem in a prison" },
        { { { 4, 0 }, { 5, 0 } }, false, "a virus" },
        { { { 2, 0 }, { 3, 1 } }, false, "an iron block" },
    }) do
        check(b:legal(case[1]) == case[2], "legal: " .. case[3])
    end
    check(b:clear({ { 0, 0 } }) == nil, "a chain of one clears nothing")
end

-- A cleared chain's column falls past what is fixed, and new gems enter from the top in the listed order.
do
    local b = board({ "21555555", "3i555555", "41555555", "1155555" }, { "54" })
    local report = b:clear({ { 0, 3 }, { 1, 3 } })
    check(report and report.length == 2 and #report.cleared == 2, "the chain's two gems cleared")
    check(colourAt(b, 0, 3) == 4 and colourAt(b, 0, 2) == 3 and colourAt(b, 0, 1) == 2, "the column fell one row")
    check(colourAt(b, 0, 0) == 5, "the first listed gem entered at the top")
    check(colourAt(b, 1, 1) == "iron0" or colourAt(b, 1, 1) == "iron1" or b.cells[1][1].kind == "iron",
          "the iron block stayed in its cell")
    check(colourAt(b, 1, 3) == 1 and colourAt(b, 1, 2) == 1, "the gem above the iron block fell past it")
end

-- What a clear next to an obstacle does: a virus and an iron block lose a stage, a prison opens; a move that
-- hits no virus lets one spread.
do
    local b = board({ "11b22222", "3I333333", "1A444444", "11444444" })
    local report = b:clear({ { 0, 0 }, { 1, 0 } })  -- next to the virus (2,0), the iron (1,1) and nothing else
    check(report.virusHit, "the virus was hit")
    check(b.cells[2][0].kind == "virus" and b.cells[2][0].stage == 1, "the virus went down a stage")
    check(b.cells[1][1].kind == "iron" and b.cells[1][1].stage == 1, "the iron block went down a stage")
    check(not report.spread, "a move that hits a virus lets none spread")
    b:clear({ { 0, 3 }, { 1, 3 } })  -- beside the prison (1,2): it opens
    check(b:free(1, 2), "the prison opened")
    check(b.cells[1][1].kind == "iron", "an iron block not next to the chain stays")

    local far = board({ "a2222222", "13333333", "44444444", "11551155" })
    local before = far:count("virus")
    local spread = far:clear({ { 4, 3 }, { 5, 3 } })
    check(spread.spread and far:count("virus") == before + 1, "a move far from every virus lets one spread")
    local s = spread.spread
    check(s and math.abs(s[1]) + math.abs(s[2]) == 1, "the virus spread to a gem on one of its sides")

    local iron = board({ "11I22222", "11333333" })
    iron:clear({ { 0, 0 }, { 1, 0 } })
    check(iron.cells[2][0].kind == "iron" and iron.cells[2][0].stage == 1, "after one clear the iron block holds")
    iron:clear({ { 0, 1 }, { 1, 1 } })
    check(iron.cells[2][0].kind == "gem", "the second clear beside it breaks the iron block, and a gem falls in")
end

-- Goals count what is left; the hammer and the shuffle.
do
    local b = board({ "a1234512", "A2345123", "I3451234" })
    check(b:count("virus") == 1 and b:count("prison") == 1 and b:count("iron") == 1, "the goal counts")
    local report = b:hammer(0, 0)
    check(report and b:count("virus") == 0, "the hammer breaks a stage-1 virus")
    b:hammer(0, 1)
    check(b:count("prison") == 0, "the hammer clears a locked gem")
    local counts = {}
    for c = 0, 7 do for r = 0, 8 do if b:free(c, r) then counts[b.cells[c][r].colour] = (counts[b.cells[c][r].colour] or 0) + 1 end end end
    b:shuffle()
    local after = {}
    for c = 0, 7 do for r = 0, 8 do if b:free(c, r) then after[b.cells[c][r].colour] = (after[b.cells[c][r].colour] or 0) + 1 end end end
    for colour = 1, 5 do check(counts[colour] == after[colour], "the shuffle keeps the gems' colours " .. colour) end
    check(b:hasChain(), "a shuffled board has a chain")
    local best = b:bestChain(false)
    check(best and b:legal(best), "the best chain is legal")
end

-- Every lesson's chains, in their order, are legal on the board the level file lays out, and clear their gems.
local function readLevel(level)
    local file = io.open(game .. "/lvl" .. level)
    if not file then return nil end
    local text = file:read("*a")
    file:close()
    return cjson.decode(text)
end
for _, level in ipairs({ 1, 2, 3, 4, 5, 6, 7, 8, 15, 16 }) do
    local layout = readLevel(level)
    check(layout and layout.lesson and #layout.lesson > 0, "level " .. level .. " has a lesson")
    if layout and layout.lesson then
        local b = Rules.new(layout)
        for i, chain in ipairs(layout.lesson) do
            local cells = {}
            for _, cell in ipairs(chain) do cells[#cells + 1] = { cell[1], cell[2] } end
            local report = b:clear(cells)
            check(report and #report.cleared == #cells, string.format("level %d, lesson move %d is a legal chain", level, i))
            if not report then break end
        end
    end
end

if failures > 0 then
    print(failures .. " failed")
    os.exit(1)
end
print("board rules: all passed")
