b:start
