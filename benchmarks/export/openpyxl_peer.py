#!/usr/bin/env python3
"""The peer of xlsx_vs_openpyxl: openpyxl's write-only workbook with the cells Torvane writes
(a header, then ROWS rows of id, amount, name, day, note as number, number, text, date, text).

openpyxl_peer.py FILE ROWS
"""
import datetime
import sys

import openpyxl

path, rows = sys.argv[1], int(sys.argv[2])
book = openpyxl.Workbook(write_only=True)
sheet = book.create_sheet("Sheet1")
sheet.append(["ID", "AMOUNT", "NAME", "DAY", "NOTE"])
start = datetime.datetime(2000, 1, 1)
for g in range(1, rows + 1):
    name = "name %d" % g + (" O'Hara" if g % 100 == 0 else "")
    sheet.append([g, g * 1.25, name, start + datetime.timedelta(days=g % 9000), "x" * 20 + str(g)])
book.save(path)
