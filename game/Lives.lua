-- Lives come back on their own: one every "life_recover_seconds" (a common setting from the server, 1800 by
-- default) since the player record last changed, up to "max_life" (5). A life spent or recovered stamps the
-- record, so the time of the next one counts from there.
local Lives = {}

local function setting(key, default)
    local common = DatabaseDao:getCommonInfo(key)
    return common and tonumber(common:getMvalue()) or default
end

-- The player's record, with the lives due since its last change added and stored.
function Lives.recover()
    local profile = DatabaseDao:getUserInfo(DatabaseDao:getUserId())
    if not profile then return nil end
    local most = math.min(5, setting("max_life", 5))
    local every = math.max(1, setting("life_recover_seconds", 1800)) * 1000
    local now = os.time() * 1000
    local due = math.floor((now - profile:getUpdateTime()) / every)
    if profile:getLife() < most and due > 0 then
        profile:setLife(math.min(most, profile:getLife() + due))
        profile:setUpdateTime(now)
        DatabaseDao:setUserInfo(profile)
    end
    return profile
end

-- Seconds until the next life comes back, or nil when the lives are full (or no player is stored).
function Lives.nextIn(profile)
    if not profile then return nil end
    local most = math.min(5, setting("max_life", 5))
    if profile:getLife() >= most then return nil end
    local every = math.max(1, setting("life_recover_seconds", 1800))
    local since = os.time() - math.floor(profile:getUpdateTime() / 1000)
    return math.max(0, every - since % every)
end

return Lives
