# What the independent reader finds in the files dbfread.q wrote.
import datetime
import sys
import dbfread

failures = []

def check(name, want_fields, want_records):
    table = dbfread.DBF(name, load=True)
    fields = [(f.name, f.type, f.length, f.decimal_count) for f in table.fields]
    if fields != want_fields:
        failures.append(f"{name}: fields {fields[:4]}... differ")
    records = [dict(r) for r in table.records]
    if records != want_records:
        failures.append(f"{name}: records {records} != {want_records}")
    if table.header.dbversion != 3 or (table.header.year, table.header.month, table.header.day) != (92, 1, 1):
        failures.append(f"{name}: header {table.header}")
    if table.header.numrecords != len(want_records):
        failures.append(f"{name}: {table.header.numrecords} records counted")

check("sales.dbf",
      [("NAME", "C", 30, 0), ("PRICE", "N", 8, 2), ("WHEN", "D", 8, 0), ("PAID", "L", 1, 0)],
      [{"NAME": "Garden chair", "PRICE": 129.5, "WHEN": datetime.date(1992, 1, 1), "PAID": True},
       {"NAME": "Lamp, brass", "PRICE": 12, "WHEN": None, "PAID": False},
       {"NAME": "", "PRICE": None, "WHEN": None, "PAID": None}])
wide = {f"W{i}": "" for i in range(1, 11)}
wide.update(W1="first", W10="last")
check("wide.dbf", [(f"W{i}", "C", 250, 0) for i in range(1, 11)], [wide])
many = {f"F{i}": None for i in range(1, 81)}
many.update(F1=1, F80=80)
check("many.dbf", [(f"F{i}", "N", 2, 0) for i in range(1, 81)], [many])

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
