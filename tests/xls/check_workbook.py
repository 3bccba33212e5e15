#!/usr/bin/python3
"""check_workbook.py FILE EXPECTED.json: two independent readers, xlrd and gnumeric's ssconvert,
read back FILE and each finds exactly the cells of EXPECTED ({"stream": name or "", "sheets":
[{"name", "cells": [[row, col, text]]}]}) as text cells; with xlrd every cell is on a cell XF that
exists and every STYLE on an XF that exists; a compound file must be sound for olefile and hold
only the named stream."""
import io
import json
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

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
        compare("xlrd", wanted_sheet["name"], want, got, problems)


def compare(reader, sheet_name, want, got, problems):
    for key in sorted(set(want) | set(got)):
        if want.get(key) != got.get(key):
            problems.append("%s: %s R%d,C%d: %r, expected %r"
                            % (reader, sheet_name, key[0], key[1], got.get(key), want.get(key)))


GNUMERIC = "{http://www.gnumeric.org/v10.dtd}"
GNUMERIC_TEXT = "60"


def check_gnumeric(path, expected, problems):
    """ssconvert turns the workbook into gnumeric's own XML, which lists every sheet's cells."""
    with tempfile.TemporaryDirectory() as folder:
        xml_path = os.path.join(folder, "book.xml")
        run = subprocess.run(["ssconvert", "-T", "Gnumeric_XmlIO:sax:0", path, xml_path],
                             capture_output=True, text=True)
        if run.returncode != 0 or not os.path.exists(xml_path):
            problems.append("ssconvert: %s" % run.stderr.strip())
            return
        with open(xml_path, "rb") as f:
            raw = f.read()
    # XML reads a CR LF in text as LF: a CR goes in as a character reference, which it keeps.
    root = ET.fromstring(raw.replace(b"\r", b"&#13;"))
    sheets = root.iter(GNUMERIC + "Sheet")
    got_sheets = []
    for sheet in sheets:
        name = sheet.find(GNUMERIC + "Name").text
        cells = {}
        for cell in sheet.iter(GNUMERIC + "Cell"):
            key = (int(cell.get("Row")), int(cell.get("Col")))
            cells[key] = cell.text or ""
            if cell.get("ValueType") != GNUMERIC_TEXT:
                problems.append("gnumeric: %s R%d,C%d: not a text cell" % (name, key[0], key[1]))
        got_sheets.append((name, cells))
    names = [s["name"] for s in expected["sheets"]]
    # A BIFF4 worksheet has no name of its own; each reader gives it one.
    if expected["stream"] and [n for n, _ in got_sheets] != names:
        problems.append("gnumeric: sheets %r, expected %r" % ([n for n, _ in got_sheets], names))
        return
    if len(got_sheets) != len(names):
        problems.append("gnumeric: %d sheets, expected %d" % (len(got_sheets), len(names)))
        return
    for (name, got), wanted_sheet in zip(got_sheets, expected["sheets"]):
        want = {(r, c): text for r, c, text in wanted_sheet["cells"]}
        compare("gnumeric", name, want, got, problems)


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
    check_gnumeric(path, expected, problems)
    return problems


if __name__ == "__main__":
    problems = main(sys.argv[1], sys.argv[2])
    for p in problems[:50]:
        print(p)
    if problems:
        print("%d problems" % len(problems))
        sys.exit(1)
