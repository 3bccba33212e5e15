#!/usr/bin/env python3
"""Reads a transferred file back with an independent reader and prints it as JSON.

readback.py xlsx FILE        openpyxl: [{"name": sheet, "rows": [[cell, ...], ...]}, ...], each
                             cell null, a number, a string, or {"date": "YYYY-MM-DDTHH:MM:SS"}
readback.py csv FILE DELIM   Python's csv module: the records as lists of strings
"""
import csv
import datetime
import json
import sys


def xlsx(path):
    import openpyxl

    book = openpyxl.load_workbook(path, read_only=True)
    sheets = []
    for sheet in book.worksheets:
        rows = []
        for row in sheet.iter_rows(values_only=True):
            cells = []
            for v in row:
                if isinstance(v, datetime.datetime):
                    v = {"date": v.isoformat()}
                elif isinstance(v, float) and v.is_integer():
                    v = int(v)
                cells.append(v)
            rows.append(cells)
        sheets.append({"name": sheet.title, "rows": rows})
    return sheets


def csv_records(path, delimiter):
    with open(path, newline="", encoding="utf-8-sig") as f:
        return [row for row in csv.reader(f, delimiter=delimiter, strict=True)]


if sys.argv[1] == "xlsx":
    print(json.dumps(xlsx(sys.argv[2])))
else:
    print(json.dumps(csv_records(sys.argv[2], sys.argv[3])))
