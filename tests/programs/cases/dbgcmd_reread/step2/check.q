check:start
  File:Save("result.txt", "v1 " + File:Access("v1.qax", 0) + " proj " + File:Access("v1.2\proj.qax", 0) + " after " + File:Access("after.txt", 0))
