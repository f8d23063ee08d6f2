"""Writes one .xls workbook with xlwt, as the tests describe it on stdin.

Usage: /usr/bin/python3 SdcImportWorkbook.py OUT.xls < description.json

The description: {"sheets": [{"name": "...", "rows": [[cell, ...], ...]}]}.
A cell is a number, a text, null (left empty), or {"date": "YYYY-MM-DD HH:MM"}
for a date cell with a date and time format.
"""
import datetime
import json
import sys

import xlwt

DATE_STYLE = xlwt.easyxf(num_format_str="DD.MM.YYYY hh:mm")


def write_cell(sheet, r, c, cell):
    if cell is None:
        return
    if isinstance(cell, dict):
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
