#!/usr/bin/python3
"""xlwt_peer.py FILE ROWS: the cells of xls_bench, written by xlwt."""
import sys

import xlwt

path, rows = sys.argv[1], int(sys.argv[2])
repeated = ["repeated value %d" % i for i in range(100)]
book = xlwt.Workbook()
sheet = book.add_sheet("Sheet1")
for row in range(rows):
    for col in range(5):
        sheet.write(row, col, "r%dc%d distinct" % (row, col))
    for col in range(5, 10):
        sheet.write(row, col, repeated[(row * 5 + col) % 100])
book.save(path)
