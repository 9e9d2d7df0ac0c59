| A file map reads a delimited file of 10000 lines, record by record, into members.
class:row id name amount

fmap:start
  New r i sum last
  File:Map("rows.csv", 0, "dlm", "row")
    id
    name
    amount
  sum = 0
  For (i = 1 Thru 10000)
    r = File:Read("rows.csv", 0, 0, 0)
    sum = sum + To:Int(r->amount)
    last = r->name
  Quax:Exit(0, "", "sum " + sum + " last " + last)
