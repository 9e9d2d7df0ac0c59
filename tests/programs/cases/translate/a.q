a:start
