second:start
  File:Save("second.txt", "second ran")
