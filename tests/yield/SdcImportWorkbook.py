"""Writes one .xls workbook with xlwt, as the tests describe it on stdin.

Usage: /usr/bin/python3 SdcImportWorkbook.py OUT.xls < description.json

The description: {"sheets": [{"name": "...", "rows": [[cell, ...], ...]}]}.
A cell is a number, a text, null (left empty), {"date": "YYYY-MM-DD HH:MM"}
for a date cell with a date and time format, or {"error": CODE} for a
formula whose stored result is that error (7: #DIV/0!), as a spreadsheet
program saves =1/0. xlwt stores no results, so its FORMULA record gets the
error result here.
"""
import datetime
import json
import struct
import sys

import xlwt
from xlwt import BIFFRecords

ERRORS = {}   # (row, column) -> error code of a formula's result
_formula_init = BIFFRecords.FormulaRecord.__init__


def _formula_with_result(self, row, col, xf_index, rpn, calc_flags=0):
    _formula_init(self, row, col, xf_index, rpn, calc_flags)
    code = ERRORS.get((row, col))
    if code is not None:
        # Result type 2 (error) at byte 6, the code at byte 8, 0xFFFF at 12.
        result = bytes([2, 0, code, 0, 0, 0, 0xFF, 0xFF])
        self._rec_data = struct.pack('<3H', row, col, xf_index) + result + self._rec_data[14:]


BIFFRecords.FormulaRecord.__init__ = _formula_with_result

DATE_STYLE = xlwt.easyxf(num_format_str="DD.MM.YYYY hh:mm")


def write_cell(sheet, r, c, cell):
    if cell is None:
        return
    if isinstance(cell, dict) and "error" in cell:
        ERRORS[(r, c)] = cell["error"]
        sheet.write(r, c, xlwt.Formula("1/0"))
    elif isinstance(cell, dict):
        when = datetime.datetime.strptime(cell["date"], "%Y-%m-%d %H:%M")
        sheet.write(r, c, when, DATE_STYLE)
    else:
        sheet.write(r, c, cell)


def main():
    description = json.load(sys.stdin)
    book = xlwt.Workbook(encoding="cp1252")
    for s in description["sheets"]:
        sheet = book.add_sheet(s["name"])
        for r, row in enumerate(s["rows"]):
            for c, cell in enumerate(row):
                write_cell(sheet, r, c, cell)
    book.save(sys.argv[1])


main()
