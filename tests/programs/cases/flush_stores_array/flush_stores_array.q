| A flush that stores a large array of long texts makes one index insertion after another with no
| memory check between them: the little-used cached pages make way for the new ones, so the
| flush ends and the elements come back from the swap file.
flush_stores_array:start
  New a n
  For (n = 1 Thru 6000)
    a[n] = "element number " + n
  Quax:Flush(0)
  File:Save("result.txt", "len " + Arr:Len(a) + " " + a[1] + " " + a[5999])
  Quax:Exit(0)
