-- The peer runtime's side of the benchmarks: a 640x960 window that does not wait for the display.
function love.conf(t)
    t.identity = "tova-bench"
    t.window.title = "tova bench (peer)"
    t.window.width = 640
    t.window.height = 960
    t.window.vsync = 0
    t.modules.audio = false
    t.modules.sound = false
    t.modules.joystick = false
    t.modules.physics = false
    t.modules.video = false
end
