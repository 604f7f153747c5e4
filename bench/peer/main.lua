-- love bench/peer WORKLOAD COUNT FRAMES ASSETS: runs bunnymark.lua or labels.lua for FRAMES frames and prints one
-- line in the format of tova-player --stats. The loop is the stock one without its 1 ms sleep; a frame's wall time
-- is events, update, draw and present, as the player measures its own.
local ffi = require("ffi")
ffi.cdef [[
typedef struct { long tv_sec; long tv_nsec; } tova_timespec;
int clock_gettime(int clock, tova_timespec* t);
]]
local CLOCK_THREAD_CPUTIME_ID = 3
local cpuNow = ffi.new("tova_timespec")
local function cpuMs()
    ffi.C.clock_gettime(CLOCK_THREAD_CPUTIME_ID, cpuNow)
    return tonumber(cpuNow.tv_sec) * 1e3 + tonumber(cpuNow.tv_nsec) / 1e6
end

local function summary(wall, cpuTotal)
    local sorted = {}
    for i, v in ipairs(wall) do sorted[i] = v end
    table.sort(sorted)
    local n = #sorted
    local function rank(p) return sorted[math.max(1, math.min(n, math.ceil(p * n)))] or 0 end
    return string.format("stats: frames %d, wall ms per frame min %.3f median %.3f p99 %.3f, cpu ms per frame %.3f",
        n, sorted[1] or 0, rank(0.5), rank(0.99), n > 0 and cpuTotal / n or 0)
end

local workload, frames

function love.load(args)
    local name = args[1] or "bunnymark"
    frames = tonumber(args[3]) or 600
    workload = require(name)
    workload.load(tonumber(args[2]), args[4] or ".")
end

function love.run()
    if love.load then love.load(love.arg.parseGameArguments(arg), arg) end
    if love.timer then love.timer.step() end
    local dt = 0
    local wall, cpuTotal = {}, 0
    return function()
        local wallStart, cpuStart = love.timer.getTime(), cpuMs()
        love.event.pump()
        for name, a, b, c, d, e, f in love.event.poll() do
            if name == "quit" and not (love.quit and love.quit()) then return a or 0 end
            love.handlers[name](a, b, c, d, e, f)
        end
        dt = love.timer.step()
        workload.update(dt)
        if love.graphics.isActive() then
            love.graphics.origin()
            love.graphics.clear(0, 0, 0, 1)
            workload.draw()
            love.graphics.present()
        end
        wall[#wall + 1] = (love.timer.getTime() - wallStart) * 1e3
        cpuTotal = cpuTotal + cpuMs() - cpuStart
        if #wall >= frames then
            print(summary(wall, cpuTotal))
            io.stdout:flush()
            return 0
        end
    end
end
