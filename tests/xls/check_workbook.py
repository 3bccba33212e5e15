#!/usr/bin/python3
"""check_workbook.py FILE EXPECTED.json: xlrd reads back FILE and finds exactly the cells of
EXPECTED ({"stream": name or "", "sheets": [{"name", "cells": [[row, col, text]]}]}), every cell
on a cell XF that exists and every STYLE on an XF that exists; a compound file must be sound for
olefile and hold only the named stream."""
import io
import json
import sys

import olefile
import xlrd


def check_container(path, stream, problems):
    if not stream:
        if olefile.isOleFile(path):
            problems.append("a plain BIFF4 file was expected")
        return
    ole = olefile.OleFileIO(path, raise_defects=olefile.DEFECT_INCORRECT)
    if ole.listdir(streams=True, storages=True) != [[stream]]:
        problems.append("entries %r" % (ole.listdir(streams=True, storages=True),))


def check_cells(book, expected, problems):
    names = [s["name"] for s in expected["sheets"]]
    if book.sheet_names() != names:
        problems.append("sheets %r, expected %r" % (book.sheet_names(), names))
        return
    for index, wanted_sheet in enumerate(expected["sheets"]):
        sheet = book.sheet_by_index(index)
        want = {(r, c): text for r, c, text in wanted_sheet["cells"]}
        got = {}
        for r in range(sheet.nrows):
            for c in range(sheet.ncols):
                cell = sheet.cell(r, c)
                if cell.ctype == xlrd.XL_CELL_EMPTY:
                    continue
                got[(r, c)] = cell.value
                if cell.ctype != xlrd.XL_CELL_TEXT:
                    problems.append("%s R%d,C%d: not a text cell" % (wanted_sheet["name"], r, c))
                if book.formatting_info:
                    xf = sheet.cell_xf_index(r, c)
                    if xf >= len(book.xf_list) or book.xf_list[xf].is_style:
                        problems.append("%s R%d,C%d: XF %d is no cell XF" % (wanted_sheet["name"], r, c, xf))
        for key in sorted(set(want) | set(got)):
            if want.get(key) != got.get(key):
                problems.append("%s R%d,C%d: %r, expected %r"
                                % (wanted_sheet["name"], key[0], key[1], got.get(key), want.get(key)))


def check_styles(book, problems):
    for name, (_, xf) in book.style_name_map.items():
        if xf >= len(book.xf_list):
            problems.append("style %s names XF %d of %d" % (name, xf, len(book.xf_list)))


def main(path, expected_path):
    with open(expected_path, encoding="utf-8") as f:
        expected = json.load(f)
    problems = []
    check_container(path, expected["stream"], problems)
    log = io.StringIO()
    # xlrd keeps formatting only for BIFF5 and later.
    formatting = bool(expected["stream"])
    book = xlrd.open_workbook(path, formatting_info=formatting, logfile=log, verbosity=1)
    check_cells(book, expected, problems)
    if formatting:
        check_styles(book, problems)
    for line in log.getvalue().splitlines():
        # The fixed BIFF4 XF records name number formats the worksheet does not carry.
        if not formatting and "format key" in line:
            continue
        if "WARNING" in line or "ERROR" in line:
            problems.append("xlrd: " + line)
    return problems


if __name__ == "__main__":
    problems = main(sys.argv[1], sys.argv[2])
    for p in problems[:50]:
        print(p)
    if problems:
        print("%d problems" % len(problems))
        sys.exit(1)
