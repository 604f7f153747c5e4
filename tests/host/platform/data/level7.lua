print("encrypted before the library change")
return {level = 7, stars = 3}
