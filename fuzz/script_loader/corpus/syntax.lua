local t = { [1] = "a", b = 'c', "d\n\065\u{4e2d}", 0x1p4, 1e-3, [[long
string]] } --[==[ comment ]==]
goto done ::done:: return #t
