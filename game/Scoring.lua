-- How a level is scored, from the server's scoring configuration (scid 1) and the level's definition.
--
-- cfg "3,4,5": points per gem cleared in a row or column of three, four, five or more, times ten.
-- doublehit "1.2,1.5,2": the factor for the second, third, fourth and later waves of one move (gems that fall
-- into a match). The level's score is its target, the one-star score; its full score gives three stars, and
-- halfway between the two gives two.

local Scoring = {}

local function numbers(text, defaults)
    local list = {}
    for value in string.gmatch(text or "", "[^,]+") do
        local n = tonumber(value)
        if not n then return defaults end
        list[#list + 1] = n
    end
    if #list == 0 then return defaults end
    return list
end

-- The scoring rules in force: points per gem by run length, and wave factors.
function Scoring.rules()
    local config = DatabaseDao:getScoreConfigInfo(1)
    return {
        perGem = numbers(config and config:getCfg(), { 3, 4, 5 }),
        waves = numbers(config and config:getDoublehit(), { 1.2, 1.5, 2 }),
    }
end

-- Points for gems cleared at once, with runs the lengths of their rows and columns, in the given wave.
function Scoring.points(rules, cleared, runs, wave)
    local longest = 3
    for _, length in ipairs(runs) do longest = math.max(longest, length) end
    local perGem = rules.perGem[math.min(longest - 2, #rules.perGem)] * 10
    local factor = wave >= 2 and rules.waves[math.min(wave - 1, #rules.waves)] or 1
    return math.floor(cleared * perGem * factor + 0.5)
end

-- Stars for a score: 0 below the target.
function Scoring.stars(score, target, full)
    if score < target then return 0 end
    if score >= full then return 3 end
    if score >= (target + full) / 2 then return 2 end
    return 1
end

return Scoring
