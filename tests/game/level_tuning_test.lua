-- The first ten levels' targets against the autoplay: over 20 seeded games per level (its lesson first, as the
-- player walks it, then the best chain the board sees on every move), the median stars lie between 1 and 2 and
-- the median game reaches the target only in the later part of its moves.
--
--     luajit level_tuning_test.lua GAME_DIR            the check
--     luajit level_tuning_test.lua GAME_DIR --tune     also prints, per level, the targets the play suggests
local game = arg[1] or "game"
local tune = arg[2] == "--tune"
package.path = game .. "/?.lua;" .. package.path
local Rules = require("BoardRules")
local Scoring = require("Scoring")
local cjson = require("cjson")

local GAMES = 20
local TIMED = { [6] = true }
local SECONDS_PER_MOVE = 2  -- the autoplay's pace on a timed level (Level.lua)
local GOAL_KINDS = { viruses = "virus", prisons = "prison", iron = "iron" }

local function read(path)
    local file = assert(io.open(path))
    local text = file:read("*a")
    file:close()
    return text
end

local content = cjson.decode(read(game .. "/server/content.json"))
local definitions = {}
for _, level in ipairs(content.levels) do definitions[level.lid] = level end
local rules = Scoring.rules()

-- One game: the final score, the move on which the score (or the goal) was first reached, and whether the level
-- was won.
local function play(level, def, seed)
    local layout = cjson.decode(read(game .. "/lvl" .. level))
    local board = Rules.new(layout, seed)
    local goal = GOAL_KINDS[layout.goal]
    local moves = def.moves
    local score, reachedAt, used = 0, nil, 0
    local trail = {}  -- the score after each move
    local lesson = layout.lesson or {}
    while moves > 0 do
        local chain = lesson[used + 1]
        if chain then
            local cells = {}
            for i, cell in ipairs(chain) do cells[i] = { cell[1], cell[2] } end
            chain = cells
        else
            chain = board:bestChain(goal ~= nil)
        end
        if not chain then break end
        local report = assert(board:clear(chain), "a legal chain")
        used = used + 1
        moves = moves - 1
        score = score + Scoring.points(rules, #report.cleared, #report.hits)
        trail[used] = score
        if not board:hasChain() then board:shuffle() end
        local met = goal and board:count(goal) == 0 or not goal and score >= def.target
        if met and not reachedAt then reachedAt = used end
        if goal and met then
            score = score + Scoring.moveBonus(rules, moves)
            return score, reachedAt, true, trail, used
        end
    end
    return score, reachedAt, not goal and score >= def.target, trail, used
end

local function median(list)
    table.sort(list)
    return list[math.floor((#list + 1) / 2)]
end

local failures = 0
for level = 1, 10 do
    local entry = definitions[level]
    local def = { moves = entry.moved, target = entry.score, full = entry.fullScore }
    if TIMED[level] then def.moves = math.floor(60 / SECONDS_PER_MOVE) end
    local stars, reached, scores, atSeventy, goalMoves = {}, {}, {}, {}, {}
    local goal = GOAL_KINDS[cjson.decode(read(game .. "/lvl" .. level)).goal]
    for seed = 1, GAMES do
        local score, at, won, trail, used = play(level, def, seed)
        atSeventy[#atSeventy + 1] = trail[math.ceil(0.7 * def.moves)] or score
        goalMoves[#goalMoves + 1] = won and used or def.moves + 1
        stars[#stars + 1] = won and math.max(1, Scoring.stars(score, def.target, def.full)) or 0
        reached[#reached + 1] = at or def.moves + 1
        scores[#scores + 1] = score
    end
    local medianStars, medianReached = median(stars), median(reached)
    local line = string.format("level %d: moves %d target %d full %d: median stars %d, target reached on move %d, "
                               .. "median score %d", level, def.moves, def.target, def.full, medianStars,
                               medianReached, median(scores))
    print(line)
    if tune then
        -- a score level: one star at the score the median game has after 70% of its moves, three stars above the
        -- median final score; a goal level: moves enough that the median game needs 70% of them
        local suggestion = goal and { moved = math.ceil(median(goalMoves) / 0.7) } or {}
        local final = median(scores)
        suggestion.score = math.floor((goal and 0.7 * final or median(atSeventy)) / 100 + 0.5) * 100
        suggestion.fullScore = math.floor((goal and 1.3 or 1.15) * final / 100 + 0.5) * 100
        print("tune " .. level .. " " .. cjson.encode(suggestion))
    end
    if medianStars < 1 or medianStars > 2 then
        failures = failures + 1
        print("FAILED: the median stars should lie between 1 and 2")
    end
    if medianReached < 0.5 * def.moves then
        failures = failures + 1
        print("FAILED: the target is reached in the first half of the moves")
    end
end
if failures > 0 then os.exit(1) end
