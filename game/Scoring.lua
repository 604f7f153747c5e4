-- How a level is scored, from the server's scoring configuration (scid 1) and the level's definition.
--
-- cfg "3,4,5": the points of each gem of a chain of two, three, four gems, times ten; every gem past that adds
-- one more to each gem's points, so a chain is worth more than its length alone (2 gems 60, 3 gems 120, 4 gems
-- 200, 5 gems 300, 6 gems 420). An obstacle hit is worth OBSTACLE points, each move left when a level is won
-- early MOVE_BONUS. The level's score is its target, the one-star score; its full score gives three stars, and
-- halfway between the two gives two.

local Scoring = {}

local OBSTACLE = 50
local MOVE_BONUS = 100

local function numbers(text, defaults)
    local list = {}
    for value in string.gmatch(text or "", "[^,]+") do
        local n = tonumber(value)
        if not n or n < 0 or n > 1000 then return defaults end
        list[#list + 1] = n
    end
    if #list == 0 then return defaults end
    return list
end

-- The scoring rules in force: points per gem by chain length.
function Scoring.rules()
    local config = DatabaseDao and DatabaseDao:getScoreConfigInfo(1)
    return { perGem = numbers(config and config:getCfg(), { 3, 4, 5 }) }
end

-- Points for a chain of the given length (or gems cleared by the hammer) and the obstacles it hit.
function Scoring.points(rules, length, hits)
    local perGem = 0
    if length >= 2 then
        local listed = #rules.perGem
        perGem = rules.perGem[math.min(length - 1, listed)] + math.max(0, length - 1 - listed)
    elseif length == 1 then
        perGem = rules.perGem[1]
    end
    return math.floor(length * perGem * 10 + (hits or 0) * OBSTACLE + 0.5)
end

-- The bonus for the moves left when a level is won.
function Scoring.moveBonus(rules, left)
    return math.max(0, left) * MOVE_BONUS
end

-- Stars for a score: 0 below the target.
function Scoring.stars(score, target, full)
    if score < target then return 0 end
    if score >= full then return 3 end
    if score >= (target + full) / 2 then return 2 end
    return 1
end

return Scoring
